#pragma once
// What the feed agreement tests (Plzeň, the national feed) share: random
// places and times drawn as a user asks, the feed's ride behind a leg the
// kernel hands out, and the tally of where the kernel and the feed agree,
// with a line for each query where they differ.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Qo.h"
#include "kernel/search/feed_router.h"
#include "kernel/search/kernel_connections.h"

namespace qo::test {

// The stops of the feed's train a leg boards and leaves at (indexes into
// its stops), when the leg is a ride of the feed: the run that left its
// first stop `boarding_offset` days before the leg's departure day runs,
// and the train leaves the leg's from-station at its departure and later
// reaches its to-station at its arrival. None for a walk.
inline std::optional<std::pair<size_t, size_t>> FeedRideStops(writer::TimetableModel const& m,
                                                              CONNLEG_REC const& leg, int32_t day) {
  if (leg.train < 0 || static_cast<size_t>(leg.train) >= m.trains.size()) return std::nullopt;
  writer::Train const& train = m.trains[static_cast<size_t>(leg.train)];
  const int32_t run = day + leg.departure_day - leg.boarding_offset;
  if (run < m.first_day || run > m.last_day) return std::nullopt;
  if (train.calendar >= 0) {
    auto const& days = m.calendars[static_cast<size_t>(train.calendar)].days;
    if (std::find(days.begin(), days.end(), run) == days.end()) return std::nullopt;
  }
  // Stop times count from midnight of the run's first day.
  const int32_t base = (run - day) * 1440;
  const int32_t leaves = leg.departure_day * 1440 + leg.departure;
  const int32_t arrives = leg.arrival_day * 1440 + leg.arrival;
  for (size_t i = 0; i < train.stops.size(); ++i) {
    writer::Stop const& a = train.stops[i];
    const int32_t departs = a.departure != writer::kNoTime ? a.departure : a.arrival;
    if (a.station != leg.from || base + departs != leaves || (a.flags & kStopNoBoarding)) continue;
    for (size_t j = i + 1; j < train.stops.size(); ++j) {
      writer::Stop const& b = train.stops[j];
      const int32_t reaches = b.arrival != writer::kNoTime ? b.arrival : b.departure;
      if (b.station == leg.to && base + reaches == arrives && !(b.flags & kStopNoAlighting))
        return std::make_pair(i, j);
    }
  }
  return std::nullopt;
}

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

// Two different places of the program's place list and a time of day
// between 4:00 and 23:00, drawn from one seeded sequence.
struct FeedQueryDraw {
  explicit FeedQueryDraw(std::vector<writer::VirtListItem> const& places, uint32_t seed)
      : places_(places), rng_(seed) {}

  struct Drawn {
    int from, to, time;
    FeedQuery query;
  };
  Drawn Next(uint16_t day, bool byDeparture, int earliest = 240, int latest = 1380) {
    const int from = Pick(0, static_cast<int>(places_.size()) - 1);
    int to = from;
    while (to == from) to = Pick(0, static_cast<int>(places_.size()) - 1);
    const int time = Pick(earliest, latest);
    FeedQuery query;
    query.From = places_[static_cast<size_t>(from)].stations;
    query.To = places_[static_cast<size_t>(to)].stations;
    query.Day = day;
    query.Time = time;
    query.ByDeparture = byDeparture;
    return {from, to, time, std::move(query)};
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  std::vector<writer::VirtListItem> const& places_;
  std::mt19937 rng_;
};

// How many queries the feed answers, how many of those the kernel answered
// and how many with the feed's best time. With QO_FEED_QUERIES set (a
// longer run by hand) every miss is listed and the counts printed.
struct FeedTally {
  int answered = 0, found = 0, equal = 0;
  std::string misses;
  const bool verbose = std::getenv("QO_FEED_QUERIES") != nullptr;

  void Count(FeedQueryDraw::Drawn const& q, FeedAnswer const& want, KernelAnswer const& got) {
    if (want.Window < 0) return;
    ++answered;
    const bool any = !got.connections.empty();
    const int best = got.Best(q.query.ByDeparture);
    found += any;
    equal += any && best == want.Best;
    if (any && best == want.Best) return;
    const std::string line = FeedMissLine(q.query, q.from, q.to, want, any, best, got.error);
    if (verbose || misses.size() < 4000) misses += line;
  }

  // Most queries are answered by the feed; of those the kernel finds 99%
  // and gives the feed's best time in 98%.
  void Expect(int queries, bool byDeparture) const {
    if (verbose)
      std::printf("%s: %d answered, %d found, %d equal%s\n",
                  byDeparture ? "by departure" : "by arrival", answered, found, equal,
                  misses.c_str());
    ASSERT_GT(answered, queries / 2);
    EXPECT_GE(found * 100, answered * 99) << misses;
    EXPECT_GE(equal * 100, answered * 98) << misses;
  }
};

// QO_FEED_QUERIES asks a longer run by hand.
inline int FeedQueries(int byDefault) {
  char const* n = std::getenv("QO_FEED_QUERIES");
  return n ? std::atoi(n) : byDefault;
}

}  // namespace qo::test
