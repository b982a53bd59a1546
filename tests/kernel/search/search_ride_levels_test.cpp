// The fewest rides between a station and the end of a pass: over the lines
// the trains run (each way as the pass rides them), with the walks between
// rides (each way as the pass walks them) but never as the end of a
// journey.
#include "search/search_ride_levels.h"

#include <gtest/gtest.h>

#include <vector>

#include "kernel/search/engine_test_support.h"
#include "search/search_marks.h"
#include "search/search_state.h"
#include "api/loaded_instance.h"

namespace qo::test {
namespace {

class SearchRideLevelsTest : public EngineTest {};

constexpr uint8_t kNone = kNoRideLevel;

// Lines 0 -> 1 -> 2 (twice, at other times), 2 -> 3 and 4 -> 3, and walks
// from 5 to 1 and from 2 to 6 (one way each); no line calls at 5 or 6.
TEST_F(SearchRideLevelsTest, FewestRidesOverTheLinesEachWay) {
  w::TimetableModel m = LineTimetable(1, 1, 7, 100);
  m.trains = {
      Trip({Dep(0, 600), {.station = 1, .arrival = 610, .departure = 611}, Arr(2, 616)}, "1"),
      Trip({Dep(0, 700), {.station = 1, .arrival = 710, .departure = 711}, Arr(2, 716)}, "2"),
      Trip({Dep(2, 620), Arr(3, 630)}, "3"), Trip({Dep(4, 620), Arr(3, 640)}, "4")};
  m.transfers = {{.from = 5, .to = 1, .minutes = 3}, {.from = 2, .to = 6, .minutes = 2}};
  ASSERT_EQ(Load({dir_.Write("levels.qo", m)}), 1);
  TimetableRecord& t = *TheLoaded().Set[0];

  const std::vector<uint8_t> toThree = EndRideLevels(t, {3}, false);
  EXPECT_EQ(toThree, (std::vector<uint8_t>{2, 2, 1, 0, 1, 2, kNone}));
  // Backward a pass walks a link from its end: from 6 to 2, never from 5.
  EXPECT_EQ(EndRideLevels(t, {0}, true), (std::vector<uint8_t>{0, 1, 1, 2, kNone, kNone, 1}))
      << "backward: from the end on";
  // A walk does not end a journey: from 5 a ride is still needed, and no
  // line leads from there to 1.
  EXPECT_EQ(EndRideLevels(t, {1}, false),
            (std::vector<uint8_t>{1, 0, kNone, kNone, kNone, kNone, kNone}));

  // Over the via point 2 first, then to 3: 4 rides to 3 without passing
  // it. Over 1 to 2: one ride from 0 passes 1 on its way.
  SearchStateOf(t).Marks.StopVia.assign(7, 0);
  SearchStateOf(t).Marks.StopVia[2] = 1;
  SearchStateOf(t).Marks.StopVia[1] = 2;
  std::vector<uint8_t> near;
  MarkViaStations(t, 1, near);
  std::vector<uint8_t> overTwo;
  ViaRideLevels(t, near, false, toThree, overTwo);
  EXPECT_EQ(overTwo, (std::vector<uint8_t>{2, 2, 1, kNone, kNone, 2, kNone}));
  MarkViaStations(t, 2, near);
  std::vector<uint8_t> overOne;
  ViaRideLevels(t, near, false, EndRideLevels(t, {2}, false), overOne);
  EXPECT_EQ(overOne, (std::vector<uint8_t>{1, 1, kNone, kNone, kNone, 1, kNone}));

  EXPECT_EQ(KeptEndRideLevels(t, {3}, false), nullptr) << "other ends were asked since";
  EXPECT_EQ(EndRideLevels(t, {3}, false), toThree);
  ASSERT_NE(KeptEndRideLevels(t, {3}, false), nullptr);
  EXPECT_EQ(KeptEndRideLevels(t, {3}, true), nullptr);
}

// The passes of a search keep what they worked out over a via point, but
// never for other data: 0 -> 4 -> 5, then 5 -> 1 -> 3 over the via point
// 1, where the first data has 5 -> 2 -> 3 instead. The levels to the end
// and the via stations are the same; the ride over the via point that the
// first data lacked is found after the reload.
TEST_F(SearchRideLevelsTest, LevelsOverAViaPointAreNotKeptForOtherData) {
  TheSearch().LabelsBeforeLowerBounds = 0;
  auto overOne = [&](uint16_t fromFive) {
    w::TimetableModel m = LineTimetable(1, 1, 6, 100);
    m.trains = {Trip({Dep(0, 600), Arr(4, 610)}, "1"), Trip({Dep(4, 615), Arr(5, 625)}, "2"),
                Trip({Dep(5, 630), Arr(fromFive, 640)}, "3"), Trip({Dep(1, 645), Arr(3, 655)}, "4"),
                Trip({Dep(2, 645), Arr(3, 655)}, "5")};
    QoCloseData();
    EXPECT_EQ(Load({dir_.Write("via.qo", m)}), 1);
    SetSearchDay(w::DayNumberOf(2025, 6, 11));
    TimetableRecord* t = TheLoaded().Set[0];
    return Legs(RunSearch({.From = {{.timetable = t, .station = 0}},
                           .To = {{.timetable = t, .station = 3}},
                           .Via = {{{.timetable = t, .station = 1}}},
                           .Time = 590,
                           .MaxChanges = 3,
                           .Marks = true},
                          {}, SearchDirection::Forward)
                    .Found);
  };
  EXPECT_EQ(overOne(2), "") << "no ride reaches the via point";
  EXPECT_EQ(overOne(1), " 0:0>4@600-610/0 1:4>5@615-625/0 2:5>1@630-640/0 3:1>3@645-655/0 |")
      << "the four trains over the via point";
}

}  // namespace
}  // namespace qo::test
