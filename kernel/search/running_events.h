#pragma once
// A station's departures (by arrival: arrivals) whose trains run on one
// calendar day. A feed that keeps a train once per set of running days
// (each timetable period, each day pattern its own record) lists every
// one of them at the station, and on the day searched most do not run:
// a boarding scan of the whole list reads them all, and the kind it does
// not board too. Worked out per station and day when a search first asks,
// and kept with the timetable's search state for a few days.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qo {

struct SearchFilter;
struct TimetableRecord;

// An entry holds the event's minute above its place in the station's
// list, so that the entries rise with the minute and a search for a
// minute reads them alone.
constexpr uint32_t kRunningPlaceBits = 21;
constexpr uint32_t kRunningPlaceMask = (1u << kRunningPlaceBits) - 1;

struct RunningEvents {
  uint32_t const* Entries = nullptr;
  // -1: the whole list is to be scanned (the day is not one of the
  // calendar's, or leaving out the others would not pay).
  int32_t Count = -1;
};

// One calendar day's lists of one kind.
struct RunningEventDay {
  int32_t Day = INT32_MIN;
  uint32_t Used = 0;
  // Per station kept apart (by its number among those): where its entries
  // begin, kUnknown until asked for, kWhole where that day the whole list
  // is scanned; the entries follow their count.
  std::vector<int32_t> Begin;
  std::vector<uint32_t> Entries;
};

// A search reads a few days around the day searched: enough for two
// searches on days far apart, the least used day making room.
constexpr size_t kRunningDays = 8;

struct RunningEventKind {
  // Per station: its number among those kept apart, kUnknown until first
  // asked for, kWhole where on that day too much of its list ran: a
  // station busy every day is read whole on every day and takes no room.
  std::vector<int32_t> Apart;
  int32_t Count = 0;
  std::array<RunningEventDay, kRunningDays> Days;
};

struct RunningEventDays {
  std::array<RunningEventKind, 2> Kinds;  // departures, arrivals
  uint32_t Clock = 0;
};

// The station's events of the kind whose trains run (of any type) on the
// day `dayIndex` days from the filter's day: exactly the events of that
// kind for which that day's running test may say yes, in the list's order.
// Valid until the next call.
RunningEvents RunningEventsOf(TimetableRecord& t, SearchFilter const& filter, bool arrivals,
                              uint16_t station, int32_t dayIndex);

// False where the station's events of the kind are read whole on every day
// (so that a scan need not ask for each day's).
bool MayKeepRunningApart(TimetableRecord& t, SearchFilter const& filter, bool arrivals,
                         uint16_t station);

}  // namespace qo
