#include "load/station_grid.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <cmath>
#include <random>
#include <vector>

namespace qo::test {
namespace {

using Points = std::vector<std::array<int32_t, 2>>;

struct Leg {
  int32_t x1, y1, x2, y2;
  double size;
};

double Root(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const double dx = static_cast<double>(x1) - x2;
  const double dy = static_cast<double>(y1) - y2;
  return std::sqrt(dx * dx + dy * dy);
}

// The rule by its definition: a station stays where the distances to the
// two ends of some leg add up to at most the leg's size.
std::vector<int16_t> Expected(Points const& points, std::vector<Leg> const& legs,
                              std::vector<int16_t> words) {
  for (size_t s = 0; s < points.size(); ++s) {
    auto const [x, y] = points[s];
    if (words[s] == 0 || x == 0) continue;
    bool inside = false;
    for (Leg const& l : legs) {
      const double toStart = Root(x, y, l.x1, l.y1);
      inside = inside || (toStart <= l.size && toStart + Root(x, y, l.x2, l.y2) <= l.size);
    }
    words[s] = inside ? 1 : 0;
  }
  return words;
}

std::vector<int16_t> Cleared(Points const& points, std::vector<Leg> const& legs,
                             std::vector<int16_t> words) {
  std::vector<Ellipse> ellipses;
  for (Leg const& l : legs) ellipses.emplace_back(l.x1, l.y1, l.x2, l.y2, l.size);
  std::vector<int16_t> const before = words;
  const bool cleared = StationGrid(points).ClearOutside(ellipses, words);
  EXPECT_EQ(cleared, words != before) << "whether it took a word away";
  return words;
}

// Random stations over a city-sized map, some without a point and some
// already without a word, and ellipses of one and two legs whose rims run
// through stations exactly (the size is the sum of a station's roots) and
// by a hair on either side, narrow ones, and one that holds the city.
TEST(StationGridTest, KeepsTheStationsTheRootsKeep) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int32_t> coordinate(-760000, -740000);
  for (int round = 0; round < 40; ++round) {
    Points points(400);
    std::vector<int16_t> words(points.size(), 1);
    for (size_t s = 0; s < points.size(); ++s) {
      points[s] = {coordinate(random), coordinate(random)};
      if (s % 37 == 0) points[s][0] = 0;
      if (s % 23 == 0) words[s] = 0;
    }
    auto const [x1, y1] = points[1];
    auto const [x2, y2] = points[2];
    auto const [rx, ry] = points[3 + static_cast<size_t>(round)];
    const double rim = Root(rx, ry, x1, y1) + Root(rx, ry, x2, y2);
    for (double size : {rim, std::nextafter(rim, 0.0), std::nextafter(rim, 1e300), rim * 0.6,
                        Root(x1, y1, x2, y2) + 50.0, 1e6}) {
      std::vector<Leg> legs{{x1, y1, x2, y2, size}};
      EXPECT_EQ(Cleared(points, legs, words), Expected(points, legs, words)) << size;
      auto const [x3, y3] = points[4];
      legs.push_back({x2, y2, x3, y3, Root(x2, y2, x3, y3) * 1.1});
      EXPECT_EQ(Cleared(points, legs, words), Expected(points, legs, words)) << size;
    }
  }
}

TEST(StationGridTest, MapsWithoutPointsOrAtTheEdgesOfTheRange) {
  std::vector<Leg> const legs{{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX, 1e10}};
  std::vector<int16_t> const words(4, 1);
  Points const none(4, {0, 0});
  EXPECT_EQ(Cleared(none, legs, words), words);
  Points const edges{
      {INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, {INT32_MIN, INT32_MAX}, {1, 0}};
  EXPECT_EQ(Cleared(edges, legs, words), Expected(edges, legs, words));
  EXPECT_EQ(Cleared(edges, {}, words), (std::vector<int16_t>{0, 0, 0, 0}));
}

}  // namespace
}  // namespace qo::test
