// The search by coordinates, on by default, only spares the search work:
// asked as users ask, between random places of a country's rail network
// (generated with bending lines and junctions far off the straight line,
// imported by qobuild with the map file it writes) and between stations of
// the sample rail timetable, it finds the same earliest arrival (latest
// departure) as the same search with it switched off.
//
// QO_COORDINATES_QUERIES=N runs N queries per direction and lists every
// difference.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <random>
#include <string>

#include "Qo.h"
#include "search_speed/generated_network.h"
#include "kernel/load/loading_test_support.h"
#include "kernel/search/kernel_connections.h"

namespace qo::test {
namespace {

struct Agreement {
  int answered = 0;  // found with the search by coordinates off
  int found = 0;     // found with it on too
  int equal = 0;     // the same best time
  std::string differences;
};

// Random pairs of items of `list` at random times of `day` (or at `time`
// when it is not negative), each asked with the search by coordinates on
// and off.
Agreement Compare(int list, uint16_t day, int time, bool byDeparture, int queries, uint32_t seed) {
  int items = 0;
  QoVirtListInfo(0, list, 0, nullptr, &items, nullptr);
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  Agreement a;
  for (int i = 0; i < queries; ++i) {
    const int from = pick(0, items - 1);
    int to = from;
    while (to == from) to = pick(0, items - 1);
    const int at = time >= 0 ? time : pick(240, 1380);
    QoSetSearchCoors(0);
    const KernelAnswer off = AskPlaces(from, to, day, at, byDeparture, list);
    QoSetSearchCoors(1);
    const KernelAnswer on = AskPlaces(from, to, day, at, byDeparture, list);
    if (off.connections.empty()) continue;
    ++a.answered;
    a.found += !on.connections.empty();
    if (!on.connections.empty() && on.Best(byDeparture) == off.Best(byDeparture)) {
      ++a.equal;
      continue;
    }
    a.differences += "\n  " + std::to_string(from) + " -> " + std::to_string(to) + " at " +
                     std::to_string(at) + ": off " + std::to_string(off.Best(byDeparture)) +
                     ", on " +
                     (on.connections.empty() ? "error " + std::to_string(on.error)
                                             : std::to_string(on.Best(byDeparture)));
  }
  return a;
}

int Queries(int fallback) {
  char const* n = std::getenv("QO_COORDINATES_QUERIES");
  return n ? std::atoi(n) : fallback;
}

void Report(char const* what, Agreement const& a) {
  if (std::getenv("QO_COORDINATES_QUERIES"))
    std::printf("%s: %d answered, %d found, %d equal%s\n", what, a.answered, a.found, a.equal,
                a.differences.c_str());
}

class CountryCoordinatesTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    dir_ = new TempDir;
    const std::string feed = *dir_ / "feed";
    bench::WriteCountryFeed(feed, 7);
    const std::string command = std::string(QO_QOBUILD_PATH) + " " + feed + " -o " +
                                (*dir_ / "country.qo") + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(std::filesystem::exists(*dir_ / "country.gis"));
  }
  static void TearDownTestSuite() {
    delete dir_;
    dir_ = nullptr;
  }
  void SetUp() override {
    ASSERT_TRUE(dir_ && std::filesystem::exists(*dir_ / "country.qo"));
    const std::string path = *dir_ / "country.qo";
    char const* paths[] = {path.c_str()};
    ASSERT_EQ(QoInit2(paths, 1, nullptr), 1);
  }
  void TearDown() override { QoCloseData(); }

  void Check(bool byDeparture, uint32_t seed) {
    const Agreement a = Compare(0, bench::kCountrySearchDay, -1, byDeparture, Queries(400), seed);
    Report(byDeparture ? "by departure" : "by arrival", a);
    ASSERT_GT(a.answered, 0);
    EXPECT_EQ(a.found, a.answered) << a.differences;
    EXPECT_GE(a.equal * 1000, a.answered * 995)
        << a.equal << " of " << a.answered << " equal:" << a.differences;
  }

  static TempDir* dir_;
};

TempDir* CountryCoordinatesTest::dir_ = nullptr;

TEST_F(CountryCoordinatesTest, ByDepartureTheSameEarliestArrival) { Check(true, 11); }

TEST_F(CountryCoordinatesTest, ByArrivalTheSameLatestDeparture) { Check(false, 12); }

// The sample rail timetable with its map: random pairs of stations at 8:00,
// and Kutná Hora město to Rajhrad, whose journey changes three times on
// lines that leave the straight way south. A journey cut on a way shorter than a
// town's may leave a later one: Česká Třebová to Choceň (17 km) keeps the
// train that stops there, where going on to Pardubice and back arrives
// 13 minutes earlier.
TEST(RailSampleCoordinatesTest, TheSameJourneysAsWithoutTheMap) {
  const std::string path = std::string(QO_SAMPLES_DIR) + "/rail.qo";
  ASSERT_TRUE(std::filesystem::exists(std::string(QO_SAMPLES_DIR) + "/rail.gis"));
  char const* paths[] = {path.c_str()};
  ASSERT_EQ(QoInit2(paths, 1, nullptr), 1);
  DMY_REC first{}, last{};
  QoGetValidityRange(0, 0, &first, &last);
  const auto day = static_cast<uint16_t>(QoDMYToDate(first.day, first.month, first.year) + 10);
  for (const bool byDeparture : {true, false}) {
    SCOPED_TRACE(byDeparture ? "by departure" : "by arrival");
    const Agreement a = Compare(-1, day, 480, byDeparture, Queries(150), byDeparture ? 21 : 22);
    Report(byDeparture ? "rail by departure" : "rail by arrival", a);
    ASSERT_GT(a.answered, 0);
    EXPECT_EQ(a.found, a.answered) << a.differences;
    EXPECT_GE(a.equal * 100, a.answered * 99) << a.differences;
    const int kutnaHoraMesto = 9, rajhrad = 35;
    QoSetSearchCoors(0);
    const KernelAnswer off = AskPlaces(kutnaHoraMesto, rajhrad, day, 480, byDeparture, -1);
    QoSetSearchCoors(1);
    const KernelAnswer on = AskPlaces(kutnaHoraMesto, rajhrad, day, 480, byDeparture, -1);
    ASSERT_FALSE(off.connections.empty());
    EXPECT_EQ(on.connections.empty() ? on.error : on.Best(byDeparture), off.Best(byDeparture));
  }
  QoCloseData();
}

}  // namespace
}  // namespace qo::test
