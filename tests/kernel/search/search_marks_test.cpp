// Preparation marks and change rules: To groups and their cap, a key via
// point switching stops-in-via off for one search, request and customs
// stops, where a change may be made, and one place by name.
#include <gtest/gtest.h>

#include <string>
#include <type_traits>
#include <vector>

#include "Qo.h"
#include "api/search_instance.h"
#include "kernel/load/loading_test_support.h"
#include "load/loaded_set.h"
#include "search/change_rules.h"
#include "search/search_marks.h"
#include "search/search_params.h"
#include "search/search_request.h"
#include "search/search_run.h"
#include "search/search_state.h"
#include "api/loaded_instance.h"

namespace qo::test {
namespace {

// The one timetable the fixtures load.
constexpr TimetableIndex kFirst{0};

// Adds no data of its own: each test writes and loads the model it needs, unlike ChangeRulesTest,
// which loads one model in SetUp.
class SearchMarksTest : public LoadingTest {};

TEST_F(SearchMarksTest, ToStationsAreNumberedInGroupsUpToTheCap) {
  w::TimetableModel m = SmallModel(1, 1, 0, 125);
  // The shared name puts stations 0 and 1 into one group, so from station 2 on the group number
  // runs one behind the station number.
  m.stations[1].name = m.stations[0].name;  // one place with station 0
  ASSERT_EQ(Load({dir_.Write("a.qo", m)}), 1);
  SearchRun run;
  for (int s = 0; s < 125; ++s) run.Request.To.push_back({TheLoaded().At(0), s, 0});
  // The marks go into the timetable's search state, not into the run, and are indexed by station.
  BuildTargetMarks(TheSearch(), run);
  std::vector<uint8_t> const& marks = SearchStateOf(*TheLoaded().At(0)).Marks.Target;
  struct Case {
    int station, mark;
  };
  // Station k >= 1 is group k - 1; groups from 119 on share the last.
  for (Case c : {Case{0, 1}, Case{1, 1}, Case{2, 3}, Case{100, 199}, Case{120, 239}, Case{121, 239},
                 Case{124, 239}}) {
    SCOPED_TRACE(c.station);
    // A mark is twice the group plus one: station 2 is group 1 and gets 3, station 100 is group 99
    // and gets 199. Stations 121 and 124 would be groups 120 and 123 but are held at 119, hence
    // 239. Marks are bytes, and without a cap group 128 would already need 257.
    EXPECT_EQ(marks[static_cast<size_t>(c.station)], c.mark);
  }
}

TEST_F(SearchMarksTest, AKeyViaPointSwitchesStopsInViaOffForOneSearch) {
  ASSERT_EQ(Load({dir_.Write("a.qo", SmallModel(1, 1, 0, 4))}), 1);
  // Static, so that the lambda below can write it without a capture.
  static int seen = -1;
  SearchContext search(TheSearch().Loaded);
  // Stands in for the real engine: it finds nothing and only records the setting the run carries
  // while the search is under way.
  search.Engine = [](SearchRun& run, EngineCall const&) {
    seen = run.Settings.Parms.StopsInVia;
    return 0;
  };
  // Each triple is item, list and timetable, in the order the query takes its pointers.
  int const from[3] = {0, -1, 0}, to[3] = {2, -1, 0};
  struct Case {
    char const* name;
    int item, list;
    int during;
  };
  // The order matters: if the engine were not called for the station case, seen would still be 0
  // from the key case and the check for 1 would fail.
  for (Case c : {Case{"key", 4711, -3, 0}, Case{"station", 3, -1, 1}}) {
    SCOPED_TRACE(c.name);
    // The cast is needed because the unsigned constant does not fit an int, and braces refuse a
    // narrowing conversion.
    int const via[3] = {c.item, c.list, static_cast<int>(0x80000000u)};
    ConnectionQuery q;
    q.From = {&from[0], &from[1], &from[2], nullptr, 1};
    q.To = {&to[0], &to[1], &to[2], nullptr, 1};
    q.Via = {&via[0], &via[1], &via[2], nullptr, 1};
    q.Time = 600, q.Day = 10, q.Month = 3, q.Year = 2025;
    int count = 0;
    SearchConnections(search, q, &count);
    EXPECT_EQ(seen, c.during);
    // The context itself must still say 1 after the key search, or the station case that follows
    // would start with the setting off.
    EXPECT_EQ(search.Settings.Parms.StopsInVia, 1);
  }
}

// A bus timetable: station 1 a request stop of train 0, station 2 a border
// crossing by name, station 3 by its service codes, station 4 named like a
// crossing but a plain stop.
class ChangeRulesTest : public LoadingTest {
 protected:
  void SetUp() override {
    LoadingTest::SetUp();
    w::TimetableModel m = SmallModel(1, 2, 0, 6);
    m.stations[2].name = {"Hranice CLO"};
    m.stations[4].name = {"ZOLL Nord"};
    m.stations[4].type = 0x01;
    m.service_codes.codes = {{.name = "C"}};
    m.service_codes.sets = {0x1};
    // Station 3 uses set 0, whose bit 0x1 is also in customs_mask; that overlap makes it a customs
    // stop without a telling name.
    m.stations[3].service_set = 0;
    m.customs_mask = 0x1;
    m.trains = {
        {.stops = {Dep(0, 480), Pass(1, 490, 491), Pass(5, 500, 502), Arr(3, 520)}, .number = "1"},
        {.stops = {Dep(5, 505), Arr(0, 530)}, .number = "2"},
        {.stops = {Dep(5, 510), Arr(1, 540)}, .number = "1"},
    };
    // stops[2] is the position in the train's run, not a station number: the third stop of train 0
    // is station 5.
    m.trains[0].stops[2].flags = 0x1000;  // no alighting at 5
    // The remark says in Czech that the train stops on request. It is tied to both train and
    // station, so it marks station 1 for train 0 alone.
    m.station_remarks = {{.train = 0, .station = 1, .text = {"zastavuje na znamení"}}};
    m.continuations = {{.train_a = 0, .station = 3, .train_b = 1}};
    ASSERT_EQ(Load({dir_.Write("a.qo", m)}), 1);
  }
};

// A station passed where its timetable belongs, or a timetable paired with
// the other station, does not compile; the right order does.
static_assert(std::is_invocable_v<decltype(IsSameStationAcrossTimetables), LoadedTimetables const&,
                                  TimetableStation, TimetableStation>);
static_assert(!std::is_invocable_v<decltype(IsSameStationAcrossTimetables), LoadedTimetables const&,
                                   int32_t, int, int, int32_t>);
// A template, so that a pair that cannot be built yields false; outside a template the same
// requires expression would be a compile error.
template <class First, class Second>
constexpr bool kPairs = requires(First first, Second second) {
  TimetableStation{first, second};
};
static_assert(kPairs<TimetableIndex, StationIndex> && !kPairs<StationIndex, TimetableIndex>);
static_assert(!std::is_invocable_v<decltype(IsSameChangePlace), LoadedTimetables const&,
                                   StationIndex, TimetableIndex, StationIndex>);
static_assert(!std::is_invocable_v<decltype(HaveSameTrainNumber), LoadedTimetables const&,
                                   TimetableIndex, StationIndex, TrainIndex>);
// Plain integers do not turn into an index by themselves, which is why the tests spell out
// StationIndex{1}, and one kind of index cannot be built from another.
static_assert(!std::is_convertible_v<int32_t, StationIndex> &&
              !std::is_constructible_v<TrainIndex, StationIndex> &&
              !std::is_constructible_v<StationIndex, TimetableIndex>);

TEST_F(ChangeRulesTest, RequestAndCustomsStops) {
  EXPECT_TRUE(IsRequestStop(TheSearch().Loaded, kFirst, TrainIndex{0}, StationIndex{1}));
  EXPECT_FALSE(IsRequestStop(TheSearch().Loaded, kFirst, TrainIndex{0}, StationIndex{5}));
  EXPECT_FALSE(IsRequestStop(TheSearch().Loaded, kFirst, TrainIndex{1}, StationIndex{1}));
  struct Case {
    int station;
    bool customs;
  };
  for (Case c : {Case{0, false}, Case{2, true}, Case{3, true}, Case{4, false}}) {
    SCOPED_TRACE(c.station);
    EXPECT_EQ(IsCustomsStop(TheSearch().Loaded, kFirst, StationIndex{c.station}), c.customs);
  }
}

TEST_F(ChangeRulesTest, WhereAChangeMayBeMade) {
  auto leg = [](int train, int from, int to) {
    ConnectionLeg l;
    l.Train = TrainIndex{train};
    l.FromStation = StationIndex{from};
    l.ToStation = StationIndex{to};
    return l;
  };
  struct Case {
    char const* name;
    ConnectionLeg in, out;
    int station;
    bool can;
  };
  // The plain case changes at station 1, a request stop of train 0, so a request stop alone does
  // not bar a change. At station 5 the flag on train 0 forbids getting off, so train 1 cannot be
  // reached there although it leaves at 505, after the arrival at 500.
  const Case cases[] = {
      {"plain", leg(0, 0, 1), leg(2, 1, 1), 1, true},
      {"no alighting", leg(0, 0, 5), leg(1, 5, 0), 5, false},
      {"at a customs stop", leg(0, 0, 3), leg(2, 3, 1), 3, false},
      {"the train goes on as the other", leg(0, 0, 3), leg(1, 3, 0), 3, false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // The same station goes in for both station arguments, so no case here has two different ones.
    EXPECT_EQ(CanChangeAt(TheSearch().Loaded, kFirst, c.in, StationIndex{c.station},
                          StationIndex{c.station}, c.out, false),
              c.can);
  }
  EXPECT_TRUE(HaveSameTrainNumber(TheSearch().Loaded, kFirst, TrainIndex{0}, TrainIndex{2}));
  EXPECT_FALSE(HaveSameTrainNumber(TheSearch().Loaded, kFirst, TrainIndex{0}, TrainIndex{1}));
}

TEST_F(SearchMarksTest, APlatformNumberIsThePlace) {
  w::TimetableModel m = SmallModel(1, 3, 0, 4);
  m.stations[0].name = {"Náměstí"};
  m.stations[1].name = {"Náměstí - 1"};
  m.stations[2].name = {"Náměstí - 12"};
  m.stations[3].name = {"náměstí"};
  ASSERT_EQ(Load({dir_.Write("a.qo", m)}), 1);
  struct Case {
    int a, b;
    bool same;
  };
  // A single digit after the dash is dropped, so "Náměstí - 1" is the same place as "Náměstí",
  // while the two digits of "- 12" stay part of the name. Case makes no difference, and 1/3 needs
  // both rules at once.
  for (Case c : {Case{0, 1, true}, Case{0, 2, false}, Case{0, 3, true}, Case{1, 3, true}}) {
    SCOPED_TRACE(std::to_string(c.a) + "/" + std::to_string(c.b));
    EXPECT_EQ(IsSamePlaceByName(TheSearch().Loaded, kFirst, StationIndex{c.a}, StationIndex{c.b}),
              c.same);
  }
}

}  // namespace
}  // namespace qo::test
