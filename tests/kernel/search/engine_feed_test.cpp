// The search as a user meets it: the Plzeň feed imported by qobuild with
// the map file it writes beside the timetable, loaded with the kernel's
// default settings, and asked between places (every stop of a name) by
// departure and by arrival. A connection scan over the feed's own model
// (feed_router.h) says what the windows allow; the kernel must find it and
// match its earliest arrival (latest departure).
//
// QO_FEED_QUERIES=N runs N queries per direction and lists every miss.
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

}  // namespace
}  // namespace qo::test
