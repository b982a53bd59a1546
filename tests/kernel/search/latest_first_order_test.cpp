// The look back from the ends takes its times latest first, each once: in
// the order and with the repeats a plain sort would give, whichever way
// the ordering takes for the count and the spread of the times and places.
#include "search/latest_first_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <random>
#include <vector>

#include "search/search_scratch.h"

namespace qo {
namespace {

using ReachTime = LabelPool::ReachTime;

TEST(LatestFirstOrderTest, OrdersAsASortAndDropsRepeats) {
  struct Case {
    const char* what;
    size_t count;
    int32_t lowTime, highTime;
    int32_t lowPlace, highPlace;
  };
  const Case cases[] = {
      {"a few, compared", 300, 0, 2000, 0, 700},
      {"a city's day, in two digits", 40000, 480, 2400, 0, 709},
      {"many repeats", 20000, 600, 610, 3, 9},
      {"all alike", 5000, 777, 777, 12, 12},
      {"times before midnight of the first day", 8000, -1440, 300, 0, 5000},
      {"a national network over days, in three digits", 60000, 0, 4320, 0, 150000},
      {"too wide for one number, compared", 3000, INT32_MIN / 2, INT32_MAX / 2, 0, 1 << 20},
      {"a number of all 32 bits", 5000, -32768, 32767, INT32_MAX - 65535, INT32_MAX},
      {"one time more than 32 bits hold, compared", 5000, -32768, 32768, INT32_MIN,
       INT32_MIN + 65535},
  };
  std::mt19937 random(26);
  for (Case const& c : cases) {
    SCOPED_TRACE(c.what);
    std::uniform_int_distribution<int32_t> time(c.lowTime, c.highTime);
    std::uniform_int_distribution<int32_t> place(c.lowPlace, c.highPlace);
    std::vector<ReachTime> expected;
    MappedArray<ReachTime> times, spare;
    for (int round = 0; round < 2; ++round) {
      // The second round reuses both arrays, as the look does ride after ride.
      times.clear();
      spare.push_back({-5, -5});
      expected.clear();
      for (size_t i = 0; i < c.count; ++i) {
        const ReachTime t{time(random), place(random)};
        times.push_back(t);
        expected.push_back(t);
      }
      // The extremes themselves, so that the whole spread is used.
      for (ReachTime t : {ReachTime{c.lowTime, c.lowPlace}, ReachTime{c.highTime, c.highPlace}}) {
        times.push_back(t);
        expected.push_back(t);
      }
      std::sort(expected.begin(), expected.end(), std::greater<>());
      expected.erase(std::unique(expected.begin(), expected.end()), expected.end());
      OrderLatestFirst(times, spare);
      ASSERT_EQ(std::vector<ReachTime>(times.begin(), times.end()), expected);
    }
  }
}

}  // namespace
}  // namespace qo
