/*
 * Picks the change time for a station and minute from the timetable's tables or its general
 * minimum, and offers the least such time and the longest wait.
 */
#include "search/change_time.h"

#include <algorithm>

#include "load/timetable_record.h"
#include "search/search_state.h"

namespace qo {

int32_t GetChangeTime(TimetableRecord const& t, uint16_t station, int32_t minute) {
  if (SearchStateOf(t).Change.DefaultMinTimes) {
    if (!t.DefaultChangeTimes.empty() && station < t.DefaultChangeTimes.size()) {
      int16_t own = t.DefaultChangeTimes[station];
      // A negative entry means the station has no time of its own. It then gets the general
      // minimum, not the hourly time, which serves only stations outside the table.
      if (own >= 0) return own;
    } else if (t.HourlyChangeTimes.size() >= 24) {
      // Times of a pass may lie days before or after the search day.
      return t.HourlyChangeTimes[((minute + 144000) / 60) % 24];
    }
  }
  return SearchStateOf(t).Change.MinChangeTime;
}

int32_t LeastChangeTime(TimetableRecord const& t, uint16_t station) {
  TimetableSearchState const& state = SearchStateOf(t);
  if (state.Change.DefaultMinTimes) {
    if (!t.DefaultChangeTimes.empty() && station < t.DefaultChangeTimes.size()) {
      const int16_t own = t.DefaultChangeTimes[station];
      if (own >= 0) return own;
    } else if (t.HourlyChangeTimes.size() >= 24) {
      // Without a given minute, the smallest of the 24 hourly values is the lower limit.
      int32_t least = t.HourlyChangeTimes[0];
      for (size_t hour = 1; hour < 24; ++hour)
        least = std::min<int32_t>(least, t.HourlyChangeTimes[hour]);
      return least;
    }
  }
  return state.Change.MinChangeTime;
}

int32_t GetMaxChangeTime(TimetableRecord const& t) { return SearchStateOf(t).Change.MaxChangeTime; }

}  // namespace qo
