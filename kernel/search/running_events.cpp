#include "search/running_events.h"

#include "load/timetable_record.h"
#include "search/search_state.h"
#include "trains/running_day.h"
#include "trains/station_events.h"

namespace qo {
namespace {

constexpr int32_t kUnknown = -1;
constexpr int32_t kWhole = -2;
constexpr int32_t kNoDay = INT32_MIN;
// A list is kept apart where it holds at most one in kShare of the events.
constexpr int32_t kShare = 3;

// The slot of the calendar day, made from the least used one when none is.
RunningEventDay& DayOf(RunningEventKind& kind, uint32_t& clock, int32_t day) {
  RunningEventDay* slot = nullptr;
  for (RunningEventDay& d : kind.Days) {
    if (d.Day == day) {
      slot = &d;
      break;
    }
    if (!slot || d.Day == kNoDay || (slot->Day != kNoDay && d.Used < slot->Used)) slot = &d;
  }
  if (slot->Day != day) {
    slot->Day = day;
    slot->Begin.clear();
    slot->Entries.clear();
  }
  slot->Used = ++clock;
  return *slot;
}

// Appends the station's entries for the day after their count and returns
// where they begin, or kWhole where they would be more than a third of the
// list (a scan of those saves too little to pay for the room: on a city's or
// a generated national network nearly every station's would) or cannot be
// packed.
int32_t WorkOut(TimetableRecord& t, SearchFilter const& filter, bool arrivals, uint16_t station,
                int32_t dayIndex, std::vector<uint32_t>& entries) {
  const StationEventList events = SelectStationEvents(t, station);
  if (static_cast<uint32_t>(events.count) > kRunningPlaceMask) return kWhole;
  const size_t begin = entries.size();
  entries.push_back(0);
  int32_t count = 0;
  for (int32_t i = 0; i < events.count; ++i) {
    const StationEvent ev = events.At(i);
    if (!(arrivals ? ev.Arrives() : ev.Departs()) || !RunsOnDayAnyType(filter, t, dayIndex, ev))
      continue;
    if (ev.minute >= (1u << (32 - kRunningPlaceBits)) || kShare * ++count > events.count) {
      entries.resize(begin);
      return kWhole;
    }
    entries.push_back(uint32_t{ev.minute} << kRunningPlaceBits | static_cast<uint32_t>(i));
  }
  entries[begin] = static_cast<uint32_t>(count);
  return static_cast<int32_t>(begin);
}

}  // namespace

RunningEvents RunningEventsOf(TimetableRecord& t, SearchFilter const& filter, bool arrivals,
                              uint16_t station, int32_t dayIndex) {
  // By day type a day is a set of classes, not a day of the calendar.
  if (filter.DayTypeMode || station >= t.StationCount) return {};
  RunningEventDays& days = SearchStateOf(t).Running;
  RunningEventKind& kind = days.Kinds[arrivals ? 1 : 0];
  if (kind.Apart.size() != t.StationCount) {
    kind = RunningEventKind{};
    kind.Apart.assign(t.StationCount, kUnknown);
  }
  int32_t& apart = kind.Apart[station];
  if (apart == kWhole) return {};
  RunningEventDay& day = DayOf(kind, days.Clock, filter.DayOffset + dayIndex);
  int32_t begin = kUnknown;
  if (apart == kUnknown) {
    begin = WorkOut(t, filter, arrivals, station, dayIndex, day.Entries);
    if (begin == kWhole) {
      apart = kWhole;
      return {};
    }
    apart = kind.Count++;
  }
  if (day.Begin.size() <= static_cast<size_t>(apart))
    day.Begin.resize(static_cast<size_t>(kind.Count), kUnknown);
  int32_t& held = day.Begin[static_cast<size_t>(apart)];
  if (held == kUnknown)
    held = begin != kUnknown ? begin : WorkOut(t, filter, arrivals, station, dayIndex, day.Entries);
  if (held == kWhole) return {};
  uint32_t const* at = day.Entries.data() + held;
  return {at + 1, static_cast<int32_t>(*at)};
}

bool MayKeepRunningApart(TimetableRecord& t, SearchFilter const& filter, bool arrivals,
                         uint16_t station) {
  if (filter.DayTypeMode || station >= t.StationCount) return false;
  std::vector<int32_t> const& apart = SearchStateOf(t).Running.Kinds[arrivals ? 1 : 0].Apart;
  return apart.size() != t.StationCount || apart[station] != kWhole;
}

}  // namespace qo
