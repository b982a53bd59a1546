#pragma once
// A search asked through the kernel's exports between two items of a list
// of timetable 0 (by default the first virtual list, the places), as the
// program asks it, and the best time of what it found.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Qo.h"

namespace qo::test {

struct Found {
  int count = 0;
  int error = 0;
  // By departure the earliest arrival, by arrival the latest departure, in
  // minutes from midnight of the day searched.
  int best = 0;
};

inline Found Ask(int from, int to, uint16_t day, int time, bool byDeparture, int list = 0) {
  int fromList = list, toList = list, timetable = 0;
  int d = 0, m = 0, y = 0;
  QoDateToDMY(day, &d, &m, &y);
  int count = 0;
  unsigned char* buffer = nullptr;
  QoConnection(&from, &fromList, &timetable, 1, &to, &toList, &timetable, 1, nullptr, nullptr,
               nullptr, 0, time, d, m, y, 1, byDeparture ? 1 : 0, nullptr, &count, &buffer);
  Found f{count, QoError(), byDeparture ? INT32_MAX : INT32_MIN};
  unsigned char const* at = buffer;
  for (int c = 0; buffer && c < count; ++c) {
    CONNHEAD_REC head;
    std::memcpy(&head, at, sizeof head);
    at += sizeof head;
    std::vector<CONNLEG_REC> legs(static_cast<size_t>(head.legs));
    std::memcpy(legs.data(), at, legs.size() * sizeof(CONNLEG_REC));
    at += legs.size() * sizeof(CONNLEG_REC);
    if (byDeparture)
      f.best = std::min(f.best, legs.back().arrival_day * 1440 + legs.back().arrival);
    else
      f.best = std::max(f.best, legs.front().departure_day * 1440 + legs.front().departure);
  }
  return f;
}

}  // namespace qo::test
