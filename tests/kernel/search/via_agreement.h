#pragma once
// What the via agreement checks on the feeds (Plzeň, the national feed)
// share: via searches between random places, each over one of the busiest
// tenth of the places, asked as the program asks and judged by the feed
// router: every journey handed out rides the feed and passes the via
// place, and from every time on the kernel's best is the feed's.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "Qo.h"
#include "kernel/search/feed_agreement.h"
#include "kernel/search/feed_router.h"
#include "kernel/search/kernel_connections.h"

namespace qo::test {

// A journey's legs as a miss lists them.
inline std::string DescribeLegs(std::vector<CONNLEG_REC> const& legs) {
  std::string text;
  for (CONNLEG_REC const& leg : legs) {
    char line[96];
    std::snprintf(line, sizeof line, " %d %s (train %d) %d %s,", leg.from,
                  FeedClock(LegLeaves(leg)).c_str(), leg.train, leg.to,
                  FeedClock(LegArrives(leg)).c_str());
    text += line;
  }
  return text;
}

// The place of each station (-1: none).
inline std::vector<int> PlaceOf(writer::TimetableModel const& m) {
  std::vector<writer::VirtListItem> const& places = m.virtual_lists[0].items;
  std::vector<int> placeOf(m.stations.size(), -1);
  for (size_t p = 0; p < places.size(); ++p)
    for (uint16_t s : places[p].stations) placeOf[s] = static_cast<int>(p);
  return placeOf;
}

// The tenth of the places with the most weight, heaviest first.
inline std::vector<int> HeaviestTenth(std::vector<int> const& weight) {
  std::vector<int> places(weight.size());
  for (size_t p = 0; p < places.size(); ++p) places[p] = static_cast<int>(p);
  std::stable_sort(places.begin(), places.end(), [&](int a, int b) {
    return weight[static_cast<size_t>(a)] > weight[static_cast<size_t>(b)];
  });
  places.resize(places.size() / 10);
  return places;
}

// How the via queries are drawn and judged.
struct ViaAsking {
  std::vector<uint16_t> days;
  // The times drawn by departure and by arrival.
  int earliest[2] = {240, 240}, latest[2] = {1380, 1380};
  FeedRules rules;
  // Where the feed's best of each window from some time on falls on
  // another day, the search's rules for the night decide: not compared.
  bool withinDay = false;
  // When given, no journey handed out may beat what this router allows.
  FeedRouter* whole = nullptr;
};

// Of the queries the feed answers, how many the kernel answered and where
// it fell behind the feed from some time on; every journey that is no
// ride of the feed, is at no via station, or beats all the feed allows.
struct ViaFindings {
  int answered = 0, found = 0, behind = 0;
  std::string unfound, misses, offRides, offVia, beats;
};

inline ViaFindings AskViaQueries(writer::TimetableModel const& m, std::vector<int> const& hubs,
                                 ViaAsking const& asking, bool byDeparture, int queries,
                                 uint32_t seed) {
  std::vector<writer::VirtListItem> const& places = m.virtual_lists[0].items;
  FeedRouter router(m, asking.rules);
  FeedQueryDraw draw(places, seed);
  std::mt19937 rng(seed);
  ViaFindings found;
  const int way = byDeparture ? 0 : 1;
  const int perDay = queries / static_cast<int>(asking.days.size());
  for (const uint16_t day : asking.days) {
    for (int i = 0; i < perDay; ++i) {
      FeedQueryDraw::Drawn q =
          draw.Next(day, byDeparture, asking.earliest[way], asking.latest[way]);
      int via = q.from;
      while (via == q.from || via == q.to)
        via = hubs[std::uniform_int_distribution<size_t>(0, hubs.size() - 1)(rng)];
      std::vector<uint16_t> const& viaStations = places[static_cast<size_t>(via)].stations;
      q.query.Via = viaStations;
      const FeedAnswer want = router.Answer(q.query);
      const KernelAnswer got = AskPlaces(q.from, q.to, day, q.time, byDeparture, 0, via);
      const std::string query = FeedMissLine(q.query, q.from, q.to, want, !got.connections.empty(),
                                             got.Best(byDeparture), got.error) +
                                " via place " + std::to_string(via) + " (station " +
                                std::to_string(viaStations[0]) + ")";
      auto isVia = [&](int s) {
        return std::find(viaStations.begin(), viaStations.end(), s) != viaStations.end();
      };
      for (std::vector<CONNLEG_REC> const& legs : got.connections) {
        // Between two legs the traveller walks or changes where the first
        // ends: every station of the way is a leg's end or a call of its
        // train.
        bool passes = false;
        for (CONNLEG_REC const& leg : legs) {
          passes = passes || isVia(leg.from) || isVia(leg.to);
          if (leg.train < 0) continue;
          const auto stops = FeedRideStops(m, leg, day);
          if (!stops) {
            found.offRides += query + ":" + DescribeLegs(legs);
            continue;
          }
          auto const& calls = m.trains[static_cast<size_t>(leg.train)].stops;
          for (size_t k = stops->first; k <= stops->second; ++k)
            passes = passes || isVia(calls[k].station);
        }
        if (!passes) found.offVia += query + ":" + DescribeLegs(legs);
      }
      // A best time further from the time asked than the days of runs the
      // router holds is beyond what it can judge.
      const int kernel = got.Best(byDeparture);
      if (asking.whole && !got.connections.empty() &&
          std::abs(kernel - q.time) <= asking.whole->Rules().Days * 1440) {
        const FeedAnswer best = asking.whole->Answer(q.query);
        if (best.Window < 0 || (byDeparture ? kernel < best.Best : kernel > best.Best))
          found.beats += query + ", the feed's best " +
                         (best.Window < 0 ? std::string("none") : FeedClock(best.Best)) +
                         ", the kernel's by" +
                         DescribeLegs(*got.BestFrom(byDeparture, byDeparture ? INT_MIN : INT_MAX));
      }
      if (want.Window < 0) continue;
      ++found.answered;
      if (got.connections.empty()) {
        found.unfound += query;
        continue;
      }
      ++found.found;
      // From any time on, the kernel's best is that of its first journey
      // past the time: compared with the feed's at the window's start and
      // just past each journey, it is compared from every time on. Only in
      // the window's first half, as towards its end the slack decides what
      // is handed out; and not past the kernel's last journey (its list may
      // end before the window does).
      const int window = asking.rules.Window;
      const int half = window / 2;
      const int start = byDeparture ? q.time + window * want.Window : q.time - window * want.Window;
      std::vector<int> from{start};
      for (std::vector<CONNLEG_REC> const& legs : got.connections) {
        const int at = byDeparture ? LegLeaves(legs.front()) + 1 : LegArrives(legs.back()) - 1;
        if (byDeparture ? at <= start + half : at >= start - half) from.push_back(at);
      }
      bool behind = false;
      for (const int at : from) {
        const int feed = router.Best(q.query, want.Window, at);
        if (feed == INT32_MAX || feed == INT32_MIN ||
            (asking.withinDay && (feed < 0 || feed >= 1440)))
          continue;
        std::vector<CONNLEG_REC> const* const first = got.BestFrom(byDeparture, at);
        if (!first) continue;
        const int kernel = byDeparture ? LegArrives(first->back()) : LegLeaves(first->front());
        if (byDeparture ? kernel <= feed : kernel >= feed) continue;
        behind = true;
        found.misses += query + ": from " + FeedClock(at) + " the feed allows " + FeedClock(feed) +
                        ", the kernel " + FeedClock(kernel) + " by" + DescribeLegs(*first);
      }
      found.behind += behind;
    }
  }
  if (std::getenv("QO_FEED_QUERIES"))
    std::printf("%s: %d answered, %d found, %d behind the feed\nnot found:%s\nbehind:%s\n",
                byDeparture ? "by departure" : "by arrival", found.answered, found.found,
                found.behind, found.unfound.c_str(), found.misses.c_str());
  return found;
}

// Every journey handed out rides the feed, passes the via place and beats
// nothing the feed allows; the kernel answers what the feed answers (a
// journey that waits out a night over the via place too), and falls behind
// the feed from some time on in 1% of those at most.
inline void ExpectTheFeedsViaAnswers(ViaFindings const& found) {
  EXPECT_TRUE(found.offRides.empty()) << found.offRides;
  EXPECT_TRUE(found.offVia.empty()) << found.offVia;
  EXPECT_TRUE(found.beats.empty()) << found.beats;
  EXPECT_GE(found.found * 100, found.answered * 99) << found.unfound;
  EXPECT_LE(found.behind * 100, found.answered) << found.misses;
}

// The via queries asked both ways, by departure with `seed` and by
// arrival with the next: the feed answers more than `answeredAtLeast` of
// them, and the kernel as above. `ask(byDeparture, queries, seed)` asks.
template <typename Ask>
void ExpectTheFeedsViaAnswersBothWays(int queries, uint32_t seed, int answeredAtLeast, Ask&& ask) {
  for (const bool byDeparture : {true, false}) {
    SCOPED_TRACE(byDeparture ? "by departure" : "by arrival");
    ViaFindings const found = ask(byDeparture, queries, byDeparture ? seed : seed + 1);
    ASSERT_GT(found.answered, answeredAtLeast);
    ExpectTheFeedsViaAnswers(found);
  }
}

}  // namespace qo::test
