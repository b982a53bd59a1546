#pragma once
// Whether two stations are one place for a change, whether a stop may be
// used for one, and moving the change between two legs of a found
// connection to a better station both trains serve.
#include <cstdint>

#include "search/index_types.h"
#include "search/search_run.h"

namespace qo {

struct LoadedTimetables;
struct TimetableRecord;

// Within one timetable: the same station, or one it lists as the same.
bool IsSameStation(LoadedTimetables const& loaded, TimetableIndex timetable, StationIndex a,
                   StationIndex b);
// Across timetables: through the set-wide ring of same-key stations.
bool IsSameStationAcrossTimetables(LoadedTimetables const& loaded, TimetableStation a,
                                   TimetableStation b);
// Within one timetable by name: "X - n" is the same place as "X".
bool IsSamePlaceByName(LoadedTimetables const& loaded, TimetableIndex timetable, StationIndex a,
                       StationIndex b);
bool IsSamePlaceAcrossTimetables(LoadedTimetables const& loaded, TimetableStation a,
                                 TimetableStation b);
// One place for a change: same name and a walking link of 0 minutes.
bool IsSameChangePlace(LoadedTimetables const& loaded, TimetableIndex timetable, StationIndex a,
                       StationIndex b);

bool IsRequestStop(LoadedTimetables const& loaded, TimetableIndex timetable, TrainIndex train,
                   StationIndex station);
bool IsCustomsStop(LoadedTimetables const& loaded, TimetableIndex timetable, StationIndex station);

// May the traveller change at `station` from the train of `arriving` to the
// train of `departing`?
bool CanChangeAt(LoadedTimetables const& loaded, TimetableIndex timetable,
                 ConnectionLeg const& arriving, StationIndex station, StationIndex other,
                 ConnectionLeg const& departing, bool lowFloorOnly);

// How busy a place is: the station events of the neighbouring stations
// that share its name.
int32_t StationNameEventCount(LoadedTimetables const& loaded, TimetableIndex timetable,
                              StationIndex station);

bool HaveSameTrainNumber(LoadedTimetables const& loaded, TimetableIndex timetable, TrainIndex a,
                         TrainIndex b);

// Moves the change between two consecutive legs; a target of -1 chooses
// by itself. True when it moved.
// `callback` is the caller's change-time function, asked of every change
// the move makes (null: none).
bool MoveChangeStation(LoadedTimetables const& loaded, ConnectionLeg& arriving,
                       ConnectionLeg& departing, StationIndex target, bool restricted,
                       ChangeTimeFunction callback);
void MoveAllChangeStations(LoadedTimetables const& loaded, SearchSettings const& settings,
                           ConnectionList& connections);

}  // namespace qo
