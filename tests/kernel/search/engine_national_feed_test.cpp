// The search on a national long-distance feed as a user meets it: the
// Amtrak feed imported by qobuild (its stops lie outside the map's area, so
// no map file is written and the search by coordinates takes no part),
// default settings, asked between places by departure and by arrival.
// Its trains run for up to 86 hours, so a journey lasts three days and
// more and rides trains that left their first stop days before the day
// searched. Whatever the kernel answers must be the feed's:
// - every leg is a ride of the feed: a train on a day it runs, boarded and
//   left at stops of its timetable at their minutes, in its order;
// - no journey arrives earlier (by arrival: leaves later) than the best
//   the feed allows over all the windows the search looks at (feed_router.h
//   with one window from the asked time to the end of the last retry's
//   slack), with the runs of the days around it;
// - it agrees with the feed as the Plzeň feed test asks (feed_router.h
//   with the search's own windows and a week of runs around the day): of
//   the queries the feed answers, the kernel answers 99 % and gives the
//   feed's best time in 98 %. On this network a station reached early in
//   the night often cannot be left within the longest wait, and the feed's
//   journeys ride out to another station and back to wait the night away:
//   the search keeps such a later arrival at a station for a train of a
//   line that leaves it seldom (whose run before leaves before the earlier
//   arrival could board it). Where that line runs again within the longest
//   wait of the journey that beat it there, the later one is not kept,
//   though the rest of it may not reach that other run: such a query is
//   answered a day later (by arrival: earlier), or not at all. And where a
//   journey of a window's slack beats every journey of the window (leaves
//   no earlier, arrives no later), the window answers nothing and the
//   search goes on to the next one, which may answer better than the
//   feed's best of the first: counted as a miss too.
//
// Via searches, over one of the places most trains call at, hand out only
// rides of the feed that pass the via place and beat nothing the feed
// allows.
//
// QO_FEED_QUERIES=N runs N queries per direction.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "Qo.h"
#include "gtfs/gtfs_import.h"
#include "kernel/load/loading_test_support.h"
#include "kernel/search/feed_agreement.h"
#include "kernel/search/feed_router.h"
#include "kernel/search/kernel_connections.h"
#include "kernel/search/via_agreement.h"

namespace qo::test {
namespace {

std::string const kFeed = std::string(QO_SHARED_DATA_DIR) + "/amtrak-national-gtfs.zip";

class EngineNationalFeedTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (!std::filesystem::exists(kFeed)) return;
    dir_ = new TempDir;
    const std::string command = std::string(QO_QOBUILD_PATH) + " " + kFeed + " -o " +
                                (*dir_ / "amtrak.qo") + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    feed_ = new gtfs::ImportResult(gtfs::ImportFeed(kFeed));
  }
  static void TearDownTestSuite() {
    delete feed_;
    delete dir_;
    feed_ = nullptr;
    dir_ = nullptr;
  }
  void SetUp() override {
    if (!feed_) GTEST_SKIP() << "the national feed is absent: " << kFeed;
    const std::string path = *dir_ / "amtrak.qo";
    char const* paths[] = {path.c_str()};
    ASSERT_EQ(QoInit2(paths, 1, nullptr), 1);
  }
  void TearDown() override { QoCloseData(); }

  // The search's three windows of 360 minutes and the last one's slack of
  // 120 as one window of 1080 (whose slack is 120): the journeys any of
  // them may answer with. Trains run up to four days, journeys end up to a
  // week after they leave.
  static FeedRules AllWindows() {
    FeedRules all;
    all.Window = 1080;
    all.Retries = 0;
    all.Days = 8;
    return all;
  }
  // The search's own windows (360 minutes, two retries, the slack), with
  // the runs of a week around the day: what the kernel must answer.
  static FeedRules SearchWindows() {
    FeedRules windows;
    windows.Days = 8;
    return windows;
  }

