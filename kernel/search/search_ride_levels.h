#pragma once
// The fewest rides a journey needs from a station to an end station of a
// pass, whatever the time of day: over the lines of the timetable (each
// distinct sequence of stations a train calls at, on any day), with the
// walks a pass takes between rides. A pass that has grown large leaves a station
// alone when the rides it has left cannot reach an end from there: a pass
// that can find nothing (an end served only by lines two changes too far)
// used to run every round of every retry window in full.
#include <cstdint>
#include <vector>

#include "search/search_scratch.h"

namespace qo {

struct TimetableRecord;

inline constexpr uint8_t kNoRideLevel = 0xFF;

// Per station of `t` the fewest rides (kNoRideLevel: none leads to an end,
// or more than 254 would): forward from the station to the nearest of
// `ends`, backward from one of them to the station. An end station itself
// needs none. The lines are found once per loaded timetable and the levels
// of the last ends asked are kept, in the timetable's engine scratch: the
// list stays valid until other ends are asked.
std::vector<uint8_t> const& EndRideLevels(TimetableRecord& t, std::vector<int32_t> const& ends,
                                          bool backward);

// The same for a journey that must still pass a via point on its way
// (`near`: the stations where it may, as MarkViaStations marks them): the
// fewest rides to pass it with `after` still to go (the levels once it
// has: to the end, or on over the next via point).
void ViaRideLevels(TimetableRecord& t, std::vector<uint8_t> const& near, bool backward,
                   std::vector<uint8_t> const& after, std::vector<uint8_t>& levels);

// The kept levels when they are for these ends, else null: a later window
// of the same search uses them before its first round.
std::vector<uint8_t> const* KeptEndRideLevels(TimetableRecord& t, std::vector<int32_t> const& ends,
                                              bool backward);

// The same over the timetables of a pass (`ends` and the levels by places
// of `set`), to the ends and over a via point: the same station of two
// timetables is one, their links are walks. The set's lines are kept in `bounds` while its
// timetables and data stay, and so are the levels of the last ends asked.
std::vector<uint8_t> const& SetEndRideLevels(SetPlaces const& set, SetBounds& bounds,
                                             std::vector<int32_t> const& ends, bool backward);
void SetViaRideLevels(SetPlaces const& set, SetBounds& bounds, std::vector<uint8_t> const& near,
                      bool backward, std::vector<uint8_t> const& after,
                      std::vector<uint8_t>& levels);
std::vector<uint8_t> const* KeptSetEndRideLevels(SetPlaces const& set, SetBounds const& bounds,
                                                 std::vector<int32_t> const& ends, bool backward);

}  // namespace qo
