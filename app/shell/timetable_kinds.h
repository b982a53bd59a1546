#pragma once
// The kinds of a loaded timetable, as the kernel reports them
// (LoadedTimetable::kind): what its windows call stations, trains and
// departures, and which commands it offers.

namespace vemo {

inline constexpr int kKindRail = 1, kKindBus = 2, kKindCity = 3, kKindAir = 4;

}  // namespace vemo
