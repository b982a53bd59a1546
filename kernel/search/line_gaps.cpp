#include "search/line_gaps.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "load/timetable_record.h"
#include "search/search_state.h"
#include "trains/station_events.h"
#include "trains/train_stops.h"

namespace qo {
namespace {

constexpr uint16_t kDay = 1440;

// The station a train starts (ends) at, -1 for one without stops.
int32_t LineOf(TimetableRecord& t, LineGaps& gaps, bool arrivals, uint32_t train) {
  std::vector<int32_t>& lines = arrivals ? gaps.Starts : gaps.Ends;
  if (lines.size() != t.TrainCount) {
    gaps.Starts.assign(t.TrainCount, -2);
    gaps.Ends.assign(t.TrainCount, -2);
  }
  if (train >= lines.size()) return -1;
  int32_t& line = lines[train];
  if (line == -2) {
    const StopList stops = DecodeTrainStops(t, train);
    gaps.Starts[train] = stops.count > 0 ? stops.Station(0) : -1;
    gaps.Ends[train] = stops.count > 0 ? stops.Station(stops.count - 1) : -1;
  }
  return line;
}

// The events of the stations before `station` in the timetable's event
// array (its station index made).
size_t EventsBefore(TimetableRecord const& t, uint32_t station) {
  return t.StationEventOffsets.empty() ? 0 : t.StationEventOffsets[station] / kStationEventBytes;
}

// Over the station's events in time order, twice round the clock, so that
// the first events of the day see the last ones of the day before: per
// event of the kind asked for, the minutes to the nearest event of the
// same line on the side asked for.
void WorkOutStation(TimetableRecord& t, LineGaps& gaps, bool arrivals, uint16_t station,
                    StationLineGaps& out) {
  const StationEventList events = SelectStationEvents(t, station);
  uint16_t* const own = out.Gaps.get() + EventsBefore(t, station);
  std::fill_n(own, events.count, kDay);
  std::vector<std::pair<int32_t, int32_t>> seen;
  for (int lap = 0; lap < 2; ++lap) {
    for (int32_t k = 0; k < events.count; ++k) {
      // Departures look back from the start; arrivals forward from the end.
      const int32_t i = arrivals ? events.count - 1 - k : k;
      const StationEvent ev = events.At(i);
      if (!(arrivals ? ev.Arrives() : ev.Departs())) continue;
      const int32_t line = LineOf(t, gaps, arrivals, ev.Train());
      if (line < 0) continue;
      const int32_t at = arrivals ? lap * kDay - ev.minute : ev.minute + lap * kDay;
      auto it =
          std::find_if(seen.begin(), seen.end(), [&](auto const& s) { return s.first == line; });
      if (it == seen.end()) {
        seen.emplace_back(line, at);
        continue;
      }
      if (lap == 1) own[i] = static_cast<uint16_t>(std::clamp<int32_t>(at - it->second, 0, kDay));
      it->second = at;
    }
  }
  out.Known[station] = 1;
}

}  // namespace

uint16_t const* StationGapsOf(TimetableRecord& t, bool arrivals, uint16_t station) {
  LineGaps& gaps = SearchStateOf(t).Gaps;
  StationLineGaps& kind = arrivals ? gaps.Arrivals : gaps.Departures;
  if (kind.Known.size() != t.StationCount) {
    SelectStationEvents(t, station);  // makes the station index
    kind = StationLineGaps{};
    kind.Events = EventsBefore(t, t.StationCount);
    kind.Gaps = std::make_unique_for_overwrite<uint16_t[]>(std::max<size_t>(kind.Events, 1));
    kind.Known.assign(t.StationCount, 0);
  }
  if (!kind.Known[station]) WorkOutStation(t, gaps, arrivals, station, kind);
  return kind.Gaps.get() + EventsBefore(t, station);
}

SeldomEvents SeldomEventsOf(TimetableRecord& t, bool arrivals, uint16_t station, int32_t floor) {
  LineGaps& gaps = SearchStateOf(t).Gaps;
  StationLineGaps& kind = arrivals ? gaps.Arrivals : gaps.Departures;
  // A pass asks for the same few stations again and again: a list made
  // is handed out before the gaps are looked at.
  if (kind.Floor == floor && kind.SeldomBegin.size() == t.StationCount &&
      kind.SeldomBegin[station] >= 0) {
    const auto begin = static_cast<size_t>(kind.SeldomBegin[station]);
    return {kind.SeldomMinutes.data() + begin, kind.SeldomGaps.data() + begin,
            kind.SeldomCount[station]};
  }
  uint16_t const* all = StationGapsOf(t, arrivals, station);
  if (kind.Floor != floor || kind.SeldomBegin.size() != t.StationCount) {
    kind.Floor = floor;
    kind.SeldomBegin.assign(t.StationCount, -1);
    kind.SeldomCount.assign(t.StationCount, 0);
    kind.SeldomMinutes.clear();
    kind.SeldomGaps.clear();
  }
  if (kind.SeldomBegin[station] < 0) {
    kind.SeldomBegin[station] = static_cast<int32_t>(kind.SeldomMinutes.size());
    const StationEventList events = SelectStationEvents(t, station);
    for (int32_t i = 0; i < events.count; ++i) {
      const StationEvent ev = events.At(i);
      if (!(arrivals ? ev.Arrives() : ev.Departs()) || all[i] < floor) continue;
      kind.SeldomMinutes.push_back(ev.minute);
      kind.SeldomGaps.push_back(all[i]);
    }
    kind.SeldomCount[station] =
        static_cast<int32_t>(kind.SeldomMinutes.size()) - kind.SeldomBegin[station];
  }
  const auto begin = static_cast<size_t>(kind.SeldomBegin[station]);
  return {kind.SeldomMinutes.data() + begin, kind.SeldomGaps.data() + begin,
          kind.SeldomCount[station]};
}

}  // namespace qo
