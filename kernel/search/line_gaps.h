#pragma once
// How long before each departure from a station the same line last left
// it, and how long after each arrival it next arrives: a line being the
// trains that end (by arrival: start) at the same station. A journey kept
// waiting past the longest wait misses a departure only where its line
// leaves that seldom; where it runs every few minutes, the journey boards
// the run before. Worked out per station when a search first asks, and
// kept with the timetable's search state.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace qo {

struct TimetableRecord;

// One kind of event (departures or arrivals) of every station asked for.
struct StationLineGaps {
  // Per event of the timetable's station event array, in its order: the
  // gap (up to 1440 minutes: a line that runs once a day, or an event of
  // the other kind). Made whole, uninitialised, when first asked for, so
  // that it is as long as the events and only the stations asked for are
  // written (and take memory); Known says which are (per station, 1).
  std::unique_ptr<uint16_t[]> Gaps;
  size_t Events = 0;
  std::vector<uint8_t> Known;
  // Per station, its events of this kind whose gap is at least Floor
  // minutes, in the order of its list: where they begin (-1 until asked
  // for) and how many.
  int32_t Floor = -1;
  std::vector<int32_t> SeldomBegin;
  std::vector<int32_t> SeldomCount;
  std::vector<uint16_t> SeldomMinutes;
  std::vector<uint16_t> SeldomGaps;
};

struct LineGaps {
  // Per train its last and first station (-2 until asked for).
  std::vector<int32_t> Ends;
  std::vector<int32_t> Starts;
  StationLineGaps Departures;
  StationLineGaps Arrivals;
};

// The gaps of the station's events, one per event of its list.
uint16_t const* StationGapsOf(TimetableRecord& t, bool arrivals, uint16_t station);

struct SeldomEvents {
  uint16_t const* Minutes = nullptr;
  uint16_t const* Gaps = nullptr;
  int32_t Count = 0;
};
// The station's departures (arrivals) whose line left (arrives) `floor`
// minutes or more before (after) them. Valid until the next call.
SeldomEvents SeldomEventsOf(TimetableRecord& t, bool arrivals, uint16_t station, int32_t floor);

}  // namespace qo
