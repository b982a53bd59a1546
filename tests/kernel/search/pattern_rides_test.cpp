#include "api/search_instance.h"
#include "search/pattern_rides.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kernel/search/random_query_test.h"
#include "api/loaded_instance.h"

namespace qo::test {
namespace {

TEST(PatternRides, OnlyALaterRunFromTheSameLabelAndStopIsCovered) {
  PatternRides rides;
  rides.Size(4);
  rides.NextLabel();
  rides.Note(2, 5, 600);
  rides.Note(2, 5, 590);  // the first noted stays: it boarded earliest
  EXPECT_TRUE(rides.Covers(2, 5, 610));
  EXPECT_FALSE(rides.Covers(2, 5, 600)) << "only a run boarded later";
  EXPECT_FALSE(rides.Covers(2, 7, 610)) << "boarded at another stop of the pattern";
  EXPECT_FALSE(rides.Covers(1, 5, 610)) << "another pattern";
  EXPECT_FALSE(rides.Covers(-1, 5, 610)) << "a train of its own words";
  EXPECT_FALSE(rides.Covers(9, 5, 610)) << "a pattern the timetable does not have";
  rides.NextLabel();
  EXPECT_FALSE(rides.Covers(2, 5, 610)) << "the next label rode nothing yet";
}

class PatternRidesEngineTest : public EngineTest {};

// A line runs three times from Change, each over Town's two platforms; the
// feeder brings a journey to Change first. The first run reaches the
// platform listed second and stops there, as a ride does at the first To
// group; the end that bounds the pass is the first listed, which that run
// never tested. So the second run must still be ridden: it goes on to the
// first platform and leaves a label there.
TEST_F(PatternRidesEngineTest, ARideEndedAtAnEndCoversNoLaterRun) {
  w::TimetableModel m = LineTimetable(1, 2, 4, 100);
  m.stations[2].name = m.stations[3].name = {"Town"};
  m.trains = {Trip({Dep(0, 580), Arr(1, 590)}, "1")};
  for (int run = 0; run < 3; ++run)
    m.trains.push_back(Trip({Dep(1, 600 + 10 * run),
                             {.station = 2, .arrival = 610 + 10 * run, .departure = 610 + 10 * run},
                             Arr(3, 615 + 10 * run)},
                            std::to_string(10 + run)));
  ASSERT_EQ(Load({dir_.Write("town.qo", m, {.share_stop_patterns = true})}), 1);
  SetSearchDay(m.first_day);
  TimetableRecord* t = TheLoaded().Set[0];
  auto pass = [&](bool leaveOut) {
    TheSearch().PatternRides = leaveOut;
    TheSearch().Counters = {};
    const std::string legs =
        Legs(RunSearch({.From = {{.timetable = t, .station = 0}},
                        .To = {{.timetable = t, .station = 3}, {.timetable = t, .station = 2}},
                        .Time = 570,
                        .WindowLength = 60,
                        .MaxChanges = 2,
                        .Marks = true},
                       {.ChangesAllowed = true}, SearchDirection::Forward)
                 .Found);
    return legs + " labels " + std::to_string(TheSearch().Counters.Labels);
  };
  const std::string all = pass(false);
  EXPECT_EQ(pass(true), all);
}

// Leaving out the later runs of a shared pattern that a label already rode
// from the same stop changes nothing a pass finds, by departure or by
// arrival, over a via point or not: the same connections from as many
// labels. The random networks store equal trains as shared patterns on
// every other seed, so rides are left out there.
class PatternRidesPassTest : public RandomQueryTest {};

TEST_F(PatternRidesPassTest, LaterRunsLeftOutChangeNoAnswer) {
  RandomQueryDraw draw{.Seeds = 100, .SeedFactor = 4099, .Intervals = {60, 180, 360, 1440}};
  int64_t rides[2] = {0, 0};  // walking all runs, leaving later ones out
  ForEachRandomQuery(
      draw, [](w::TimetableModel&) {}, [] {},
      [&](w::TimetableModel const& m, ReferenceRouter const&, RouterQuery const& q) {
        const auto via = static_cast<uint16_t>((q.From * 5 + q.To) % m.stations.size());
        for (SearchDirection direction : {SearchDirection::Forward, SearchDirection::Backward})
          for (bool overAVia : {false, true}) {
            if (overAVia && (via == q.From || via == q.To)) continue;
            const auto [all, leavingOut] =
                OffAndOn(TheSearch().PatternRides, &SearchCounters::Rides, rides, [&] {
                  return LegsAndLabels(overAVia ? PassOverVia(q, via, direction)
                                                : RunPass(q, {}, direction));
                });
            EXPECT_EQ(leavingOut, all)
                << (direction == SearchDirection::Forward ? "forward" : "backward")
                << (overAVia ? " over a via point" : "");
          }
      });
  EXPECT_LT(rides[1], rides[0]);
}

}  // namespace
}  // namespace qo::test
