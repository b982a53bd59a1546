// The search as a user meets it: the Plzeň feed imported by qobuild with
// the map file it writes beside the timetable, loaded with the kernel's
// default settings, and asked between places (every stop of a name) by
// departure and by arrival. A connection scan over the feed's own model
// (feed_router.h) says what the windows allow; the kernel must find it and
// match its earliest arrival (latest departure).
//
// Over a via place the same scan, keeping journeys past it apart from those
// not yet past it, says what each window allows from every time on; the
// kernel's journeys must match it from every time on, and each one must be
// at a via station on the way. The via places are where the feed's walks
// meet most: there journeys past the via place and journeys not yet past it
// reach the same stops, some by train and some on foot, and the search has
// to keep both.
//
// QO_FEED_QUERIES=N runs N queries per direction and lists every miss.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Qo.h"
#include "gtfs/gtfs_import.h"
#include "kernel/load/loading_test_support.h"
#include "kernel/search/feed_agreement.h"
#include "kernel/search/feed_router.h"
#include "kernel/search/kernel_connections.h"

namespace qo::test {
namespace {

std::string const kFeed = std::string(QO_SHARED_DATA_DIR) + "/plzen-city-gtfs.zip";

// A leg's departure and arrival, in minutes from midnight of the day
// searched.
int Leaves(CONNLEG_REC const& leg) { return leg.departure_day * 1440 + leg.departure; }
int Arrives(CONNLEG_REC const& leg) { return leg.arrival_day * 1440 + leg.arrival; }

// A journey's legs as a miss lists them.
std::string Describe(std::vector<CONNLEG_REC> const& legs) {
  std::string text;
  for (CONNLEG_REC const& leg : legs) {
    char line[96];
    std::snprintf(line, sizeof line, " %d %s (train %d) %d %s,", leg.from,
                  FeedClock(Leaves(leg)).c_str(), leg.train, leg.to,
                  FeedClock(Arrives(leg)).c_str());
    text += line;
  }
  return text;
}

// What the via searches found: per query answered by the feed, whether the
// kernel fell behind it from some time on, and every journey that is no
// ride of the feed or is at no via station.
struct ViaFindings {
  int answered = 0, behind = 0;
  std::string misses, offRides, offVia;
};

class EngineFeedTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(kFeed)) return;
    dir_ = new TempDir;
    const std::string command = std::string(QO_QOBUILD_PATH) + " " + kFeed + " -o " +
                                (*dir_ / "plzen.qo") + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(std::filesystem::exists(*dir_ / "plzen.gis"));
    feed_ = new gtfs::ImportResult(gtfs::ImportFeed(kFeed));
  }
  static void TearDownTestSuite() {
    delete feed_;
    delete dir_;
    feed_ = nullptr;
    dir_ = nullptr;
  }
  void SetUp() override {
    if (!feed_) GTEST_SKIP() << "the Plzeň feed is absent: " << kFeed;
    const std::string path = *dir_ / "plzen.qo";
    char const* paths[] = {path.c_str()};
    ASSERT_EQ(QoInit2(paths, 1, nullptr), 1);
  }
  void TearDown() override { QoCloseData(); }

  // Random places, times and busy days; counts what the router answers,
  // what the kernel found of it and where it found the same best time.
  void Compare(bool byDeparture, int queries, uint32_t seed) {
    w::TimetableModel const& m = feed_->model;
    ASSERT_FALSE(m.virtual_lists.empty());
    std::vector<w::VirtListItem> const& places = m.virtual_lists[0].items;
    FeedRouter router(m);
    const uint16_t days[] = {w::DayNumberOf(2026, 3, 23), w::DayNumberOf(2026, 4, 16),
                             w::DayNumberOf(2026, 5, 20), w::DayNumberOf(2026, 6, 12)};
    FeedQueryDraw draw(places, seed);
    FeedTally tally;
    for (const uint16_t day : days) {
      for (int i = 0; i < queries / 4; ++i) {
        const FeedQueryDraw::Drawn q = draw.Next(day, byDeparture);
        const FeedAnswer want = router.Answer(q.query);
        tally.Count(q, want, AskPlaces(q.from, q.to, day, q.time, byDeparture));
      }
    }
    tally.Expect(queries, byDeparture);
  }

  // Via searches between random places at daytime hours (the night's long
  // waits are the plain searches' to judge), each over one of the tenth of
  // the places where most of the feed's walks begin or end.
  ViaFindings AskVia(bool byDeparture, int queries, uint32_t seed) {
    w::TimetableModel const& m = feed_->model;
    std::vector<w::VirtListItem> const& places = m.virtual_lists[0].items;
    std::vector<int> walks(places.size(), 0), placeOf(m.stations.size(), -1);
    for (size_t p = 0; p < places.size(); ++p)
      for (uint16_t s : places[p].stations) placeOf[s] = static_cast<int>(p);
    for (w::Transfer const& t : m.transfers)
      for (uint16_t s : {t.from, t.to})
        if (placeOf[s] >= 0) ++walks[static_cast<size_t>(placeOf[s])];
    std::vector<int> hubs(places.size());
    for (size_t p = 0; p < hubs.size(); ++p) hubs[p] = static_cast<int>(p);
    std::stable_sort(hubs.begin(), hubs.end(), [&](int a, int b) {
      return walks[static_cast<size_t>(a)] > walks[static_cast<size_t>(b)];
    });
    hubs.resize(hubs.size() / 10);
    FeedRouter router(m);
    const uint16_t days[] = {w::DayNumberOf(2026, 3, 23), w::DayNumberOf(2026, 5, 20)};
    FeedQueryDraw draw(places, seed);
    std::mt19937 rng(seed);
    ViaFindings found;
    for (const uint16_t day : days) {
      for (int i = 0; i < queries / 2; ++i) {
        FeedQueryDraw::Drawn q =
            draw.Next(day, byDeparture, byDeparture ? 300 : 480, byDeparture ? 1020 : 1200);
        int via = q.from;
        while (via == q.from || via == q.to)
          via = hubs[std::uniform_int_distribution<size_t>(0, hubs.size() - 1)(rng)];
        std::vector<uint16_t> const& viaStations = places[static_cast<size_t>(via)].stations;
        q.query.Via = viaStations;
        const FeedAnswer want = router.Answer(q.query);
        const KernelAnswer got = AskPlaces(q.from, q.to, day, q.time, byDeparture, 0, via);
        const std::string query =
            FeedMissLine(q.query, q.from, q.to, want, !got.connections.empty(),
                         got.Best(byDeparture), got.error) +
            " via place " + std::to_string(via);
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
              found.offRides += query + ":" + Describe(legs);
              continue;
            }
            auto const& calls = m.trains[static_cast<size_t>(leg.train)].stops;
            for (size_t k = stops->first; k <= stops->second; ++k)
              passes = passes || isVia(calls[k].station);
          }
          if (!passes) found.offVia += query + ":" + Describe(legs);
        }
        if (want.Window < 0) continue;
        ++found.answered;
        // From any time on, the kernel's best is that of its first journey
        // past the time: compared with the feed's at the window's start and
        // just past each journey, it is compared from every time on. Only
        // in the window's first half, as towards its end the slack decides
        // what is handed out; and not past the kernel's last journey (its
        // list may end before the window does) nor into another day.
        const int window = FeedRules{}.Window;
        const int half = window / 2;
        const int start =
            byDeparture ? q.time + window * want.Window : q.time - window * want.Window;
        std::vector<int> from{start};
        for (std::vector<CONNLEG_REC> const& legs : got.connections) {
          const int at = byDeparture ? Leaves(legs.front()) + 1 : Arrives(legs.back()) - 1;
          if (byDeparture ? at <= start + half : at >= start - half) from.push_back(at);
        }
        bool behind = false;
        for (const int at : from) {
          const int feed = router.Best(q.query, want.Window, at);
          if (feed < 0 || feed >= 1440) continue;
          int kernel = byDeparture ? INT_MAX : INT_MIN;
          for (std::vector<CONNLEG_REC> const& legs : got.connections) {
            if (byDeparture && Leaves(legs.front()) >= at)
              kernel = std::min(kernel, Arrives(legs.back()));
            if (!byDeparture && Arrives(legs.back()) <= at)
              kernel = std::max(kernel, Leaves(legs.front()));
          }
          if (kernel == INT_MAX || kernel == INT_MIN ||
              (byDeparture ? kernel <= feed : kernel >= feed))
            continue;
          behind = true;
          found.misses += query + ": from " + FeedClock(at) + " the feed allows " +
                          FeedClock(feed) + ", the kernel " + FeedClock(kernel);
        }
        found.behind += behind;
      }
    }
    if (std::getenv("QO_FEED_QUERIES"))
      std::printf("%s: %d answered, %d behind the feed%s\n",
                  byDeparture ? "by departure" : "by arrival", found.answered, found.behind,
                  found.misses.c_str());
    return found;
  }

  static TempDir* dir_;
  static gtfs::ImportResult* feed_;
};

