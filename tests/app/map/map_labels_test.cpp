// Labels and the printed map's place on its page, on their own: where a
// label goes beside its point, which of two overlapping labels stays, and
// when town labels show.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "models/map/map_labels.h"
#include "models/map/map_view_model.h"

namespace vemo {
namespace {

// Every character 6 pixels wide, every line 10 high.
class FixedMeasurer : public ILabelMeasurer {
 public:
  void Measure(std::string_view text, bool, int* width, int* height) override {
    *width = static_cast<int>(text.size()) * 6;
    *height = 10;
  }
};

using namespace quadrant;

TEST(MapLabelsTest, QuadrantsOfALegEnds) {
  // Right (south, then north: down, then up) from the first point; into
  // the last from the upper and the lower left.
  std::vector<MapPoint> leg = {{0, 0}, {10, -10}, {20, 10}, {30, 5}};
  EXPECT_EQ(GetStartQuadrants(leg), kLowerRight | kUpperRight);
  EXPECT_EQ(GetEndQuadrants(leg), kUpperLeft | kLowerLeft);
  // A two-point leg looks at its one other point; equal coordinates count
  // as not larger.
  std::vector<MapPoint> two = {{5, 5}, {5, 5}};
  EXPECT_EQ(GetStartQuadrants(two), kUpperLeft);
  EXPECT_EQ(GetEndQuadrants(std::vector<MapPoint>{{0, 0}}), 0);
}

TEST(MapLabelsTest, PlacesALabelWhereTheRouteLeavesRoom) {
  // A label 60 x 10 at (100, 100), gap 8, in a window 300 wide.
  struct Case {
    const char* what;
    uint8_t taken;
    MapPoint point;
    int x, y;
    bool visible;
  } cases[] = {
      {"route above only: centred below", kUpperLeft | kUpperRight, {100, 100}, 70, 108, true},
      {"route below only: centred above", kLowerLeft, {100, 100}, 70, 82, true},
      {"route above and below: right", kUpperLeft | kLowerLeft, {100, 100}, 109, 95, true},
      {"route right: left", kUpperRight | kLowerRight, {280, 100}, 211, 95, true},
      {"does not fit right: upper left", kUpperRight | kLowerLeft, {280, 100}, 212, 82, true},
      {"does not fit right: lower left", kUpperLeft | kLowerRight, {280, 100}, 212, 108, true},
      {"left side taken, lower right free",
       kUpperLeft | kLowerLeft | kUpperRight,
       {100, 100},
       108,
       108,
       true},
      {"all taken: centred below", kAll, {100, 100}, 70, 108, true},
      {"centred label pushed inside", kUpperLeft, {10, 100}, 8, 108, true},
  };
  for (Case const& c : cases) {
    GisText label;
    label.width = 60, label.height = 10, label.quadrants = c.taken;
    PlaceLabel(label, c.point, 8, 300);
    EXPECT_EQ(label.screen_x, c.x) << c.what;
    EXPECT_EQ(label.screen_y, c.y) << c.what;
    EXPECT_EQ(label.visible, c.visible) << c.what;
  }
  // Wider than the window: hidden.
  GisText wide;
  wide.width = 400, wide.height = 10;
  PlaceLabel(wide, {100, 100}, 8, 300);
  EXPECT_FALSE(wide.visible);
}

GisText Label(std::string text, int x, int y, int label_class) {
  GisText label;
  label.text = std::move(text);
  label.x = x, label.y = y;
  label.label_class = label_class;
  label.quadrants = kUpperLeft | kUpperRight;  // placed centred below
  return label;
}

std::vector<bool> Shown(std::vector<GisText> const& labels) {
  std::vector<bool> shown;
  for (GisText const& label : labels) shown.push_back(label.visible);
  return shown;
}

TEST(MapLabelsTest, OverlappingLabelsKeepTheHigherClassThenTheLater) {
  FixedMeasurer measurer;
  auto screen = [](GisText const& label) { return MapPoint{label.x, label.y}; };
  std::vector<GisText> towns;
  // Equal class: the earlier one goes; a higher class stays whatever the
  // order; labels apart both stay.
  std::vector<GisText> stations = {Label("Alpha", 100, 100, 2), Label("Bravo", 105, 100, 2),
                                   Label("End", 103, 102, 3), Label("Far", 250, 200, 2)};
  LayoutLabels(stations, towns, measurer, 8, 400, 100000, screen);
  EXPECT_EQ(Shown(stations), (std::vector<bool>{false, false, true, true}));

  // A town never covers a visible station label, and shows only below its
  // class's scale.
  stations = {Label("Alpha", 100, 100, 2)};
  towns = {Label("Over", 102, 100, 3), Label("Big", 300, 100, 3), Label("Small", 300, 200, 1)};
  LayoutLabels(stations, towns, measurer, 8, 400, 1'000'000, screen);
  EXPECT_EQ(Shown(towns), (std::vector<bool>{false, true, true}));
  LayoutLabels(stations, towns, measurer, 8, 400, 1'500'000, screen);
  EXPECT_EQ(Shown(towns), (std::vector<bool>{false, true, false}));
  LayoutLabels(stations, towns, measurer, 8, 400, 20'000'000, screen);
  EXPECT_EQ(Shown(towns), (std::vector<bool>{false, false, false}));
}

TEST(MapLabelsTest, TownSizesFetchedByScale) {
  EXPECT_EQ(TownTypeMask(100'000'000), 0u);
  EXPECT_EQ(TownTypeMask(99'999'999), 0x80u);
  EXPECT_EQ(TownTypeMask(4'999'999), 0x180u);
  EXPECT_EQ(TownTypeMask(2'999'999), 0x380u);
}

TEST(MapLabelsTest, PrintedMapGoesOnAPageOfItsOwnWithoutRoom) {
  // An A4 page inside its margins (2670 tenths of a mm high), a header of
  // 150 and a footer of 100, scale 1.
  struct Case {
    double body_end;
    bool next_page;
    double top, bottom;
  } cases[] = {
      {400, false, 450, 2470},
      {2220, false, 2270, 2470},  // 20 mm left: still this page
      {2300, true, 200, 2470},    // less: the next page, after the header
      {2700, true, 200, 2470},    // the body ran past the room: never a negative map
  };
  for (Case const& c : cases) {
    MapPrintPlace place = PlaceMapOnPage(c.body_end, 150, 100, 2670, 1.0);
    EXPECT_EQ(place.next_page, c.next_page) << c.body_end;
    EXPECT_DOUBLE_EQ(place.top, c.top) << c.body_end;
    EXPECT_DOUBLE_EQ(place.bottom, c.bottom) << c.body_end;
    EXPECT_GE(place.bottom - place.top, 200) << c.body_end;
  }
}

TEST(MapLabelsTest, LayerStyleLimitsAndCulling) {
  LayerStyle style;
  style.has_min_scale = true, style.min_scale = 10000;
  style.has_max_scale = true, style.max_scale = 500000;
  EXPECT_FALSE(LayerShownAtScale(style, 9999));
  EXPECT_TRUE(LayerShownAtScale(style, 10000));
  EXPECT_FALSE(LayerShownAtScale(style, 500001));
  EXPECT_DOUBLE_EQ(FontScale(style, 25000), 1);
  style.reference_scale = 1;
  EXPECT_DOUBLE_EQ(FontScale(style, 25000), 2);
  style.reference_scale = 200000;
  EXPECT_DOUBLE_EQ(FontScale(style, 50000), 2);

  MapRect visible{0, 100, 0, 100};
  std::vector<GISVERTEX_REC> around = {{-50, -50}, {150, -50}, {150, 150}, {-50, 150}};
  std::vector<GISVERTEX_REC> aside = {{150, 0}, {200, 0}, {200, 50}};
  EXPECT_TRUE(AreaReaches(around, visible));
  EXPECT_FALSE(AreaReaches(aside, visible));
  EXPECT_FALSE(LineTouches(around, visible));  // passes round it: no point inside
  EXPECT_TRUE(LineTouches(std::vector<GISVERTEX_REC>{{500, 500}, {50, 50}}, visible));
}

}  // namespace
}  // namespace vemo
