#pragma once
// The connections the kernel answers through its exports, as the program
// asks for them: between places (items of timetable 0's first virtual list,
// or of another list: -1 the stations), default settings, changes allowed,
// and a via place of the same list where one is given.
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstring>
#include <vector>

#include "Qo.h"

namespace qo::test {

// A leg's departure and arrival, in minutes from midnight of the day
// searched.
inline int LegLeaves(CONNLEG_REC const& leg) { return leg.departure_day * 1440 + leg.departure; }
inline int LegArrives(CONNLEG_REC const& leg) { return leg.arrival_day * 1440 + leg.arrival; }

struct KernelAnswer {
  int error = 0;
  std::vector<std::vector<CONNLEG_REC>> connections;
  // By departure the journey that arrives first of those that leave at
  // `from` or later, by arrival the one that leaves last of those that
  // arrive at `from` or earlier; nullptr when there is none.
  std::vector<CONNLEG_REC> const* BestFrom(bool byDeparture, int from) const {
    std::vector<CONNLEG_REC> const* best = nullptr;
    for (std::vector<CONNLEG_REC> const& legs : connections)
      if (byDeparture ? LegLeaves(legs.front()) >= from &&
                            (!best || LegArrives(legs.back()) < LegArrives(best->back()))
                      : LegArrives(legs.back()) <= from &&
                            (!best || LegLeaves(legs.front()) > LegLeaves(best->front())))
        best = &legs;
    return best;
  }
  // By departure the earliest arrival, by arrival the latest departure:
  // minutes from midnight of the day searched.
  int Best(bool byDeparture) const {
    std::vector<CONNLEG_REC> const* best = BestFrom(byDeparture, byDeparture ? INT_MIN : INT_MAX);
    if (!best) return byDeparture ? INT_MAX : INT_MIN;
    return byDeparture ? LegArrives(best->back()) : LegLeaves(best->front());
  }
};

inline KernelAnswer AskPlaces(int from, int to, uint16_t day, int time, bool byDeparture,
                              int list = 0, int via = -1) {
  int fromList = list, toList = list, viaList = list, timetable = 0;
  int d = 0, m = 0, y = 0;
  QoDateToDMY(day, &d, &m, &y);
  int count = 0;
  unsigned char* buffer = nullptr;
  const bool withVia = via >= 0;
  QoConnection(&from, &fromList, &timetable, 1, &to, &toList, &timetable, 1,
               withVia ? &via : nullptr, withVia ? &viaList : nullptr,
               withVia ? &timetable : nullptr, withVia ? 1 : 0, time, d, m, y, 1,
               byDeparture ? 1 : 0, nullptr, &count, &buffer);
  KernelAnswer answer;
  answer.error = QoError();
  unsigned char const* at = buffer;
  for (int c = 0; buffer && c < count; ++c) {
    CONNHEAD_REC head;
    std::memcpy(&head, at, sizeof head);
    at += sizeof head;
    std::vector<CONNLEG_REC> legs(static_cast<size_t>(head.legs));
    std::memcpy(legs.data(), at, legs.size() * sizeof(CONNLEG_REC));
    at += legs.size() * sizeof(CONNLEG_REC);
    answer.connections.push_back(std::move(legs));
  }
  return answer;
}

}  // namespace qo::test