  void Check(bool byDeparture, int queries, uint32_t seed) {
    w::TimetableModel const& m = feed_->model;
    ASSERT_FALSE(m.virtual_lists.empty());
    std::vector<w::VirtListItem> const& places = m.virtual_lists[0].items;
    FeedRouter router(m, AllWindows());
    FeedRouter agreed(m, SearchWindows());
    const uint16_t days[] = {w::DayNumberOf(2021, 11, 17), w::DayNumberOf(2022, 5, 30)};
    FeedQueryDraw draw(places, seed);
    FeedTally tally;
    int found = 0;
    std::string faults;
    for (const uint16_t day : days) {
      for (int i = 0; i < queries / 2; ++i) {
        const FeedQueryDraw::Drawn drawn = draw.Next(day, byDeparture);
        const int from = drawn.from, to = drawn.to, time = drawn.time;
        const KernelAnswer got = AskPlaces(from, to, day, time, byDeparture);
        tally.Count(drawn, agreed.Answer(drawn.query), got);
        if (got.connections.empty()) continue;
        ++found;
        int d = 0, mo = 0, y = 0;
        QoDateToDMY(day, &d, &mo, &y);
        char query[96];
        std::snprintf(query, sizeof query, "\n  %d.%d.%d minute %d, place %d -> %d: ", d, mo, y,
                      time, from, to);
        for (std::vector<CONNLEG_REC> const& legs : got.connections)
          for (CONNLEG_REC const& leg : legs)
            if (!FeedRideStops(m, leg, day))
              faults += std::string(query) + "train " + std::to_string(leg.train) + " (boarded " +
                        std::to_string(leg.boarding_offset) +
                        " days after its first stop) is no ride of the feed in" +
                        DescribeLegs(legs);
        const FeedAnswer best = router.Answer(drawn.query);
        const int kernel = got.Best(byDeparture);
        if (best.Window < 0 || (byDeparture ? kernel < best.Best : kernel > best.Best))
          faults += query + std::string("the kernel's best ") + std::to_string(kernel) +
                    " beats the feed's " +
                    (best.Window < 0 ? std::string("none") : std::to_string(best.Best));
      }
    }
    // Most random pairs of this network are answerable.
    EXPECT_GT(found, queries / 2);
    EXPECT_TRUE(faults.empty()) << faults;
    tally.Expect(queries, byDeparture);
  }

  // Via searches between random places, each over one of the tenth of the
  // places most trains call at (the feed has few walks: a journey passes
  // such a place on a train), in the search's windows with a week of runs.
  ViaFindings AskVia(bool byDeparture, int queries, uint32_t seed) {
    w::TimetableModel const& m = feed_->model;
    std::vector<int> const placeOf = PlaceOf(m);
    std::vector<int> calls(m.virtual_lists[0].items.size(), 0);
    for (w::Train const& train : m.trains)
      for (w::Stop const& stop : train.stops)
        if (placeOf[stop.station] >= 0) ++calls[static_cast<size_t>(placeOf[stop.station])];
    FeedRouter whole(m, AllWindows());
    ViaAsking asking;
    asking.days = {w::DayNumberOf(2021, 11, 17), w::DayNumberOf(2022, 5, 30)};
    asking.rules = SearchWindows();
    asking.whole = &whole;
    return AskViaQueries(m, HeaviestTenth(calls), asking, byDeparture, queries, seed);
  }

  static TempDir* dir_;
  static gtfs::ImportResult* feed_;
};

TempDir* EngineNationalFeedTest::dir_ = nullptr;
gtfs::ImportResult* EngineNationalFeedTest::feed_ = nullptr;

TEST_F(EngineNationalFeedTest, ByDepartureRidesTheFeedAndFindsTheEarliestArrivalItAllows) {
  Check(true, FeedQueries(600), 72);
}

TEST_F(EngineNationalFeedTest, ByArrivalRidesTheFeedAndFindsTheLatestDepartureItAllows) {
  Check(false, FeedQueries(600), 73);
}

// The feed's journeys over a via place often ride out and back, or reach a
// station later, to wait out a night that an earlier arrival there cannot.
TEST_F(EngineNationalFeedTest, ViaSearchesFindWhatTheFeedAllowsOverTheViaPlace) {
  const int queries = FeedQueries(120);
  ExpectTheFeedsViaAnswersBothWays(
      queries, 74, queries / 6,
      [&](bool byDeparture, int n, uint32_t seed) { return AskVia(byDeparture, n, seed); });
}

}  // namespace
}  // namespace qo::test
