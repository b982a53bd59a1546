#pragma once
// A found connection as the kernel keeps it: its train legs, earliest
// first. A walk between two legs is the difference between one leg's
// to-station and the next leg's from-station; it has no leg of its own.
#include <cstdint>
#include <vector>

#include "search/index_types.h"

namespace qo {

struct ConnectionLeg {
  StationIndex FromStation{0};
  StationIndex ToStation{0};
  int32_t DepartureMinute = 0;
  int32_t ArrivalMinute = 0;
  // Days counted from the search day.
  int32_t DepartureDay = 0;
  int32_t ArrivalDay = 0;
  // Days from the train's first stop to the stop where the leg begins.
  int32_t BoardingDayOffset = 0;
  TrainIndex Train{-1};
  int32_t Distance = -1;     // metres; -1 = not known
  int32_t ConnectionId = 0;  // on the first leg; 0 = none yet
  int32_t ViaLevel = 0;      // via points passed once the leg ends
  StationIndex FirstViaStation{-1};
  StationIndex LastViaStation{-1};
  TimetableIndex Timetable{0};
  int32_t KeptMark = 0;     // the merge of later windows marks new ones
  int32_t RemovalMark = 0;  // on the first leg: the clean-up drops it
};
static_assert(sizeof(ConnectionLeg) == 16 * 4, "a leg is 16 words");

using Connection = std::vector<ConnectionLeg>;
using ConnectionList = std::vector<Connection>;

}  // namespace qo
