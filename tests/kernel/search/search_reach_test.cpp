// The times a ride can end at a station within a pass's reach: every time
// a train that runs on its day calls there, both ends of the reach
// included, each once and rising, forward and on the backward scale.
#include "search/search_reach.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "kernel/search/engine_test_support.h"
#include "search/search_limits.h"

namespace qo::test {
namespace {

constexpr uint16_t kDay = w::DayNumberOf(2025, 6, 11);

class SearchReachTest : public EngineTest {
 protected:
  // Into the end (station 1): trains a and b every day at 10:20, c on the
  // day searched at 23:50 into 0:10 of the next, d the next day at 12:00.
  void SetUp() override {
    EngineTest::SetUp();
    w::TimetableModel m = LineTimetable(1, 1, 2, 100);
    m.calendars = {{.days = {kDay}}, {.days = {static_cast<uint16_t>(kDay + 1)}}};
    auto trip = [](int from, int to, std::string number, int calendar) {
      return w::Train{.stops = {{.station = 0, .departure = from}, {.station = 1, .arrival = to}},
                      .number = std::move(number),
                      .calendar = calendar};
    };
    m.trains = {trip(600, 620, "a", -1), trip(600, 620, "b", -1), trip(1430, 1450, "c", 0),
                trip(700, 720, "d", 1)};
    ASSERT_EQ(Load({dir_.Write("ends.qo", m)}), 1);
    SetSearchDay(kDay);
  }

  std::vector<int32_t> Times(int64_t early, int64_t late, bool backward) {
    std::vector<int32_t> times{-7};  // what the call appends to stays
    EndTimesWithinReach(PassReach{early, late, 0}, backward, *TheLoaded().Set[0], 1, times);
    EXPECT_EQ(times.front(), -7);
    return {times.begin() + 1, times.end()};
  }
};

TEST_F(SearchReachTest, EveryRunningArrivalWithinTheReachOnceAndRising) {
  struct Case {
    int64_t early, late;
    std::vector<int32_t> minutes;  // of the day searched
  } const cases[] = {
      // Both ends included, across midnight; a and b arrive together.
      {620, 2060, {620, 1450, 2060}},
      {621, 2059, {1450}},
      // The day before: a and b alone (c and d do not run then).
      {-1440, 619, {-820}},
      // Three days: c on its one night, d on its one day.
      {0, 4319, {620, 1450, 2060, 2160, 3500}},
      // Nothing between the arrivals.
      {621, 1449, {}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::to_string(c.early) + ".." + std::to_string(c.late));
    EXPECT_EQ(Times(c.early, c.late, false), c.minutes);
    std::vector<int32_t> mirrored;
    for (int32_t minute : c.minutes) mirrored.push_back(kMirror - minute);
    std::sort(mirrored.begin(), mirrored.end());
    EXPECT_EQ(Times(c.early, c.late, true), mirrored);
  }
}

}  // namespace
}  // namespace qo::test
