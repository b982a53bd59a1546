// The lower bounds on the minutes between a station and the end of a pass:
// the fewest minutes of any train between two stops, walks both ways, and
// over a via point first when one is still to pass.
#include "api/search_instance.h"
#include "search/search_lower_bound.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <utility>

#include "kernel/search/random_query_test.h"
#include "load/loaded_set.h"
#include "search/connection_cleanup.h"
#include "search/search_marks.h"
#include "search/search_ride_levels.h"
#include "search/search_scratch.h"
#include "search/search_state.h"
#include "api/loaded_instance.h"

namespace qo::test {
namespace {

class SearchLowerBoundTest : public EngineTest {};

// 0 -> 1 -> 2 by a slow train (10 + 5 minutes) and 0 -> 1 by a fast one
// (8), a walk of 4 minutes from 2 to 3 (one way only in the file) and a
// switched-off walk of 6 from 1 to 3; station 4 has nothing.
TEST_F(SearchLowerBoundTest, FewestMinutesByTrainAndWalkEachWay) {
  w::TimetableModel m = LineTimetable(1, 1, 5, 100);
  m.trains = {
      Trip({Dep(0, 600), {.station = 1, .arrival = 610, .departure = 611}, Arr(2, 616)}, "1"),
      Trip({Dep(0, 700), Arr(1, 708)}, "2")};
  m.transfers = {{.from = 2, .to = 3, .minutes = 4}, {.from = 1, .to = 3, .minutes = ~6}};
  ASSERT_EQ(Load({dir_.Write("bounds.qo", m)}), 1);
  TimetableRecord& t = *TheLoaded().Set[0];

  const std::vector<int32_t> toTwo = EndLowerBounds(t, {2}, false);
  EXPECT_EQ(toTwo, (std::vector<int32_t>{13, 5, 0, 4, kEndUnreachable}));
  const std::vector<int32_t> fromZero = EndLowerBounds(t, {0}, true);
  EXPECT_EQ(fromZero, (std::vector<int32_t>{0, 8, 13, 14, kEndUnreachable}));
  EXPECT_EQ(EndLowerBounds(t, {2}, false), toTwo) << "asked again after another end";
  EXPECT_EQ(EndLowerBounds(t, {1, 3}, false), (std::vector<int32_t>{8, 0, 4, 0, kEndUnreachable}))
      << "to the nearer of two ends";

  // Via point 3 before the end 2: over 3 first (1 -> 3 by the walk).
  SearchStateOf(t).Marks.StopVia.assign(5, 0);
  SearchStateOf(t).Marks.StopVia[3] = 1;
  std::vector<uint8_t> near;
  MarkViaStations(t, 1, near);
  std::vector<int32_t> overThree;
  ViaLowerBounds(t, near, false, toTwo, overThree);
  EXPECT_EQ(overThree, (std::vector<int32_t>{18, 10, 8, 4, kEndUnreachable}));

  // Over station 4, which nothing leaves: no way at all.
  SearchStateOf(t).Marks.StopVia[4] = 2;
  MarkViaStations(t, 2, near);
  std::vector<int32_t> overFour;
  ViaLowerBounds(t, near, false, toTwo, overFour);
  EXPECT_EQ(overFour, std::vector<int32_t>(5, kEndUnreachable));
}

// A rail and a bus timetable: rail 0 -> 1 -> 2 (10 and 4 minutes), bus
// 0 -> 1 (5) and 2 -> 1 (20), a walk from bus 1 to bus 0 (3); rail 2 is
// bus 0, and rail 0 links to bus 2 (7 minutes). Laid out rail first,
// then bus.
TEST_F(SearchLowerBoundTest, FewestMinutesAndRidesOverTwoTimetables) {
  w::TimetableModel rail = LineTimetable(1, 1, 3, 5000);
  rail.trains = {Trip({Dep(0, 600), Arr(1, 610)}, "1"), Trip({Dep(1, 620), Arr(2, 624)}, "2")};
  w::TimetableModel bus = LineTimetable(2, 2, 3, 6000);
  bus.trains = {Trip({Dep(0, 600), Arr(1, 605)}, "3"), Trip({Dep(2, 600), Arr(1, 620)}, "4")};
  bus.transfers = {{.from = 1, .to = 0, .minutes = 3}};
  ASSERT_EQ(Load({dir_.Write("rail.qo", rail), dir_.Write("bus.qo", bus)}), 2);
  SetPlaces set{.Layout = 1,
                .TakingPart = {0, 1},
                .Timetables = {},
                .Bases = {0, 3, 6},
                .Same = {{2, 3}},
                .Links = {{0, 5, 7}}};
  for (TimetableRecord* t : TheLoaded().Set) set.Timetables.push_back(t);
  ASSERT_EQ(set.Timetables[0]->TimetableId, 1u);
  SetBounds bounds;
  FindSetEndLowerBounds(set, bounds, {4}, false);
  EXPECT_EQ(bounds.ToEnd, (std::vector<int32_t>{17, 7, 3, 3, 0, 20}));
  FindSetEndLowerBounds(set, bounds, {0}, true);
  EXPECT_EQ(bounds.ToEnd, (std::vector<int32_t>{0, 10, 14, 14, 17, 7})) << "backward, from rail 0";
  // Rail 0 walks over to the bus at 2 rather than ride twice first.
  EXPECT_EQ(SetEndRideLevels(set, bounds, {4}, false), (std::vector<uint8_t>{1, 2, 1, 1, 0, 1}));
  // Backward a walk goes from the link's end: bus 1 cannot walk to bus 0
  // and rides there first.
  EXPECT_EQ(SetEndRideLevels(set, bounds, {1}, true),
            (std::vector<uint8_t>{kNoRideLevel, 0, 1, 1, 2, kNoRideLevel}))
      << "backward, from rail 1 on";
  // Arriving at bus 0 is arriving at rail 2, and walking there from bus 1
  // too: the bus from 2 gets there with one ride, and so does rail 0 by
  // its link.
  EXPECT_EQ(SetEndRideLevels(set, bounds, {2}, false), (std::vector<uint8_t>{1, 1, 0, 0, 0, 1}));
}

class LowerBoundPassTest : public RandomQueryTest {
 protected:
  // Pruning by the bounds (the fewest minutes and rides to the end, and
  // the look ahead they steer) from a pass's first label changes no
  // answer, by departure or by arrival, against the same pass without
  // them; over a via point too, whether it must be a stop or not. Which
  // of the journeys after the window that can beat none of it a pass
  // still finds depends on when the bounds leave them (SlackBound): the
  // passes are compared without that bound, and with all they find.
  template <typename Prepare>
  void ExpectTheSameAnswers(Prepare&& prepare, bool overAVia = false) {
    TheSearch().SlackBounds = false;
    RandomQueryDraw draw{.Seeds = 120, .SeedFactor = 6007, .Intervals = {60, 180, 360, 1440}};
    ForEachRandomQuery(
        draw, prepare, [] {},
        [&](w::TimetableModel const& m, ReferenceRouter const&, RouterQuery const& q) {
          const auto via = static_cast<uint16_t>((q.From * 7 + q.To * 3) % m.stations.size());
          if (overAVia && (via == q.From || via == q.To)) return;
          for (SearchDirection direction : {SearchDirection::Forward, SearchDirection::Backward})
            for (uint8_t stopsInVia : {1, 0}) {
              TheSearch().Settings.Parms.StopsInVia = stopsInVia;
              auto answers = [&] {
                return Legs(overAVia ? PassOverVia(q, via, direction) : RunPass(q, {}, direction));
              };
              TheSearch().LabelsBeforeLowerBounds = SIZE_MAX;
              const std::string without = answers();
              TheSearch().LabelsBeforeLowerBounds = 0;
              EXPECT_EQ(answers(), without)
                  << (direction == SearchDirection::Forward ? "forward" : "backward")
                  << (stopsInVia ? ", stopping at the via point" : "");
              if (!overAVia) break;
            }
          TheSearch().Settings.Parms.StopsInVia = 1;
        });
  }
};

TEST_F(LowerBoundPassTest, TheBoundsChangeNoAnswer) {
  ExpectTheSameAnswers([](w::TimetableModel&) {});
}

TEST_F(LowerBoundPassTest, NorOverAViaPoint) {
  ExpectTheSameAnswers([](w::TimetableModel&) {}, true);
}

// Two random networks joined where they share stations (a rail and a bus
// timetable, or two bus timetables) and by links, walks within each: the
// bounds over both timetables change no answer of a pass from one to the
// other, or back to the first over the second, nor over a via point. Each
// seed loads new data, which passes of either direction lay out first in
// turn: what was built over an earlier layout must never pass for the new
// one's.
TEST_F(SearchLowerBoundTest, TheBoundsOverTwoTimetablesChangeNoAnswer) {
  uint64_t lastLayout = 0;
  for (uint32_t seed = 1; seed <= 80; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    std::mt19937 rng(seed * 131);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    w::TimetableModel first = RandomNetwork(seed);
    w::TimetableModel second = RandomNetwork(seed + 1000);
    first.kind = seed % 2 == 1 ? 1 : 2;
    second.id = 2;
    second.kind = 2;
    // Two of the second's stations are the first's; the rest have keys of
    // their own.
    for (size_t s = 0; s < second.stations.size(); ++s)
      second.stations[s].key = s < 2 ? first.stations[2 * s + 1].key : 50 + 100 * (s + 1);
    first.links = {{.kind = 2}};
    for (uint16_t s = 0; s < 4; s += 2)
      first.links[0].entries.push_back(
          {.station = s,
           .other_key = second.stations[static_cast<size_t>(pick(2, 3))].key,
           .value = static_cast<uint8_t>(pick(1, 12))});
    for (w::TimetableModel* m : {&first, &second})
      for (int k = 0; k < 2; ++k) {
        const auto from = static_cast<uint16_t>(pick(0, 3));
        m->transfers.push_back({.from = from,
                                .to = static_cast<uint16_t>((from + 1) % m->stations.size()),
                                .minutes = static_cast<int8_t>(pick(1, 12))});
      }
    QoCloseData();
    ASSERT_EQ(Load({dir_.Write("first.qo", first), dir_.Write("second.qo", second)}), 2);
    SetSearchDay(kNetworkSearchDay);
    TimetableRecord* a = TheLoaded().Set[0];
    TimetableRecord* b = TheLoaded().Set[1];
    if (a->TimetableId != 1) std::swap(a, b);
    for (int query = 0; query < 4; ++query) {
      const int32_t from = pick(0, static_cast<int>(first.stations.size()) - 1);
      TimetableRecord* toTimetable = query % 2 == 0 ? b : a;
      const int32_t to = pick(0, static_cast<int>(toTimetable->StationCount) - 1);
      if (toTimetable == a && to == from) continue;
      const int32_t time = pick(0, 1439);
      const int32_t length = pick(0, 1) ? 360 : 1440;
      const int changes = pick(1, 4);
      TimetableRecord* viaTimetable = pick(0, 1) ? a : b;
      const int32_t via = pick(0, static_cast<int>(viaTimetable->StationCount) - 1);
      // Without a via point, then over one where a journey stops or passes,
      // then stopping at another in the other timetable: the same ends one
      // after the other, whose bounds a search keeps, while what it works
      // out over a via point holds for that via point only.
      TimetableRecord* otherTimetable = viaTimetable == a ? b : a;
      struct Over {
        TimetableRecord* timetable;
        int32_t station;
        uint8_t stops;
        char const* name;
      };
      const Over overs[] = {
          {nullptr, 0, 1, "without a via point"},
          {viaTimetable, via, 1, "stopping at the via point"},
          {viaTimetable, via, 0, "passing the via point"},
          {otherTimetable, via % static_cast<int32_t>(otherTimetable->StationCount), 1,
           "stopping at the other via point"}};
      SCOPED_TRACE("from " + std::to_string(from) + " to " + std::to_string(to) + " of " +
                   std::to_string(toTimetable->TimetableId) + " at " + std::to_string(time) +
                   " (via " + std::to_string(via) + " of " +
                   std::to_string(viaTimetable->TimetableId) + ")");
      const SearchDirection first = seed % 2 ? SearchDirection::Forward : SearchDirection::Backward;
      const SearchDirection second =
          seed % 2 ? SearchDirection::Backward : SearchDirection::Forward;
      for (SearchDirection direction : {first, second})
        for (Over const& over : overs) {
          if (over.timetable && ((over.timetable == a && over.station == from) ||
                                 (over.timetable == toTimetable && over.station == to)))
            continue;
          TheSearch().Settings.Parms.StopsInVia = over.stops;
          auto answers = [&] {
            PassSetup setup{.From = {{.timetable = a, .station = from}},
                            .To = {{.timetable = toTimetable, .station = to}},
                            .Time = time,
                            .WindowLength = length,
                            .MaxChanges = changes};
            if (over.timetable) {
              setup.Via = {{{.timetable = over.timetable, .station = over.station}}};
              setup.Marks = true;
            }
            // The window's answers: a journey after it that beats none of
            // them is left by the bounds as soon as they can tell.
            SearchRun& run = RunSearch(setup, {}, direction);
            CleanUpConnectionList(TheSearch().Loaded, run, direction == SearchDirection::Forward);
            return Legs(run.Found);
          };
          TheSearch().LabelsBeforeLowerBounds = SIZE_MAX;
          const std::string without = answers();
          TheSearch().LabelsBeforeLowerBounds = 0;
          EXPECT_EQ(answers(), without)
              << (direction == SearchDirection::Forward ? "forward, " : "backward, ") << over.name;
        }
      TheSearch().Settings.Parms.StopsInVia = 1;
    }
    SetPlaces const& places = TheSearch().Labels.Places;
    if (places.Generation == TheLoaded().Index.DataGeneration) {
      EXPECT_GT(places.Layout, lastLayout) << "a layout of new data under an old number";
      lastLayout = places.Layout;
    }
  }
}

// A train may reach the next stop in the minute it leaves: a journey found
// ahead that arrives in the minute its last train is boarded is still made.
TEST_F(LowerBoundPassTest, NorWithRidesOfNoMinutes) {
  ExpectTheSameAnswers([](w::TimetableModel& m) {
    for (auto& train : m.trains)
      for (size_t k = 1; k < train.stops.size(); k += 2) {
        w::Stop& stop = train.stops[k];
        const int32_t left = train.stops[k - 1].departure;
        if (left == w::kNoTime || stop.arrival == w::kNoTime) continue;
        stop.arrival = left;
        if (stop.departure != w::kNoTime) stop.departure = std::max(stop.departure, left);
      }
  });
}

}  // namespace
}  // namespace qo::test
