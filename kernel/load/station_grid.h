#pragma once
// The stations of a map inside ellipses about the straight lines between
// points: the search by coordinates asks it of every station of a map for
// every search, so the stations are kept by square cells, made at load,
// and a cell that lies wholly inside or wholly outside is answered at once.
#include <array>
#include <cmath>
#include <cstdint>
#include <span>
#include <vector>

namespace qo {

// The points whose distances to two points add up to at most `size`.
// With a = d1², b = d2² and t = size² - a - b, d1 + d2 <= size exactly
// when t >= 0 and t² >= 4ab: decided on the squares where the sum is
// clearly off `size`. Near the rim, where rounding could tip it, the
// roots decide, so every point lies on the side sqrt(a) + sqrt(b) puts it.
class Ellipse {
 public:
  enum class Side { Inside, Outside, Rim };

  Ellipse() = default;  // holds nothing
  Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double size);

  bool Holds(int32_t x, int32_t y) const;
  // Inside or Outside only where no rounding can tip it.
  Side SideOf(double x, double y) const;
  // The side of every point within `radius` of (x, y), Rim when they may
  // lie on both.
  Side SideOfDisc(double x, double y, double radius) const;

 private:
  // Far above the rounding of the squares (about 1e-16 of them), far
  // below a metre of any distance on a map.
  static constexpr double kSlack = 1e-9;

  static double Square(double x1, double y1, double x2, double y2) {
    const double dx = x1 - x2;
    const double dy = y1 - y2;
    return dx * dx + dy * dy;
  }

  double x1_ = 0, y1_ = 0, x2_ = 0, y2_ = 0;
  double size_ = -1, size2_ = 0, slack2_ = 0, slack4_ = 0;
};

// Asked for every cell and for the stations of the cells a rim crosses in
// every search: defined here so that the grid's loop holds them inline.
inline Ellipse::Side Ellipse::SideOf(double x, double y) const {
  const double a = Square(x, y, x1_, y1_);
  const double b = Square(x, y, x2_, y2_);
  if (a > size2_ + slack2_ || b > size2_ + slack2_) return Side::Outside;
  const double t = size2_ - a - b;
  const double q = t * t - 4 * a * b;
  if (t > slack2_ && q > slack4_) return Side::Inside;
  if (t < -slack2_ || q < -slack4_) return Side::Outside;
  return Side::Rim;
}

inline bool Ellipse::Holds(int32_t x, int32_t y) const {
  const Side side = SideOf(x, y);
  if (side != Side::Rim) return side == Side::Inside;
  const double toStart = std::sqrt(Square(x, y, x1_, y1_));
  return toStart <= size_ && toStart + std::sqrt(Square(x, y, x2_, y2_)) <= size_;
}

inline Ellipse::Side Ellipse::SideOfDisc(double x, double y, double radius) const {
  // Within the disc the sum of the distances differs from the centre's by
  // at most twice the radius.
  const double sum = std::sqrt(Square(x, y, x1_, y1_)) + std::sqrt(Square(x, y, x2_, y2_));
  if (sum + 2 * radius < size_ * (1 - kSlack)) return Side::Inside;
  if (sum - 2 * radius > size_ * (1 + kSlack)) return Side::Outside;
  return Side::Rim;
}

// The stations of one timetable's map that have a point, by cell of a
// square grid over their extent, with each cell's bounding box and the
// disc about it.
class StationGrid {
 public:
  StationGrid() = default;
  // `points` per station, {0, 0} (any with x 0) for one without a point.
  explicit StationGrid(std::vector<std::array<int32_t, 2>> const& points);

  // Sets the word of every station with a point outside all the ellipses
  // to 0; the words (0 or 1) of those inside stay. True when it took a
  // word away.
  bool ClearOutside(std::span<Ellipse const> ellipses, std::vector<int16_t>& words) const;

 private:
  struct Cell {
    int32_t First = 0;  // into stations_
    int32_t End = 0;
    std::array<int32_t, 4> Box{};     // left, bottom, right, top
    double X = 0, Y = 0, Radius = 0;  // the box's centre and half its diagonal
  };
  std::vector<Cell> cells_;
  std::array<int32_t, 4> box_{};  // of every station with a point
  std::vector<int32_t> stations_;
  std::vector<std::array<int32_t, 2>> points_;  // as stations_
};

}  // namespace qo
