// The shown connection on maps that qobuild writes: each leg's points from
// its own timetable's table when two timetables share a map, the station
// labels, the transform with its zoom and scroll limits, the tooltip's
// stops and texts, the messages instead of a map, and the Plzeň feed as
// users import it.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "doc/conn.h"
#include "doc/conn_doc.h"
#include "map/map_fixture.h"
#include "models/map/map_view_model.h"
#include "shell/profile.h"
#include "shell/string_table.h"
#include "shell/text_formats.h"
#include "base/bound_kernel.h"
#include "fixtures/doc_results.h"

namespace vemo {
namespace {

using test::MappedDocBed;

class FixedMeasurer : public ILabelMeasurer {
 public:
  void Measure(std::string_view text, bool, int* width, int* height) override {
    *width = static_cast<int>(text.size()) * 6;
    *height = 10;
  }
};

class MapViewModelTest : public test::MappedDocBed {
 protected:
  void SetUp() override {
    MappedDocBed::SetUp();
    MakeModel();
  }
  void TearDown() override {
    model_.reset();
    MappedDocBed::TearDown();
  }
  void MakeModel() {
    model_ = std::make_unique<MapViewModel>(MapViewModel::Services{
        &kernel_, &gis_, [](int, int type) { return type == 0 ? 0x0000FFu : 0x00FF00u; }, 'C'});
  }

  std::vector<std::string> LabelTexts() const {
    std::vector<std::string> texts;
    for (GisText const& label : model_->station_labels()) texts.push_back(label.text);
    return texts;
  }