TempDir* EngineFeedTest::dir_ = nullptr;
gtfs::ImportResult* EngineFeedTest::feed_ = nullptr;

TEST_F(EngineFeedTest, ByDepartureFindsTheEarliestArrivalTheFeedAllows) {
  Compare(true, FeedQueries(800), 45);
}

TEST_F(EngineFeedTest, ByArrivalFindsTheLatestDepartureTheFeedAllows) {
  Compare(false, FeedQueries(800), 46);
}

// The clean-up drops a journey for another it keeps, such as one that rides
// the same trains from the start (by arrival: to the end) and arrives less
// than half an hour later (leaves less than half an hour earlier); the scan
// knows nothing of that, so in 1% of the queries the kernel may fall behind
// the feed from some time on. Every journey handed out passes the via
// place, also where the clean-up moved a change.
TEST_F(EngineFeedTest, ViaSearchesFindWhatTheFeedAllowsFromEveryTimeOn) {
  for (const bool byDeparture : {true, false}) {
    SCOPED_TRACE(byDeparture ? "by departure" : "by arrival");
    const int queries = FeedQueries(40);
    ViaFindings const found = AskVia(byDeparture, queries, byDeparture ? 47 : 48);
    ASSERT_GT(found.answered, queries / 2);
    EXPECT_TRUE(found.offRides.empty()) << found.offRides;
    EXPECT_TRUE(found.offVia.empty()) << found.offVia;
    EXPECT_LE(found.behind * 100, found.answered) << found.misses;
  }
}

}  // namespace
}  // namespace qo::test
