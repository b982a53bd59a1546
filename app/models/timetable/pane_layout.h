#pragma once
// Where the three lists of a timetable window's pane and its two splitter
// bars go: the source list top left, the route list top right, the remarks
// list along the bottom; the bars' positions are shares of the pane in
// 1/10000, so that the pane keeps its proportions when it is resized.
#include <string>

namespace vemo {

struct PaneRect {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(PaneRect const&) const = default;
};

struct PaneRects {
  PaneRect source, route, remarks, bar_h, bar_v;
};

// `ratio_h` places the bar under the upper lists, `ratio_v` the bar
// between them; `h` and `v` are the bars' thicknesses.
PaneRects LayOutPane(int width, int height, int ratio_h, int ratio_v, int h, int v);

// The vertical ratio a pane starts with: the share of the source list's
// column titles in both title strings' length.
int DefaultSplitV(std::string const& source_spec, std::string const& route_spec);

// A profile value of the pane for a kind and area of timetable,
// "SplitH_1_0".
std::string PaneValueName(std::string const& name, int kind, int area);

}  // namespace vemo
