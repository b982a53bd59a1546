#pragma once
// Labels of the map: the stations of the shown connection (with the times
// at its ends) and the towns, placed beside their points so that they
// avoid the route and each other. Screen lengths are device pixels.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vemo {

struct MapPoint {
  int x = 0, y = 0;
  bool operator==(MapPoint const&) const = default;
};

// The quadrants around a point that the route occupies, as the screen
// shows them. A map's y grows northward, so "lower" has the smaller y.
namespace quadrant {
inline constexpr uint8_t kLowerRight = 1;  // x larger, y smaller
inline constexpr uint8_t kUpperRight = 2;  // x larger, y not smaller
inline constexpr uint8_t kUpperLeft = 4;   // x not larger, y not smaller
inline constexpr uint8_t kLowerLeft = 8;   // x not larger, y smaller
inline constexpr uint8_t kAll = 15;
}  // namespace quadrant

uint8_t QuadrantOf(MapPoint centre, MapPoint point);
// Where the route goes from a leg's first point (its next one or two
// points) and comes from into its last (the one or two before).
uint8_t GetStartQuadrants(std::span<const MapPoint> points);
uint8_t GetEndQuadrants(std::span<const MapPoint> points);

struct GisText {
  std::string text;                // UTF-8
  int x = 0, y = 0;                // the labelled point, map units
  int screen_x = 0, screen_y = 0;  // top left of the text as placed
  int width = 0, height = 0;
  uint32_t colour = 0;  // 0x00BBGGRR
  uint8_t quadrants = 0;
  // Stations 2, the connection's ends 3; towns 1 small, 2 medium, 3 large.
  int label_class = 2;
  bool visible = false;
};

// Measures a label's text in the font of its kind.
class ILabelMeasurer {
 public:
  virtual ~ILabelMeasurer() = default;
  virtual void Measure(std::string_view text, bool station, int* width, int* height) = 0;
};

// Places a measured label beside its screen point `p` inside [0, right]:
// below or above when the route leaves that side free, else in the first
// free side or quadrant where it fits, else below; sets screen_x, screen_y
// and visible.
void PlaceLabel(GisText& label, MapPoint p, int gap, int right);

// The scale (map units per metre of the device) below which a town label
// of that class is shown.
int TownLabelScaleLimit(int label_class);
// Which town sizes the kernel is asked for at a scale: 0x80 large, 0x100
// medium, 0x200 small; 0 none.
unsigned TownTypeMask(int scale);

// Measures, places and hides labels: a station label hides an earlier one
// it overlaps of a lower or equal class (or is hidden by a higher one);
// towns show only below their class's scale, never over a visible station
// label, and among themselves as the stations. `to_screen` gives a
// label's screen point.
template <typename ToScreen>
void LayoutLabels(std::vector<GisText>& stations, std::vector<GisText>& towns,
                  ILabelMeasurer& measurer, int gap, int right, int scale, ToScreen to_screen);

// Whether two placed labels overlap, each shrunk by 2 pixels on every side.
bool LabelsOverlap(GisText const& a, GisText const& b);
// Of two overlapping visible labels, hides the lower class (the earlier
// on equal class).
void HideOverlapped(GisText& earlier, GisText& later);

template <typename ToScreen>
void LayoutLabels(std::vector<GisText>& stations, std::vector<GisText>& towns,
                  ILabelMeasurer& measurer, int gap, int right, int scale, ToScreen to_screen) {
  for (size_t i = 0; i < stations.size(); ++i) {
    GisText& label = stations[i];
    measurer.Measure(label.text, true, &label.width, &label.height);
    PlaceLabel(label, to_screen(label), gap, right);
    if (!label.visible) continue;
    for (size_t j = 0; j < i; ++j)
      if (stations[j].visible && LabelsOverlap(stations[j], label))
        HideOverlapped(stations[j], label);
  }
  for (size_t i = 0; i < towns.size(); ++i) {
    GisText& label = towns[i];
    measurer.Measure(label.text, false, &label.width, &label.height);
    label.visible = false;
    if (scale >= TownLabelScaleLimit(label.label_class)) continue;
    PlaceLabel(label, to_screen(label), gap, right);
    if (!label.visible) continue;
    for (GisText const& station : stations)
      if (station.visible && LabelsOverlap(station, label)) {
        label.visible = false;
        break;
      }
    if (!label.visible) continue;
    for (size_t j = 0; j < i; ++j)
      if (towns[j].visible && LabelsOverlap(towns[j], label)) HideOverlapped(towns[j], label);
  }
}

}  // namespace vemo
