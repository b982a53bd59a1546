// Requests a careless or hostile caller may make through the exports, with
// the real engine behind them: every key and index is checked where it
// enters, so that nothing out of range reaches the engine's arrays (the
// sanitizers of the test build watch every write).
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "Qo.h"
#include "frame/error_codes.h"
#include "kernel/load/loading_test_support.h"

namespace qo::test {
namespace {

class HostileRequestTest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    w::TimetableModel m = SmallModel(1, 1, 0, 6);
    m.trains = {{.stops = {Dep(0, 480), Pass(1, 500, 501), Arr(2, 530)}}};
    ASSERT_EQ(Load({dir_.Write("a.qo", m)}), 1);
    QoError();
  }

  // A search from station 0 to station 2 through the via entries given,
  // on 10 March 2025 at 7:00; the kernel's error (0: connections found).
  static int Search(std::vector<int> viaItems, std::vector<int> viaLists,
                    std::vector<int> viaTimetables, int day = 10, int month = 3, int year = 2025,
                    int const* fromMinutes = nullptr) {
    int const from = 0, to = 2, list = -1, timetable = 0;
    int count = -1;
    unsigned char* buffer = nullptr;
    int found = QoConnectionExt2(&from, &list, &timetable, fromMinutes, 1, &to, &list, &timetable,
                                 nullptr, 1, viaItems.data(), viaLists.data(), viaTimetables.data(),
                                 static_cast<int>(viaItems.size()), nullptr, nullptr, nullptr, 0,
                                 420, day, month, year, 1, 1, nullptr, &count, &buffer);
    EXPECT_EQ(count, found);
    return found > 0 ? 0 : QoError();
  }
};

TEST_F(HostileRequestTest, EveryPassThroughKeyOutOfRangeIsRefused) {
  const int newPoint = static_cast<int>(0x80000000u);
  // Station 1 as a via point is found; the same as a negated key is no key.
  EXPECT_EQ(Search({1}, {-1}, {newPoint}), 0);
  for (int key : {0, -1, -6, -65536, INT_MIN}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(Search({key}, {-3}, {newPoint}), ErrStationIndex);
    int const* stations = nullptr;
    EXPECT_EQ(QoObjectStations(0, -3, key, nullptr, nullptr, &stations, nullptr), 0);
    EXPECT_EQ(QoError(), ErrStationIndex);
  }
}

TEST_F(HostileRequestTest, AccessMinutesOutsideADayAreRefused) {
  for (int minutes : {-1, 1441, INT_MAX, INT_MIN}) {
    SCOPED_TRACE(minutes);
    EXPECT_EQ(Search({}, {}, {}, 10, 3, 2025, &minutes), ErrParameters);
  }
  // A whole day's walk is the most taken.
  int const day = 1440;
  EXPECT_NE(Search({}, {}, {}, 10, 3, 2025, &day), ErrParameters);
  int const none = 0;
  EXPECT_EQ(Search({}, {}, {}, 10, 3, 2025, &none), 0);
}

// The loader checks each stop's minute, not that a train's times go on: a
// file whose midnight marks sit on the wrong stops runs a train back a day
// every two stops, 24 stops back in all. A ride on it ends before its times
// leave the range the search keeps them in.
TEST_F(HostileRequestTest, ATrainRunningBackInTimeEndsItsRide) {
  constexpr int kStops = 48;
  w::TimetableModel m = SmallModel(2, 1, 0, kStops);
  w::Train train;
  // Minutes 0 and 800 of each day in turn: the midnight mark is stored on
  // every stop at 0 after the first.
  for (int k = 0; k < kStops; ++k) {
    const auto station = static_cast<uint16_t>(k);
    const int minute = k / 2 * 1440 + k % 2 * 800;
    train.stops.push_back(k == 0            ? Dep(station, minute)
                          : k + 1 == kStops ? Arr(station, minute)
                                            : Pass(station, minute, minute));
  }
  m.trains = {train};
  w::WrittenFile f = w::WriteTimetable(m);
  const size_t words = f.ArrayOffset("TrainStops/words") + 8;
  // Each stop's minute's high byte: the mark moves from the stops at 0 to
  // those at 800 (0x320).
  for (int k = 1; k < kStops; ++k) {
    const size_t high = words + 4 * static_cast<size_t>(k) + 1;
    ASSERT_EQ(f.bytes[high], k % 2 ? 0x03 : 0x20) << k;
    f.bytes = w::PatchU8(f, high, k % 2 ? 0x23 : 0x00);
  }
  Clear();
  ASSERT_EQ(Load({dir_.Save("back.qo", f.bytes)}), 1);
  int const from = 0, to = kStops - 1, list = -1, timetable = 0;
  int count = -1;
  unsigned char* buffer = nullptr;
  const int found = QoConnectionExt2(&from, &list, &timetable, nullptr, 1, &to, &list, &timetable,
                                     nullptr, 1, nullptr, nullptr, nullptr, 0, nullptr, nullptr,
                                     nullptr, 0, 0, 10, 3, 2025, 1, 1, nullptr, &count, &buffer);
  EXPECT_EQ(found, 0);
  EXPECT_EQ(count, 0);
}

TEST_F(HostileRequestTest, NoParameterRecordIsRefused) {
  EXPECT_EQ(QoSetConnectionParms(nullptr), ErrSearchParmsOutOfRange);
  EXPECT_EQ(QoError(), ErrSearchParmsOutOfRange);
}

}  // namespace
}  // namespace qo::test
