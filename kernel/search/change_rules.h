#pragma once
// Whether two stations are one place for a change, whether a stop may be
// used for one, and moving the change between two legs of a found
// connection to a better station both trains serve.
#include <cstdint>

#include "search/search_run.h"

namespace qo {

struct LoadedTimetables;
struct TimetableRecord;

// Across timetables: through the set-wide ring of same-key stations.
bool IsSameStationAcrossTimetables(LoadedTimetables const& loaded, int32_t a, int timetableA,
                                   int timetableB, int32_t b);
// Within one timetable by name: "X - n" is the same place as "X".
bool IsSamePlaceByName(LoadedTimetables const& loaded, int timetable, int32_t a, int32_t b);
bool IsSamePlaceAcrossTimetables(LoadedTimetables const& loaded, int32_t a, int timetableA,
                                 int timetableB, int32_t b);
// One place for a change: same name and a walking link of 0 minutes.
bool IsSameChangePlace(LoadedTimetables const& loaded, int timetable, int32_t a, int32_t b);

bool IsRequestStop(LoadedTimetables const& loaded, int timetable, int32_t train, int32_t station);
bool IsCustomsStop(LoadedTimetables const& loaded, int timetable, int32_t station);

// May the traveller change at `station` from the train of `arriving` to the
// train of `departing`?
bool CanChangeAt(LoadedTimetables const& loaded, int timetable, ConnectionLeg const& arriving,
                 int32_t station, int32_t other, ConnectionLeg const& departing, bool lowFloorOnly);

// How busy a place is: the station events of the neighbouring stations
// that share its name.
int32_t StationNameEventCount(LoadedTimetables const& loaded, int timetable, int32_t station);

bool HaveSameTrainNumber(LoadedTimetables const& loaded, int timetable, int32_t a, int32_t b);

// Moves the change between two consecutive legs; target -1 chooses by
// itself. True when it moved.
// `callback` is the caller's change-time function, asked of every change
// the move makes (null: none).
bool MoveChangeStation(LoadedTimetables const& loaded, ConnectionLeg& arriving,
                       ConnectionLeg& departing, int32_t target, bool restricted,
                       ChangeTimeFunction callback);
void MoveAllChangeStations(LoadedTimetables const& loaded, SearchSettings const& settings,
                           ConnectionList& connections);

}  // namespace qo
