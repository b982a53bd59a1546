#pragma once
// How long before each departure from a station the same line last left
// it, and how long after each arrival it next arrives: a line being the
// trains that end (by arrival: start) at the same station. A journey kept
// waiting past the longest wait misses a departure only where its line
// leaves that seldom; where it runs every few minutes, the journey boards
// the run before.
#include <cstdint>
#include <vector>

namespace qo {

struct TimetableRecord;

// Per station, its events of one kind whose gap is at least `Floor`
// minutes, in the order of its event list: their minutes and gaps.
struct SeldomEvents {
  int32_t Floor = -1;
  std::vector<int32_t> Offsets;  // per station, and one past the last
  std::vector<uint16_t> Minutes;
  std::vector<uint16_t> Gaps;
};

struct LineGaps {
  bool Built = false;
  // Per event of the timetable (numbered as in its event lists, station
  // after station), minutes up to 1440 (a line that runs once a day, or
  // an event of the other kind).
  std::vector<uint16_t> SinceDeparture;
  std::vector<uint16_t> UntilArrival;
  SeldomEvents SeldomDepartures;
  SeldomEvents SeldomArrivals;
};

// The departures (arrivals) of the timetable whose line left (arrives)
// `floor` minutes or more before (after) them, worked out on first use (and
// again for another floor) and kept with its search state.
SeldomEvents const& SeldomEventsOf(TimetableRecord& t, bool arrivals, int32_t floor);

}  // namespace qo
