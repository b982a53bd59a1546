#pragma once
// Tidying the list of found connections after an engine run: duplicates,
// connections another one beats, detours and needless changes go. The
// automatic strategy compares whole lists by their change stations.
#include <climits>
#include <cstdint>
#include <vector>

#include "search/search_run.h"

namespace qo {

struct LoadedTimetables;

// What the passes compare, worked out once per connection.
struct ConnectionMeasures {
  int32_t Departure = 0;  // absolute minutes of the first departure
  int32_t Arrival = 0;    // absolute minutes of the last arrival
  int32_t Duration = 0;
  int32_t PenalisedArrival = 0;  // plus the change penalty of every later leg
  int32_t WeightedChanges = 0;   // legs, plus one per longer walk between places
  int32_t TotalDistance = -1;    // metres; -1 when a leg has none
};
ConnectionMeasures MeasureConnection(LoadedTimetables const& loaded, SearchSettings const& settings,
                                     Connection const& c);

// The duration with each end taken back by its station's time shift on the
// day of that end: what the traveller spends, across time zones too. Days
// count from `day`, or from each timetable's first day in a search by day
// type.
int32_t CorrectedDuration(LoadedTimetables const& loaded, Connection const& c, bool byDayType,
                          DayNumber day);

// Tidies one traced connection and appends it to `list`: changes move
// onto the stations both trains serve, a train stored in variants becomes
// the variant listed for it, legs of one train join, and without beds a
// rail journey at night goes. False when it was dropped.
bool ConsolidateLegs(LoadedTimetables const& loaded, SearchSettings const& settings,
                     Connection connection, ConnectionList& list);

// Equal for the list: same trains boarded or left at the same stations, or
// for one leg the same times between the same places.
bool ConnectionsEqual(LoadedTimetables const& loaded, Connection const& a, Connection const& b);

// Does `list` hold a connection that makes `d` a detour?
bool IsSimilarConnection(LoadedTimetables const& loaded, SearchSettings const& settings,
                         Connection const& d, ConnectionList const& list, int32_t distanceBound,
                         int32_t durationBound, int32_t timeBound);

// The leg's length along its train, in whole kilometres (as metres); -1
// when the timetable carries no distances.
void FixLegDistance(LoadedTimetables const& loaded, ConnectionLeg& leg);

// No window: every other way counts (see IsNeedlessChange).
inline constexpr int32_t kAnyWindowBy = INT32_MAX;
inline constexpr int32_t kAnyWindowFrom = INT32_MIN;

// A change the journey did not need: a later train of it calls at the start
// no earlier than the journey leaves (by departure), or an earlier one,
// ridden on, reaches the end no later (by arrival); or a train passes
// where another leg starts or ends. Waiting at the start (by arrival:
// riding on to the end) counts only within the window, up to `window` by
// departure and from it by arrival (minutes from the current day): a way
// past it is no answer the list can hand out instead. `ends` are the
// request's From stations (by arrival its To stations): another stop of the
// start's name counts only when it is one of them (null: every one).
bool IsNeedlessChange(LoadedTimetables const& loaded, Connection const& d, bool byDeparture,
                      int32_t window, StationSet const* ends = nullptr);

// A leg ends where an earlier leg of the same timetable started: the
// journey came back round, where staying there would have done: within the
// longest wait from its first arrival there to its departure after the
// loop, or, at the start, within the window (by arrival: always).
bool ReturnsToAnEarlierStart(LoadedTimetables const& loaded, Connection const& d, bool byDeparture,
                             int32_t window);

void RemoveDuplicateConnections(LoadedTimetables const& loaded, ConnectionList& list);
void RemoveDominatedConnections(LoadedTimetables const& loaded, SearchSettings const& settings,
                                ConnectionList& list);
// Without the needless-change rule and the similarity test when the
// settings carry a change-time function.
void RemoveDetourConnections(LoadedTimetables const& loaded, SearchSettings const& settings,
                             ConnectionList& list, ConnectionList const* earlier, bool byDeparture,
                             bool viaPoints, int32_t window, StationSet const* ends = nullptr);

// The whole clean-up of the run's list; returns the connections left.
// The journeys that leave after the window (those with the removal mark)
// go, but for those that arrive earlier than every journey of the window
// (by arrival: leave later), and all of them when `lastWindow` and the
// window has none of its own.
int CleanUpConnectionList(LoadedTimetables const& loaded, SearchRun& run, bool byDeparture,
                          bool lastWindow = false);

// Change-station sets of the automatic strategy.
using ChangeStationSet = std::vector<TimetableStation>;
ChangeStationSet CollectChangeStations(Connection const& c);
bool IsChangeSetSubset(ChangeStationSet const& a, ChangeStationSet const& b);
// One set per way through the network, in list order: a set that a kept
// one holds goes, one that holds a kept set replaces it. A connection
// without a change adds none: every set holds its empty set, and a search
// through no change points would be no restriction.
std::vector<ChangeStationSet> CollectChangeStationSets(ConnectionList const& list);
int32_t AverageConnectionDuration(LoadedTimetables const& loaded, ConnectionList const& list,
                                  SearchTerms const& terms);
bool IsBetterConnectionList(LoadedTimetables const& loaded, ConnectionList const& list,
                            ConnectionList const& saved, SearchTerms const& terms);

}  // namespace qo
