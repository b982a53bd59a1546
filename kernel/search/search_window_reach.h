#pragma once
// Whether any departure of a window can still reach an end, found back
// from the ends before a window is searched again (engine_window_reach.h):
// a window after one that found nothing, and a late pass, which with late
// labels may search a whole city for hours of waits to find nothing.
#include <cstddef>

namespace qo {

// The look at a window pays where an end is served a few times a day: it
// does without where more runs than these end there within the pass's
// reach, and takes the window for one that may reach an end once it has
// found this many times.
inline constexpr size_t kReachEndRunsAtMost = 256;
inline constexpr size_t kReachTimesAtMost = 8192;
// The look before a late pass goes on where more runs end there, up to
// one for this many labels of the window's first pass. Over 1,000 random
// queries at the default settings, such looks on Plzeň (270 to 600 runs,
// one for every 4 to 100 labels) showed most windows to find nothing, and
// on Amtrak (its large stations: one for every 1 to 30 labels) all gave
// up at their limit. One for every eight labels keeps all of Plzeň's
// looks but one, and 5 of Amtrak's 25.
inline constexpr size_t kLateLookLabelsPerEndRun = 8;
// The look at a window after one that found nothing takes back at most
// this many stops per label of the search's largest pass. Where it shows
// that such a window finds nothing, it shows it at once: no run reaches an
// end within the pass's reach (a stop called at twice a day, where it
// spares seconds of searching). Where it took back more, it showed that of
// no window of 1,000 random queries on Plzeň, Amtrak or the country, and
// cost Amtrak's slowest searches up to a sixth of their time.
inline constexpr size_t kWindowLookStepsPerLabel = 1;
// Before a late pass the look takes back at most this many stops per
// label of the window's first pass. A city's late pass makes two to four
// times the labels of its first pass, and where no departure of the window
// reaches an end the look shows it within four stops a label for most of
// them (within one for a quarter). More would cost the national feed,
// whose trains of many stops make a look that finds a departure after all
// long, more than it saves. Where journeys of the slack bound the look a
// count of rides at a time, the counts above the fewest's share as many
// again (see LookBeforeLatePass).
inline constexpr size_t kLateLookStepsPerLabel = 4;
// Or as many stops as a larger pass of the search made labels (the count
// starts again after a window that found journeys): mostly the late pass
// of an earlier window, and the late pass of the next is likely as large.
// Where no window of a Plzeň search at the 60-minute window found a
// journey, each late pass made 12 times its first pass's labels; the looks
// that followed took back 4.4 to 6 stops a label of their first passes and
// showed three of its four late passes to find nothing. Over 1,000 random
// queries on Amtrak and the country, at the default settings, between
// places and at the 60-minute window, it changed no label: their late
// passes are not that much larger than their first.
inline constexpr size_t kLateLookStepsPerLargest = 1;
// Over via points a stop is taken back once for each count of them passed,
// and where the look finds a departure after all it costs more than it
// would without: half as many. Where the first pass ended no journey at an
// end, none (SearchContext::ViaLateLookStepsWithoutEnds): the look then
// goes through every ride a journey may take, and over Plzeň's and
// Amtrak's via points it gave up at its limit in all but the few windows
// whose ends no run reached at all (which it still shows).
inline constexpr size_t kLateLookViaStepsPerLabel = 2;

// A window is looked at first when a pass of its search made at least
// this many labels (SearchContext::LabelsBeforeWindowReach): a search
// cheaper than the look does not pay for it.
inline constexpr size_t kLabelsBeforeWindowReach = 2048;

}  // namespace qo
