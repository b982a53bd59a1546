// The corridor a search keeps to: the detour over the station graph with
// its 8 km minimum, the default alighting words when no way is known, the
// domestic and one-region scope, the ellipse on the map and change points.
#include <gtest/gtest.h>

#include <array>

#include "api/search_instance.h"
#include "kernel/search/engine_test_support.h"
#include "kernel/search/kernel_connections.h"
#include "load/loaded_set.h"
#include "search/search_marks.h"
#include "search/search_state.h"
#include "writer/gis_model.h"
#include "api/loaded_instance.h"

namespace qo::test {
namespace {

// A line 0 - 1 - 2 - 3 - 4 of 10 km arcs with a branch from 2 to 5 and
// station 6 off the graph. Station 3 is no stop (flag 0x01 clear); 1 is
// abroad and in the region "East"; the others are in "West". One train
// runs 0 - 5 - 4.
w::TimetableModel CorridorModel(int32_t branch) {
  w::TimetableModel m = SmallModel(1, 1, 0, 7);
  m.regions = {"West-a", "East-b"};
  for (w::Station& s : m.stations) {
    s.type = 0x01;
    s.region = 0;
  }
  m.stations[3].type = 0;
  m.stations[1].type = 0x01 | 0x02;
  m.stations[1].region = 1;
  auto both = [&](uint16_t a, uint16_t b, int32_t length) {
    m.arcs.push_back({a, b, length});
    m.arcs.push_back({b, a, length});
  };
  both(0, 1, 10000);
  both(1, 2, 10000);
  both(2, 3, 10000);
  both(3, 4, 10000);
  both(2, 5, branch);
  m.trains = {{.stops = {Dep(0, 600), Pass(5, 630, 631), Arr(4, 660)}}};
  return m;
}

class SearchCorridorTest : public EngineTest {
 protected:
  void LoadModel(w::TimetableModel const& m) {
    ASSERT_EQ(Load({dir_.Write("a.qo", m)}), 1);
    SetSearchDay(SearchDay());
  }
  // The day the tests search, ten days into the validity.
  static uint16_t SearchDay() { return static_cast<uint16_t>(TheLoaded().At(0)->FirstDay + 10); }
  // The corridor from station 0 to `to` under the detour settings.
  SearchMarks const& Corridor(int type, int percent, uint16_t to = 4) {
    ConnParms& p = TheSearch().Settings.Parms;
    p.DeltaMaxType = type;
    p.DeltaMaxPercent = percent;
    SearchRun& run = TheSearch().Run;
    run = SearchRun{};
    run.Request.From = {{.timetable = TheLoaded().At(0), .station = 0}};
    run.Request.To = {{.timetable = TheLoaded().At(0), .station = to}};
    run.Settings = TheSearch().Settings;
    ComputeSearchCorridor(TheSearch(), run);
    return SearchStateOf(*TheLoaded().At(0)).Marks;
  }
};

TEST_F(SearchCorridorTest, ADetourOfAtLeastEightKilometres) {
  // Station 5 lies 2 x branch off the 40 km way from 0 to 4.
  struct Case {
    int type, percent;
    int32_t branch;
    bool allowed;
  };
  for (Case c : {Case{1, 10, 4000, true}, Case{1, 10, 4001, false}, Case{1, 50, 10000, true},
                 Case{1, 50, 10001, false}, Case{1, 0, 1, false}, Case{2, 0, 10000, false}}) {
    SCOPED_TRACE(testing::Message() << c.type << " " << c.percent << "% " << c.branch);
    LoadModel(CorridorModel(c.branch));
    TheSearch().Settings.Parms.DeltaMaxMetres = 15000;
    SearchMarks const& marks = Corridor(c.type, c.percent);
    ASSERT_EQ(marks.Allowed.size(), 7u);
    EXPECT_EQ(marks.Allowed[5] != 0, c.allowed);
    for (int s : {0, 1, 2, 3, 4}) EXPECT_EQ(marks.Allowed[static_cast<size_t>(s)], 1) << s;
    EXPECT_EQ(marks.Allowed[6], 0);
    Clear();
  }
}

TEST_F(SearchCorridorTest, AlightingOnlyAtStopsAndTheDefaultWordsWithoutAWay) {
  LoadModel(CorridorModel(4000));
  struct Case {
    char const* name;
    int type;
    uint16_t to;
    bool corridor;
  };
  for (Case c : {Case{"corridor", 1, 4, true}, Case{"no way to 6", 1, 6, false},
                 Case{"no detour rule", 0, 4, false}}) {
    SCOPED_TRACE(c.name);
    SearchMarks const& marks = Corridor(c.type, 100, c.to);
    EXPECT_EQ(marks.Allowed.empty(), !c.corridor);
    EXPECT_EQ(marks.Alighting[3], 0);  // not a stop
    EXPECT_EQ(marks.Alighting[2], 1);
    EXPECT_EQ(marks.Alighting[c.to], 1);
    // Off the graph only the default words reach station 6.
    EXPECT_EQ(marks.Alighting[6], c.corridor ? 0 : 1);
  }
  // A ride ends where the corridor ends: with 4 km of detour the train
  // through 5 (8 km off the way) cannot be ridden to 4.
  RouterQuery q{.From = 0, .To = 4, .WindowTime = 590, .Interval = 60};
  for (int32_t branch : {4000, 4001}) {
    SCOPED_TRACE(branch);
    Clear();
    LoadModel(CorridorModel(branch));
    TheSearch().Settings.Parms.DeltaMaxType = 1;
    TheSearch().Settings.Parms.DeltaMaxPercent = 10;
    EXPECT_EQ(Describe(Journeys(RunForward(q))), branch == 4000 ? " 600-660/1" : " (none)");
  }
}

TEST_F(SearchCorridorTest, DomesticAndOneRegionScope) {
  LoadModel(CorridorModel(4000));
  SearchRun& run = TheSearch().Run;
  struct Case {
    int mode;
    int16_t abroad;  // station 1: abroad and in the other region
  };
  for (Case c : {Case{0, 0}, Case{1, 1}, Case{2, 0}}) {
    SCOPED_TRACE(c.mode);
    run = SearchRun{};
    run.Request.From = {{.timetable = TheLoaded().At(0), .station = 0}};
    run.Request.To = {{.timetable = TheLoaded().At(0), .station = 4}};
    run.ScopeMode = c.mode;
    run.Settings = TheSearch().Settings;
    ComputeSearchCorridor(TheSearch(), run);
    SearchMarks const& marks = SearchStateOf(*TheLoaded().At(0)).Marks;
    EXPECT_EQ(marks.Alighting[1], c.abroad);
    EXPECT_EQ(marks.Alighting[2], 1);
  }
  PrepareSearchMarks(TheSearch(), false);
  EXPECT_EQ(run.ScopeMode, 0);  // From and To are at home
}

TEST_F(SearchCorridorTest, TheEllipseOnTheMapAndChangePoints) {
  w::TimetableModel m = CorridorModel(4000);
  m.extension_names = {".gis"};
  // From (100, 100) to (120, 100) km: 20 km, widened by 10 km to 30 km
  // (the margins are in hectometres, the map in metres). Station 5 lies
  // 40 km from the From station: a way longer than a town's.
  w::GisModel gis;
  gis.station_points = {{100000, 100000, 100},
                        {110000, 102000, 200},
                        {110000, 125000, 300},
                        {120000, 100000, 500},
                        {140000, 100000, 600}};
  dir_.Save("a.gis", w::WriteExtension({.type = w::ExtensionType::kGis, .gis = gis}).bytes);
  LoadModel(m);
  struct Case {
    char const* name;
    int coordinates;
    bool changePoint;
    std::vector<int16_t> words;  // stations 0..6
    uint16_t to = 4;
  };
  const Case cases[] = {
      {"inside and outside the ellipse", 1, false, {1, 1, 0, 0, 1, 0, 1}},
      {"search by coordinates off", 0, false, {1, 1, 1, 0, 1, 1, 1}},
      {"only the change point and the ends", 0, true, {1, 0, 1, 0, 1, 0, 0}},
      {"a way longer than a town's", 1, false, {1, 1, 1, 0, 1, 1, 1}, 5},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    TheSearch().Settings.Parms.SearchByCoordinates = c.coordinates;
    SearchRun& run = TheSearch().Run;
    run = SearchRun{};
    run.Request.From = {{.timetable = TheLoaded().At(0), .station = 0}};
    run.Request.To = {{.timetable = TheLoaded().At(0), .station = c.to}};
    if (c.changePoint) run.Request.ChangePoints = {{.timetable = TheLoaded().At(0), .station = 2}};
    run.Settings = TheSearch().Settings;
    ComputeSearchCorridor(TheSearch(), run);
    SearchMarks const& marks = SearchStateOf(*TheLoaded().At(0)).Marks;
    EXPECT_EQ(marks.Alighting, c.words);
  }
}

// Two stops of a city 836 m apart, and a change 600 m off the straight
// line between them (731 m from each): searched as by default, by
// coordinates, the journey with the change is found.
TEST_F(SearchCorridorTest, AChangeAFewStreetsOffTheStraightLineIsFound) {
  w::TimetableModel m = SmallModel(1, 3, 0, 3);
  for (w::Station& s : m.stations) s.type = 0x01;
  m.trains = {{.stops = {Dep(0, 420), Arr(2, 425)}, .number = "1"},
              {.stops = {Dep(2, 429), Arr(1, 433)}, .number = "2"}};
  m.extension_names = {".gis"};
  w::GisModel gis;
  gis.station_points = {
      {-820000, -1070000, 100}, {-819164, -1070000, 200}, {-819582, -1069400, 300}};
  dir_.Save("a.gis", w::WriteExtension({.type = w::ExtensionType::kGis, .gis = gis}).bytes);
  LoadModel(m);
  const KernelAnswer answer = AskPlaces(0, 1, SearchDay(), 415, true, -1);
  EXPECT_EQ(answer.error, 0);
  EXPECT_EQ(answer.connections.size(), 1u);
}

// A journey that changes at a junction far off the straight line between
// its ends, as rail lines bend round hills: on a way longer than a town's
// (100 km, the junction 60 km off it) and on a short one (20 km, the
// junction 40 km off it, as where two branches meet far away). Searched as
// by default, by coordinates, by departure and by arrival, it is found.
TEST_F(SearchCorridorTest, AJourneyThatChangesFarOffTheStraightLineIsFound) {
  struct Case {
    char const* name;
    std::array<int32_t, 2> to, junction;
  };
  const Case cases[] = {
      {"a country's way", {-720000, -1070000}, {-770000, -1010000}},
      {"a short way", {-800000, -1070000}, {-810000, -1030000}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    w::TimetableModel m = SmallModel(1, 3, 0, 3);
    for (w::Station& s : m.stations) s.type = 0x01;
    m.trains = {{.stops = {Dep(0, 420), Arr(2, 480)}, .number = "1"},
                {.stops = {Dep(2, 490), Arr(1, 550)}, .number = "2"}};
    m.extension_names = {".gis"};
    w::GisModel gis;
    gis.station_points = {
        {-820000, -1070000, 100}, {c.to[0], c.to[1], 200}, {c.junction[0], c.junction[1], 300}};
    dir_.Save("a.gis", w::WriteExtension({.type = w::ExtensionType::kGis, .gis = gis}).bytes);
    ASSERT_NO_FATAL_FAILURE(LoadModel(m));
    for (const bool byDeparture : {true, false}) {
      SCOPED_TRACE(byDeparture ? "by departure" : "by arrival");
      const KernelAnswer answer =
          AskPlaces(0, 1, SearchDay(), byDeparture ? 415 : 555, byDeparture, -1);
      EXPECT_EQ(answer.error, 0);
      EXPECT_EQ(answer.connections.size(), 1u);
    }
    Clear();
  }
}

// Where the first search had to leave the ellipse, the next connections
// are searched without it too: two stations 20 km apart whose trains meet
// 40 km off the line, twice a morning.
TEST_F(SearchCorridorTest, TheNextConnectionAlsoChangesFarOffTheLine) {
  w::TimetableModel m = SmallModel(1, 3, 0, 3);
  for (w::Station& s : m.stations) s.type = 0x01;
  m.trains.clear();
  for (const int32_t minute : {420, 780}) {
    m.trains.push_back(
        {.stops = {Dep(0, minute), Arr(2, minute + 60)}, .number = std::to_string(minute)});
    m.trains.push_back({.stops = {Dep(2, minute + 70), Arr(1, minute + 130)},
                        .number = std::to_string(minute + 1)});
  }
  m.extension_names = {".gis"};
  w::GisModel gis;
  gis.station_points = {
      {-820000, -1070000, 100}, {-800000, -1070000, 200}, {-810000, -1030000, 300}};
  dir_.Save("a.gis", w::WriteExtension({.type = w::ExtensionType::kGis, .gis = gis}).bytes);
  ASSERT_NO_FATAL_FAILURE(LoadModel(m));
  const KernelAnswer answer = AskPlaces(0, 1, SearchDay(), 415, true, -1);
  ASSERT_EQ(answer.connections.size(), 1u) << answer.error;
  int first = -1, count = 0;
  unsigned char* buffer = nullptr;
  // The first window (6 hours) holds only the morning's first journey.
  EXPECT_EQ(QoNextConnection(0, &first, &count, &buffer), 2) << QoError();
  EXPECT_EQ(first, 1);
}

}  // namespace
}  // namespace qo::test
