/*
 * Finds the quadrants a route takes up around a point, places a label clear of them and settles
 * which of two overlapping labels stays. PlaceLabel needs the label's width, height and quadrants
 * set beforehand, and LabelsOverlap needs the screen position it writes. The scale functions
 * decide which towns are asked for and labelled.
 */
#include "map_labels.h"

#include <algorithm>

namespace vemo {

// A point straight above or below counts as left, one level with the centre as upper; the centre
// itself gives kUpperLeft.
uint8_t QuadrantOf(MapPoint centre, MapPoint point) {
  // North is up: lower on the screen is a smaller y.
  bool right = point.x > centre.x, lower = point.y < centre.y;
  if (right) return lower ? quadrant::kLowerRight : quadrant::kUpperRight;
  return lower ? quadrant::kLowerLeft : quadrant::kUpperLeft;
}

// A leg of one point gives 0, which leaves all sides free for the label.
uint8_t GetStartQuadrants(std::span<const MapPoint> points) {
  uint8_t flags = 0;
  for (size_t i = 1; i < points.size() && i <= 2; ++i) flags |= QuadrantOf(points[0], points[i]);
  return flags;
}

uint8_t GetEndQuadrants(std::span<const MapPoint> points) {
  uint8_t flags = 0;
  size_t n = points.size();
  for (size_t i = 1; i < n && i <= 2; ++i) flags |= QuadrantOf(points[n - 1], points[n - 1 - i]);
  return flags;
}

// With w 40, h 10, gap 4, p (100, 50) and only kLowerRight taken, below is blocked and above is
// free, so the label goes to (80, 36).
void PlaceLabel(GisText& label, MapPoint p, int gap, int right) {
  int w = label.width, h = label.height;
  uint8_t taken = label.quadrants;
  bool centred = false;
  int x = 0, y = 0;
  auto free = [&](uint8_t flags) { return (taken & flags) == 0; };
  if (free(quadrant::kLowerRight | quadrant::kLowerLeft)) {
    x = p.x - w / 2, y = p.y + gap, centred = true;
  } else if (free(quadrant::kUpperRight | quadrant::kUpperLeft)) {
    x = p.x - w / 2, y = p.y - gap - h, centred = true;
  } else {
    // Each candidate that does not fit takes its quadrants out, so this
    // ends after at most six tries.
    for (;;) {
      if (free(quadrant::kLowerRight | quadrant::kUpperRight)) {
        x = p.x + gap + 1, y = p.y - h / 2;
        if (x + w + 1 <= right) break;
        taken |= quadrant::kLowerRight | quadrant::kUpperRight;
      } else if (free(quadrant::kUpperLeft | quadrant::kLowerLeft)) {
        x = p.x - w - gap - 1, y = p.y - h / 2;
        if (x >= 0) break;
        taken |= quadrant::kUpperLeft | quadrant::kLowerLeft;
      } else if (free(quadrant::kLowerRight)) {
        x = p.x + gap, y = p.y + gap;
        if (x + w <= right) break;
        taken |= quadrant::kLowerRight;
      } else if (free(quadrant::kUpperRight)) {
        x = p.x + gap, y = p.y - gap - h;
        if (x + w <= right) break;
        taken |= quadrant::kUpperRight;
      } else if (free(quadrant::kUpperLeft)) {
        x = p.x - gap - w, y = p.y - gap - h;
        if (x >= 0) break;
        taken |= quadrant::kUpperLeft;
      } else if (free(quadrant::kLowerLeft)) {
        x = p.x - gap - w, y = p.y + gap;
        if (x >= 0) break;
        taken |= quadrant::kLowerLeft;
      } else {
        x = p.x - w / 2, y = p.y + gap, centred = true;
        break;
      }
    }
  }
  // Only centred labels are pushed inside: with right 200, gap 4 and w 40, x -10 becomes 4. A
  // label of width 198 also gets 4, ends at 202 and is hidden.
  if (centred) x = std::max(gap, std::min(x, right - w - gap));
  label.screen_x = x;
  label.screen_y = y;
  label.visible = x >= 0 && x + w <= right;
}

int TownLabelScaleLimit(int label_class) {
  switch (label_class) {
    case 3:
      return 20'000'000;
    case 2:
      return 5'000'000;
    default:
      return 1'500'000;
  }
}

// The limits are exclusive and the bits add up: 2,000,000 gives 0x380, 4,000,000 gives 0x180 and
// 5,000,000 gives 0x80.
unsigned TownTypeMask(int scale) {
  unsigned mask = 0;
  if (scale < 100'000'000) mask |= 0x80;
  if (scale < 5'000'000) mask |= 0x100;
  if (scale < 3'000'000) mask |= 0x200;
  return mask;
}

// Labels may share up to 4 pixels: one spanning 0 to 50 and one starting at 46 both shrink to 48
// and don't overlap.
bool LabelsOverlap(GisText const& a, GisText const& b) {
  auto shrunk = [](GisText const& t, int* l, int* tp, int* r, int* bt) {
    *l = t.screen_x + 2, *tp = t.screen_y + 2;
    *r = t.screen_x + t.width - 2, *bt = t.screen_y + t.height - 2;
  };
  int al, at, ar, ab, bl, bt, br, bb;
  shrunk(a, &al, &at, &ar, &ab);
  shrunk(b, &bl, &bt, &br, &bb);
  return al < br && bl < ar && at < bb && bt < ab;
}

void HideOverlapped(GisText& earlier, GisText& later) {
  if (later.label_class < earlier.label_class)
    later.visible = false;
  else
    earlier.visible = false;
}

}  // namespace vemo
