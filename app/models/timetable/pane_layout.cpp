/*
 * Divides a pane among three lists and two bars by proportion, and supplies the starting split and
 * the names of its profile values.
 */
#include "pane_layout.h"

#include <algorithm>

namespace vemo {

PaneRects LayOutPane(int width, int height, int ratio_h, int ratio_v, int h, int v) {
  // The bar's thickness comes off first: width 1010, v 10 and ratio 2500 give 250, so the bar
  // spans 250 to 260.
  int c = std::max(width - v, 0) * ratio_v / 10000;
  int d = std::max(height - h, 0) * ratio_h / 10000;
  PaneRects rects;
  rects.source = {0, 0, c, d};
  rects.route = {c + v, 0, width, d};
  rects.remarks = {0, d + h, width, height};
  rects.bar_h = {0, d, width, d + h};
  rects.bar_v = {c, 0, c + v, d};
  return rects;
}

namespace {

// Characters, not bytes: the title strings hold Czech letters.
size_t Characters(std::string const& text) {
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

int DefaultSplitV(std::string const& source_spec, std::string const& route_spec) {
  size_t source = Characters(source_spec), total = source + Characters(route_spec);
  // Two empty specs would divide by zero; the bar then starts in the middle.
  if (total == 0) return 5000;
  return static_cast<int>(10000 * source / total);
}

std::string PaneValueName(std::string const& name, int kind, int area) {
  return name + "_" + std::to_string(kind) + "_" + std::to_string(area);
}

}  // namespace vemo
