#pragma once
// What the feed agreement tests (Plzeň, the national feed) say of a query
// where the kernel and the feed differ.
#include <cstdio>
#include <string>

#include "Qo.h"
#include "kernel/search/feed_router.h"

namespace qo::test {

// One line of an agreement test's misses: the query, what the feed allows
// and what the kernel answered (its best time, or its error when it found
// nothing).
inline std::string FeedMissLine(FeedQuery const& q, int fromPlace, int toPlace,
                                FeedAnswer const& want, bool any, int best, int error) {
  int d = 0, mo = 0, y = 0;
  QoDateToDMY(q.Day, &d, &mo, &y);
  const int leaves = q.ByDeparture ? want.Other : want.Best;
  const int arrives = q.ByDeparture ? want.Best : want.Other;
  const std::string kernel = any ? "got " + FeedClock(best) : "error " + std::to_string(error);
  char line[256];
  std::snprintf(line, sizeof line,
                "\n  %d.%d.%d %s place %d -> %d (stations %d, %d): want %s-%s (window %d), %s", d,
                mo, y, FeedClock(q.Time).c_str(), fromPlace, toPlace, q.From[0], q.To[0],
                FeedClock(leaves).c_str(), FeedClock(arrives).c_str(), want.Window, kernel.c_str());
  return line;
}

}  // namespace qo::test