  std::unique_ptr<MapViewModel> model_;
};

std::vector<MapPoint> Points(MapLeg const& leg) { return leg.points; }

TEST_F(MapViewModelTest, LegsOfTwoTimetablesOnOneMapTakeTheirOwnPoints) {
  ASSERT_NO_FATAL_FAILURE(Search(city_, "Castle Street", rail_, "Dover Priory", 7 * 60 + 25));
  ASSERT_TRUE(model_->SetConnection(doc_.get(), 0));
  ASSERT_EQ(model_->map_count(), 1);
  ASSERT_EQ(model_->legs().size(), 3u);
  // The tram's stops are the city's: in the rail table the same positions
  // are Ashford, Bexley and Carlton.
  EXPECT_EQ(Points(model_->legs()[0]),
            (std::vector<MapPoint>{{-6000, 3000}, {-3000, 1500}, {-300, 100}}));
  EXPECT_EQ(Points(model_->legs()[1]), (std::vector<MapPoint>{{0, 0}, {12000, -3000}, {30000, 0}}));
  EXPECT_EQ(Points(model_->legs()[2]), (std::vector<MapPoint>{{30500, 500}, {50000, 8000}}));
  // Colours by train type; the river of both maps is one layer.
  EXPECT_EQ(model_->legs()[2].colour, 0x00FF00u);
  EXPECT_EQ(model_->layers1().size(), 1u);
  EXPECT_EQ(model_->layers2().size(), 1u);
  // Every end labelled (the changes are between different stations), the
  // connection's ends with their times.
  EXPECT_EQ(LabelTexts(),
            (std::vector<std::string>{"Castle Street odj. 7:50", "Ashford Station", "Ashford",
                                      "Carlton", "Carlton North", "Dover Priory příj. 9:20"}));
  EXPECT_EQ(model_->station_labels()[0].label_class, 3);
  EXPECT_EQ(model_->station_labels()[1].label_class, 2);
  EXPECT_EQ(model_->MessageText(), "");
  // Selecting the same connection again does nothing.
  EXPECT_FALSE(model_->SetConnection(doc_.get(), 0));
}

TEST_F(MapViewModelTest, ConnectionFoundByItsIdWhenTheListsDrift) {
  ASSERT_NO_FATAL_FAILURE(Search(rail_, "Ashford", rail_, "Carlton", 7 * 60 + 55));
  ASSERT_GE(doc_->connections().size(), 2u);
  // The window's list in another order than the kernel's, as after a merge
  // of later connections.
  test::DocResults::Swap(*doc_, 0, 1);
  int departure = doc_->connections()[0]->legs.front().leg.departure;
  ASSERT_TRUE(model_->SetConnection(doc_.get(), 0));
  ASSERT_FALSE(model_->station_labels().empty());
  EXPECT_EQ(model_->station_labels()[0].text, "Ashford odj. " + FormatTimeOfDay(departure));
}

TEST_F(MapViewModelTest, ChangeOnTheSpotIsLabelledOnce) {
  ASSERT_NO_FATAL_FAILURE(Search(rail_, "Ashford", rail_, "Elmstead", 7 * 60 + 55));
  ASSERT_TRUE(model_->SetConnection(doc_.get(), 0));
  ASSERT_EQ(model_->legs().size(), 2u);
  EXPECT_EQ(LabelTexts(),
            (std::vector<std::string>{"Ashford odj. 8:00", "Bexley", "Elmstead příj. 8:40"}));
  // Bexley's label avoids both legs: the one arriving from the left and the
  // one leaving downward.
  EXPECT_EQ(model_->station_labels()[1].quadrants, GetStartQuadrants(model_->legs()[1].points) |
                                                       GetEndQuadrants(model_->legs()[0].points));
  // English print labels, then Czech again for the screen.
  model_->BuildStationLabels(1);
  EXPECT_EQ(LabelTexts().front(), "Ashford dep. 8:00");
  EXPECT_EQ(LabelTexts().back(), "Elmstead arr. 8:40");
}

TEST_F(MapViewModelTest, TransformZoomAndScroll) {
  ASSERT_NO_FATAL_FAILURE(Search(city_, "Castle Street", rail_, "Dover Priory", 7 * 60 + 25));
  ASSERT_TRUE(model_->SetConnection(doc_.get(), 0));
  DeviceMetrics screen = DeviceMetrics::Of(0, 0, 96);
  EXPECT_EQ(screen.pixels_per_metre, 3779);
  model_->ComputeView(400, 300, screen);
  ASSERT_TRUE(model_->geometry_ready());
  // The route's box (-6000..50000 by -3000..8000) with a tenth to spare
  // fills the width; every stop is inside the window.
  EXPECT_DOUBLE_EQ(model_->pixels_per_unit(), 400 / (56000 * 1.1));
  EXPECT_EQ(model_->scale(), static_cast<int>(3779 / model_->pixels_per_unit()));
  for (MapLeg const& leg : model_->legs())
    for (MapPoint p : leg.points) {
      MapPoint s = model_->ToScreen(p);
      EXPECT_TRUE(s.x >= 0 && s.x <= 400 && s.y >= 0 && s.y <= 300) << s.x << "," << s.y;
    }
  // North is up: Elmstead (north of the route) above Hillside (south of
  // it), west on the left.
  MapPoint elmstead = model_->ToScreen({14000, 10000}),
           hillside = model_->ToScreen({20000, -10000});
  EXPECT_LT(elmstead.y, hillside.y);
  EXPECT_LT(model_->ToScreen({-6000, 3000}).x, model_->ToScreen({50000, 8000}).x);
  // Centred across; upright the window shows more than the map, which it
  // then shows in its middle.
  MapRect const& visible = model_->visible();
  MapRect const& extent = model_->extent();
  EXPECT_NEAR(model_->ToScreen({22000, 2500}).x, 200, 1);
  EXPECT_NEAR(visible.min_y + visible.max_y, extent.min_y + extent.max_y,
              2 / model_->pixels_per_unit());

  // In until one metre of the screen shows no more than 5000 units.
  int steps = 0;
  while (model_->Zoom(-1)) ASSERT_LT(++steps, 200);
  EXPECT_LE(model_->scale(), 5000);
  EXPECT_GT(steps, 10);
  // Out until the window shows the whole map on both axes.
  steps = 0;
  while (model_->Zoom(+1)) ASSERT_LT(++steps, 400);
  EXPECT_GE(visible.max_x - visible.min_x, extent.max_x - extent.min_x);
  EXPECT_GE(visible.max_y - visible.min_y, extent.max_y - extent.min_y);

  // Scrolling stays inside the map's extent; the vertical bar starts at
  // its northern edge.
  model_->ResetView();
  model_->ComputeView(400, 300, screen);
  model_->Zoom(-5);
  model_->Scroll(false, ScrollCode::kTop, 0);
  EXPECT_NEAR(visible.min_x, extent.min_x, 200);
  int left = visible.min_x;
  model_->Scroll(false, ScrollCode::kLineUp, 0);
  EXPECT_NEAR(visible.min_x, left, 200);
  model_->Scroll(false, ScrollCode::kBottom, 0);
  EXPECT_NEAR(visible.max_x, extent.max_x, 200);
  model_->Scroll(true, ScrollCode::kTop, 0);
  EXPECT_NEAR(visible.max_y, extent.max_y, 200);
  EXPECT_NEAR(model_->ScrollBar(true).position, 0, 200);
  int north = visible.max_y;
  model_->Scroll(true, ScrollCode::kPageDown, 0);
  EXPECT_LT(visible.max_y, north) << "down the bar is south";
  EXPECT_GT(model_->ScrollBar(true).position, 0);
  model_->Scroll(true, ScrollCode::kBottom, 0);
  EXPECT_NEAR(visible.min_y, extent.min_y, 200);
  ScrollBarState bar = model_->ScrollBar(true);
  EXPECT_EQ(bar.range, extent.max_y - extent.min_y);
  EXPECT_NEAR(bar.position + bar.page, bar.range, 2);

  // A drag moves the map with the mouse: right and down show more of the
  // west and the north.
  model_->ResetView();
  model_->ComputeView(400, 300, screen);
  model_->Zoom(-8);
  MapRect before = visible;
  model_->Pan(-40, -30);
  EXPECT_NEAR(visible.min_x - before.min_x, -40 / model_->pixels_per_unit(), 2);
  EXPECT_NEAR(visible.max_y - before.max_y, 30 / model_->pixels_per_unit(), 2);
}

// Dragged, scrolled or zoomed off the map, the view comes back to within
// 1000 units of its edge.
TEST_F(MapViewModelTest, TheViewStaysOnTheMap) {
  ASSERT_NO_FATAL_FAILURE(Search(city_, "Castle Street", rail_, "Dover Priory", 7 * 60 + 25));
  ASSERT_TRUE(model_->SetConnection(doc_.get(), 0));
  DeviceMetrics screen = DeviceMetrics::Of(0, 0, 96);
  model_->ComputeView(400, 300, screen);
  model_->Zoom(-8);
  MapRect const& visible = model_->visible();
  MapRect const& extent = model_->extent();
  for (auto drag :
       {std::pair{4000, 0}, std::pair{-4000, 0}, std::pair{0, 4000}, std::pair{0, -4000}}) {
    model_->Pan(drag.first, drag.second);
    // 1000 units, and the pixel the window's edges fall on.
    int reach = 1000 + 2 * static_cast<int>(1 / model_->pixels_per_unit() + 1);
    EXPECT_GE(visible.min_x, extent.min_x - reach) << drag.first << "," << drag.second;
    EXPECT_LE(visible.max_x, extent.max_x + reach) << drag.first << "," << drag.second;
    EXPECT_GE(visible.min_y, extent.min_y - reach) << drag.first << "," << drag.second;
    EXPECT_LE(visible.max_y, extent.max_y + reach) << drag.first << "," << drag.second;
  }
  // The pull stays: more computations move nothing.
  MapRect settled = visible;
  model_->ComputeView(400, 300, screen);
  EXPECT_EQ(visible, settled);
}

TEST_F(MapViewModelTest, TooltipStopsAndTexts) {
  ASSERT_NO_FATAL_FAILURE(Search(city_, "Castle Street", rail_, "Dover Priory", 7 * 60 + 25));
  ASSERT_TRUE(model_->SetConnection(doc_.get(), 0));
  EXPECT_EQ(model_->Step(std::nullopt, TooltipStepKind::kNext), std::nullopt)
      << "nothing before the view is computed";
  model_->ComputeView(400, 300, DeviceMetrics::Of(0, 0, 96));

  MapPoint first = model_->StopScreen({0, 0});
  EXPECT_EQ(model_->NearestStop({first.x + 3, first.y + 4}), (RouteStop{0, 0}));
  EXPECT_EQ(model_->NearestStop({first.x, first.y + 150}), std::nullopt);

  using K = TooltipStepKind;
  struct Case {
    std::optional<RouteStop> from;
    K kind;
    std::optional<RouteStop> to;
  } cases[] = {
      {std::nullopt, K::kNext, RouteStop{0, 0}},  // nothing shown: the start
      {std::nullopt, K::kEnd, RouteStop{2, 1}},
      {RouteStop{0, 2}, K::kNext, RouteStop{1, 0}},
      {RouteStop{1, 0}, K::kPrevious, RouteStop{0, 2}},
      {RouteStop{0, 0}, K::kPrevious, std::nullopt},
      {RouteStop{2, 1}, K::kNext, std::nullopt},
      {RouteStop{0, 1}, K::kNextLeg, RouteStop{1, 0}},
      {RouteStop{2, 1}, K::kNextLeg, RouteStop{2, 0}},  // on the last leg: its first stop
      {RouteStop{0, 2}, K::kPreviousLeg, RouteStop{0, 0}},
  };
  for (Case const& c : cases) EXPECT_EQ(model_->Step(c.from, c.kind), c.to);

  EXPECT_EQ(model_->TooltipText({0, 0}), "Castle Street 7:50\nTram 1  (1/3)");
  EXPECT_EQ(model_->TooltipText({1, 1}), "Bexley 8:15 8:16\nOs 1001  (2/3)");
}

TEST_F(MapViewModelTest, TownsInTheWindow) {
  ASSERT_NO_FATAL_FAILURE(Search(rail_, "Ashford", rail_, "Carlton", 7 * 60 + 55));
  ASSERT_TRUE(model_->SetConnection(doc_.get(), 0));
  model_->ComputeView(400, 400, DeviceMetrics::Of(0, 0, 96));
  FixedMeasurer measurer;
  model_->LayoutLabels(measurer);
  ASSERT_EQ(model_->town_labels().size(), 1u);
  EXPECT_EQ(model_->town_labels()[0].text, "Hillside");
  EXPECT_EQ(model_->town_labels()[0].colour, 0x808080u);
  EXPECT_TRUE(model_->town_labels()[0].visible);
  // Zoomed in on the route, Hillside is off the window.
  while (model_->Zoom(-1)) {
  }
  EXPECT_TRUE(model_->town_labels().empty());
}

// A kept connection and one off the maps show a message; the connection
// window offers no map for them.
TEST_F(MapViewModelTest, MessagesInsteadOfAMap) {
  ASSERT_NO_FATAL_FAILURE(Search(rail_, "Ashford", rail_, "Carlton", 7 * 60 + 55));
  EXPECT_TRUE(ConnectionHasMap(*doc_, kernel_, gis_, 'C', 1));
  doc_->connections()[1]->kept_from = 1;
  EXPECT_FALSE(ConnectionHasMap(*doc_, kernel_, gis_, 'C', 1));
  ASSERT_TRUE(model_->SetConnection(doc_.get(), 1));
  EXPECT_EQ(model_->MessageText(), "Zamčené spojení z historie nelze zobrazit.");
  ASSERT_TRUE(model_->SetConnection(doc_.get(), -1));
  EXPECT_EQ(model_->MessageText(), "");

  // Timetables without maps.
  model_.reset();
  test::FixtureFiles plain = test::WriteFixtureTimetables(dir_);
  Load({plain.rail, plain.city});
  MakeModel();
  ASSERT_NO_FATAL_FAILURE(Search(rail_, "Ashford", rail_, "Carlton", 7 * 60 + 55));
  ASSERT_TRUE(model_->SetConnection(doc_.get(), 0));
  EXPECT_EQ(model_->map_count(), 0);
  EXPECT_EQ(model_->MessageText().rfind("Spojení nelze zobrazit", 0), 0u);
  EXPECT_FALSE(ConnectionHasMap(*doc_, kernel_, gis_, 'C', 0));
  EXPECT_EQ(kernel_.QoError(), 0);
}

// The city's map under an id of its own: a connection over both maps.
TEST_F(MapViewModelTest, AConnectionOverTwoMaps) {
  model_.reset();
  test::TempDir dir;
  Load({test::Compile(dir, "two_rail", test::MappedRailSource()),
        test::Compile(dir, "two_city", test::Replaced(test::MappedCitySource(), "id=5", "id=6"))});
  MakeModel();
  ASSERT_NO_FATAL_FAILURE(Search(city_, "Castle Street", rail_, "Dover Priory", 7 * 60 + 25));
  ASSERT_TRUE(model_->SetConnection(doc_.get(), 0));
  ASSERT_EQ(model_->map_count(), 2);
  EXPECT_EQ(model_->map_names()[0], city_ < rail_ ? "Mapa města" : "Mapa");
  int tram_map = model_->legs()[0].map;
  EXPECT_EQ(model_->legs()[1].map, 1 - tram_map);
  // The rail map alone: its legs, its layer, its labels; the connection's
  // departure is on the other map.
  model_->SelectMap(1 - tram_map);
  model_->ResetView();
  EXPECT_EQ(model_->box(), (MapRect{0, 50000, -3000, 8000}));
  model_->ComputeView(400, 300, DeviceMetrics::Of(0, 0, 96));
  EXPECT_FALSE(model_->OnCurrentMap(0));
  EXPECT_TRUE(model_->OnCurrentMap(1) && model_->OnCurrentMap(2));
  EXPECT_EQ(LabelTexts(), (std::vector<std::string>{"Ashford", "Carlton", "Carlton North",
                                                    "Dover Priory příj. 9:20"}));
  EXPECT_EQ(model_->layers1().size(), 1u);
  EXPECT_EQ(model_->Step(std::nullopt, TooltipStepKind::kStart), (RouteStop{1, 0}));
}

// The Plzeň feed imported by qobuild with the map file it writes: a
// connection across the city has every stop inside the map.
TEST(MapPlzenTest, AConnectionAcrossTheCity) {
  std::string feed = std::string(QO_SHARED_DATA_DIR) + "/plzen-city-gtfs.zip";
  if (!std::filesystem::exists(feed)) GTEST_SKIP() << "the Plzeň feed is absent: " << feed;
  test::TempDir dir;
  std::string qo = dir / "plzen.qo";
  std::string command = std::string(QOBUILD_PATH) + " '" + feed + "' -o '" + qo + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  test::LoadFixtureTimetables({qo});
  BoundKernel kernel{test::RealKernel()};
  BoundGisKernel gis{test::RealKernel()};
  std::span<const GISPOINT_REC> table = StationPointTable(gis, 0);
  ASSERT_GT(table.size(), 100u);

  // The first train's whole run, boarded at its first stop.
  int train = 0;
  std::span<const ROUTE2_REC> route = kernel.QoTrainRoute(0, train);
  ASSERT_GE(route.size(), 5u);
  int from = route.front().station, to = route.back().station;
  Profile profile{dir / "Qo.conf"};
  ObjectStationMemory object_stations;
  AppSettings settings;
  DocContext context;
  context.kernel = &kernel;
  context.profile = &profile;
  context.object_stations = &object_stations;
  context.settings = &settings;
  auto doc = std::make_unique<CConnDoc>(context, MappedDocBed::kConnParameters,
                                        MappedDocBed::kConnHistory, MappedDocBed::kConnDate, -1);
  int list = -1, timetable = 0, count = 0;
  // A Wednesday inside the feed's validity.
  Dmy day{11, 3, 2026};
  test::DocResults::OnHandle(*doc, kernel, [&] {
    kernel.QoConnection(&from, &list, &timetable, 1, &to, &list, &timetable, 1, nullptr, nullptr,
                        nullptr, 0, route.front().departure, day.day, day.month, day.year, 1, 1,
                        nullptr, &count);
  });
  ASSERT_GT(count, 0) << kernel.QoError();
  doc->RebuildResults("A", "B");

  MapViewModel model({&kernel, &gis, nullptr, 'C'});
  ASSERT_TRUE(model.SetConnection(doc.get(), 0));
  ASSERT_FALSE(model.legs().empty()) << model.MessageText();
  model.ComputeView(800, 600, DeviceMetrics::Of(0, 0, 96));
  MapRect const& extent = model.extent();
  ASSERT_TRUE(model.has_extent());
  for (MapLeg const& leg : model.legs())
    for (MapPoint p : leg.points) {
      EXPECT_TRUE(p.x >= extent.min_x && p.x <= extent.max_x && p.y >= extent.min_y &&
                  p.y <= extent.max_y);
      MapPoint s = model.ToScreen(p);
      EXPECT_TRUE(s.x >= 0 && s.x <= 800 && s.y >= 0 && s.y <= 600);
    }
  EXPECT_GE(model.station_labels().size(), 2u);
  // A city network: a metre of the screen shows a few tens of kilometres.
  EXPECT_GT(model.scale(), 5000);
  EXPECT_LT(model.scale(), 1'000'000);
  doc.reset();
  test::CloseAllTimetables();
}

}  // namespace
}  // namespace vemo
