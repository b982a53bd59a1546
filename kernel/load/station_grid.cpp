/*
 * Sorts a map's stations into grid cells once, then tells for each search which station words lie
 * outside every ellipse of a set. The constructor lays station numbers and points cell by cell
 * into two parallel arrays, and each cell keeps its slice of them with the disc about its own
 * stations. ClearOutside goes from coarse to fine, from the whole map's box to a cell's disc to
 * single points, and goes no deeper than it needs.
 */
#include "load/station_grid.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace qo {

// The slacks grow with size² and size⁴ because SideOf compares squared distances with the first
// and products of two squares with the second.
Ellipse::Ellipse(int32_t x1, int32_t y1, int32_t x2, int32_t y2, double size)
    : x1_(x1),
      y1_(y1),
      x2_(x2),
      y2_(y2),
      size_(size),
      size2_(size * size),
      slack2_(kSlack * size2_),
      slack4_(kSlack * size2_ * size2_) {}

StationGrid::StationGrid(std::vector<std::array<int32_t, 2>> const& points) {
  int64_t left = INT32_MAX, bottom = INT32_MAX, right = INT32_MIN, top = INT32_MIN;
  size_t count = 0;
  for (auto const& [x, y] : points) {
    if (x == 0) continue;
    left = std::min<int64_t>(left, x);
    right = std::max<int64_t>(right, x);
    bottom = std::min<int64_t>(bottom, y);
    top = std::max<int64_t>(top, y);
    ++count;
  }
  if (count == 0) return;
  box_ = {static_cast<int32_t>(left), static_cast<int32_t>(bottom), static_cast<int32_t>(right),
          static_cast<int32_t>(top)};
  // About four stations to a cell: a search then looks at the cells and
  // at the stations of those its ellipses' rims cross.
  const auto side =
      static_cast<int64_t>(std::max(1.0, std::round(std::sqrt(static_cast<double>(count) / 4))));
  auto cellOf = [&](int32_t x, int32_t y) {
    // The + 1 keeps the quotient below side at the far edge: with left 0, right 99 and side 5, x =
    // 99 gives 99 * 5 / 100 = 4. It also keeps the divisor above 0 when all points share one x.
    const int64_t cx = (x - left) * side / (right - left + 1);
    const int64_t cy = (y - bottom) * side / (top - bottom + 1);
    return static_cast<size_t>(cy * side + cx);
  };
  cells_.resize(static_cast<size_t>(side * side));
  for (Cell& c : cells_) c.Box = {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
  for (auto const& [x, y] : points) {
    if (x == 0) continue;
    Cell& c = cells_[cellOf(x, y)];
    // End only counts here; the next loop turns it into a write cursor, and the last pass leaves
    // it at the slice's true end.
    ++c.End;
    c.Box = {std::min(c.Box[0], x), std::min(c.Box[1], y), std::max(c.Box[2], x),
             std::max(c.Box[3], y)};
  }
  int32_t at = 0;
  for (Cell& c : cells_) {
    const auto [cl, cb, cr, ct] = c.Box;
    c.X = (static_cast<double>(cl) + cr) / 2;
    c.Y = (static_cast<double>(cb) + ct) / 2;
    const double width = static_cast<double>(cr) - cl;
    const double height = static_cast<double>(ct) - cb;
    c.Radius = std::sqrt(width * width + height * height) / 2;
    c.First = at;
    at += c.End;
    c.End = c.First;
  }
  stations_.resize(count);
  points_.resize(count);
  for (size_t s = 0; s < points.size(); ++s) {
    auto const [x, y] = points[s];
    if (x == 0) continue;
    Cell& c = cells_[cellOf(x, y)];
    stations_[static_cast<size_t>(c.End)] = static_cast<int32_t>(s);
    points_[static_cast<size_t>(c.End)] = points[s];
    ++c.End;
  }
  // A search looks only at cells that hold a station.
  std::erase_if(cells_, [](Cell const& c) { return c.First == c.End; });
}

namespace {

// An ellipse is convex: holding the corners, it holds the box.
bool HoldsBox(std::span<Ellipse const> ellipses, std::array<int32_t, 4> const& box) {
  const auto [left, bottom, right, top] = box;
  for (Ellipse const& e : ellipses)
    if (e.SideOf(left, bottom) == Ellipse::Side::Inside &&
        e.SideOf(left, top) == Ellipse::Side::Inside &&
        e.SideOf(right, bottom) == Ellipse::Side::Inside &&
        e.SideOf(right, top) == Ellipse::Side::Inside)
      return true;
  return false;
}

}  // namespace

bool StationGrid::ClearOutside(std::span<Ellipse const> ellipses,
                               std::vector<int16_t>& words) const {
  // A city's stations mostly all lie well inside.
  if (cells_.empty() || HoldsBox(ellipses, box_)) return false;
  bool cleared = false;
  for (Cell const& c : cells_) {
    bool inside = false, outside = true;
    for (Ellipse const& e : ellipses) {
      const Ellipse::Side side = e.SideOfDisc(c.X, c.Y, c.Radius);
      // One ellipse round the whole disc settles the cell, but outside needs every ellipse to
      // agree. Without ellipses outside stays true, and every station's word is cleared.
      inside = side == Ellipse::Side::Inside;
      if (inside) break;
      outside = outside && side == Ellipse::Side::Outside;
    }
    if (inside) continue;
    for (int32_t k = c.First; k < c.End; ++k) {
      const auto s = static_cast<size_t>(stations_[static_cast<size_t>(k)]);
      // Skipping words that are already 0 keeps the result true only for a real change.
      if (s >= words.size() || words[s] == 0) continue;
      if (outside) {
        words[s] = 0;
        cleared = true;
        continue;
      }
      auto const [x, y] = points_[static_cast<size_t>(k)];
      bool holds = false;
      for (Ellipse const& e : ellipses) holds = holds || e.Holds(x, y);
      if (!holds) {
        words[s] = 0;
        cleared = true;
      }
    }
  }
  return cleared;
}

}  // namespace qo
