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

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Qo.h"
#include "gtfs/gtfs_import.h"
#include "kernel/load/loading_test_support.h"
#include "kernel/search/feed_agreement.h"
#include "kernel/search/feed_router.h"
#include "kernel/search/kernel_connections.h"
#include "kernel/search/via_agreement.h"

namespace qo::test {
namespace {

std::string const kFeed = std::string(QO_SHARED_DATA_DIR) + "/plzen-city-gtfs.zip";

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
    std::vector<int> const placeOf = PlaceOf(m);
    std::vector<int> walks(m.virtual_lists[0].items.size(), 0);
    for (w::Transfer const& t : m.transfers)
      for (uint16_t s : {t.from, t.to})
        if (placeOf[s] >= 0) ++walks[static_cast<size_t>(placeOf[s])];
    ViaAsking asking;
    asking.days = {w::DayNumberOf(2026, 3, 23), w::DayNumberOf(2026, 5, 20)};
    asking.earliest[0] = 300;
    asking.latest[0] = 1020;
    asking.earliest[1] = 480;
    asking.latest[1] = 1200;
    asking.withinDay = true;
    return AskViaQueries(m, HeaviestTenth(walks), asking, byDeparture, queries, seed);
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
  const int queries = FeedQueries(40);
  ExpectTheFeedsViaAnswersBothWays(
      queries, 47, queries / 2,
      [&](bool byDeparture, int n, uint32_t seed) { return AskVia(byDeparture, n, seed); });
}

}  // namespace
}  // namespace qo::test
