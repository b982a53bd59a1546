#include "search/line_gaps.h"

#include <algorithm>
#include <utility>

#include "load/timetable_record.h"
#include "search/search_state.h"
#include "trains/station_events.h"
#include "trains/train_stops.h"

namespace qo {
namespace {

constexpr uint16_t kDay = 1440;

// Over one station's events in time order, twice round the clock, so that
// the first events of the day see the last ones of the day before: per
// event of the kind asked for, the minutes to the nearest event of the
// same line on the side asked for.
void StationGaps(StationEventList const& events, int32_t first, bool departures,
                 std::vector<int32_t> const& lineOf, std::vector<uint16_t>& gaps,
                 std::vector<std::pair<int32_t, int32_t>>& seen) {
  seen.clear();
  for (int lap = 0; lap < 2; ++lap) {
    for (int32_t k = 0; k < events.count; ++k) {
      // Departures look back from the start; arrivals forward from the end.
      const int32_t i = departures ? k : events.count - 1 - k;
      const StationEvent ev = events.At(i);
      if (!(departures ? ev.Departs() : ev.Arrives())) continue;
      const uint32_t train = ev.Train();
      if (train >= lineOf.size()) continue;
      const int32_t line = lineOf[train];
      const int32_t at = departures ? ev.minute + lap * kDay : lap * kDay - ev.minute;
      auto it =
          std::find_if(seen.begin(), seen.end(), [&](auto const& s) { return s.first == line; });
      if (it == seen.end()) {
        seen.emplace_back(line, at);
        continue;
      }
      if (lap == 1)
        gaps[static_cast<size_t>(first + i)] =
            static_cast<uint16_t>(std::clamp<int32_t>(at - it->second, 0, kDay));
      it->second = at;
    }
  }
}

void BuildGaps(TimetableRecord& t, LineGaps& gaps) {
  gaps.Built = true;
  // Every list first, sorted where loading left it unsorted.
  for (uint32_t s = 0; s < t.StationCount; ++s) SelectStationEvents(t, static_cast<uint16_t>(s));
  std::vector<int32_t> ends(t.TrainCount, -1), starts(t.TrainCount, -1);
  for (uint32_t train = 0; train < t.TrainCount; ++train) {
    const StopList stops = DecodeTrainStops(t, train);
    if (stops.count == 0) continue;
    starts[train] = stops.Station(0);
    ends[train] = stops.Station(stops.count - 1);
  }
  const auto count = static_cast<size_t>(t.StationEvents.size());
  gaps.SinceDeparture.assign(count, kDay);
  gaps.UntilArrival.assign(count, kDay);
  std::vector<std::pair<int32_t, int32_t>> seen;
  uint8_t const* base = t.StationEvents.At(0);
  for (uint32_t s = 0; s < t.StationCount; ++s) {
    const StationEventList events = SelectStationEvents(t, static_cast<uint16_t>(s));
    if (events.count == 0) continue;
    const auto first = static_cast<int32_t>((events.data - base) / kStationEventBytes);
    if (first < 0 || static_cast<size_t>(first) + static_cast<size_t>(events.count) > count)
      continue;
    StationGaps(events, first, true, ends, gaps.SinceDeparture, seen);
    StationGaps(events, first, false, starts, gaps.UntilArrival, seen);
  }
}

}  // namespace

SeldomEvents const& SeldomEventsOf(TimetableRecord& t, bool arrivals, int32_t floor) {
  LineGaps& gaps = SearchStateOf(t).Gaps;
  if (!gaps.Built) BuildGaps(t, gaps);
  SeldomEvents& seldom = arrivals ? gaps.SeldomArrivals : gaps.SeldomDepartures;
  if (seldom.Floor == floor) return seldom;
  seldom.Floor = floor;
  seldom.Offsets.assign(1, 0);
  seldom.Minutes.clear();
  seldom.Gaps.clear();
  std::vector<uint16_t> const& all = arrivals ? gaps.UntilArrival : gaps.SinceDeparture;
  uint8_t const* base = t.StationEvents.At(0);
  for (uint32_t s = 0; s < t.StationCount; ++s) {
    const StationEventList events = SelectStationEvents(t, static_cast<uint16_t>(s));
    const size_t first =
        events.count > 0 ? static_cast<size_t>((events.data - base) / kStationEventBytes) : 0;
    for (int32_t i = 0; i < events.count; ++i) {
      const StationEvent ev = events.At(i);
      const size_t at = first + static_cast<size_t>(i);
      if (!(arrivals ? ev.Arrives() : ev.Departs()) || at >= all.size() || all[at] < floor)
        continue;
      seldom.Minutes.push_back(ev.minute);
      seldom.Gaps.push_back(all[at]);
    }
    seldom.Offsets.push_back(static_cast<int32_t>(seldom.Minutes.size()));
  }
  return seldom;
}

}  // namespace qo
