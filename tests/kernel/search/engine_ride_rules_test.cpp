// The rules that decide which trains a journey boards, where it may leave
// them and which changes it may make: one small timetable per rule, each
// showing the connection the rule adds or removes.
#include <gtest/gtest.h>

#include <functional>

#include "api/search_instance.h"
#include "kernel/search/engine_test_support.h"
#include "search/search_state.h"
#include "servicecodes/service_codes.h"
#include "api/loaded_instance.h"

namespace qo::test {
namespace {

constexpr uint16_t kDay = w::DayNumberOf(2025, 6, 11);

w::TimetableModel Line(int stations, uint8_t kind = 1) {
  w::TimetableModel m;
  m.kind = kind;
  for (int s = 0; s < stations; ++s)
    m.stations.push_back(
        {.name = {"Stop " + std::to_string(s)}, .key = 100 * (s + 1), .type = 0x01});
  m.train_types = {{.abbreviation = {"Os"}, .description = {"Train"}},
                   {.abbreviation = {"R"}, .description = {"Fast train"}}};
  m.search.min_change_time = 2;
  return m;
}

w::Stop Call(uint16_t station, int minute, uint16_t flags = 0) {
  return {.station = station, .arrival = minute, .departure = minute, .flags = flags};
}

w::Train Trip(std::vector<w::Stop> stops, std::string number, int type = 0,
              uint32_t attributes = 0) {
  return {.stops = std::move(stops),
          .number = std::move(number),
          .type = type,
          .attributes = attributes};
}

// One request: the From stations (0 unless named), the To stations in their order, and what
// the case sets before the pass.
struct Request {
  std::vector<uint16_t> to;
  int time = 580;
  int changes = 0;
  std::vector<uint16_t> via{};
  std::vector<uint16_t> from{0};
};

struct Case {
  char const* name;
  std::function<void(w::TimetableModel&)> model;
  std::function<void()> settings;
  Request request;
  std::string found;
};

// The lower bounds prune from the first label on, so that every rule is
// also seen through them.
class EngineRideRulesTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    TheSearch().LabelsBeforeLowerBounds = 0;
  }

  std::string Run(Request const& r) {
    TimetableRecord* t = TheLoaded().Set[0];
    PassSetup setup{.Time = r.time, .MaxChanges = r.changes, .Marks = true};
    for (uint16_t from : r.from) setup.From.push_back({.timetable = t, .station = from});
    for (uint16_t to : r.to) setup.To.push_back({.timetable = t, .station = to});
    for (uint16_t via : r.via) setup.Via.push_back({{.timetable = t, .station = via}});
    return Describe(Journeys(
        RunSearch(setup, {.ChangesAllowed = r.changes > 0}, SearchDirection::Forward).Found));
  }

  void Check(Case const& c) {
    w::TimetableModel m = Line(5);
    c.model(m);
    QoCloseData();
    ASSERT_EQ(Load({dir_.Write("rules.qo", m)}), 1) << c.name;
    SetSearchDay(kDay);
    if (c.settings) c.settings();
    EXPECT_EQ(Run(c.request), c.found) << c.name;
    TheSearch().Settings = SearchSettings{};
  }

  // The one journey from 0 to 3 over the via point 2 that a pass with one
  // change finds at the time, by departure or by arrival.
  Connection ViaJourney(int time, bool backward) {
    TimetableRecord* t = TheLoaded().Set[0];
    SearchRun& run = RunSearch({.From = {{.timetable = t, .station = 0}},
                                .To = {{.timetable = t, .station = 3}},
                                .Via = {{{.timetable = t, .station = 2}}},
                                .Time = time,
                                .MaxChanges = 1,
                                .Marks = true},
                               {}, backward ? SearchDirection::Backward : SearchDirection::Forward);
    EXPECT_EQ(run.Found.size(), 1u) << backward;
    return run.Found.size() == 1 ? run.Found[0] : Connection{};
  }
};

ConnParms& Parms() { return TheSearch().Settings.Parms; }

TEST_F(EngineRideRulesTest, WhichTrainsARideTakes) {
  auto twoTrains = [](uint32_t attributes) {
    return [attributes](w::TimetableModel& m) {
      m.trains = {Trip({Dep(0, 600), Arr(2, 630)}, "1"),
                  Trip({Dep(0, 610), Arr(2, 650)}, "2", 0, attributes)};
    };
  };
  auto lowFloor = [] { Parms().LowFloorOnly = 1; };
  auto beds = [] { Parms().UseBeds = 1; };
  auto nightTrain = [](uint32_t attributes, int departure, int arrival) {
    return [=](w::TimetableModel& m) {
      m.trains = {Trip({Dep(0, departure), Arr(2, arrival)}, "1", 0, attributes)};
    };
  };
  // Train 1 may be ridden three hours from 0 without a bed, not to 3; it
  // is boarded again at 2 (after train 2), rides its own three hours to 3
  // and changes onto train 5 there.
  auto boardedAgain = [](w::TimetableModel& m) {
    m.stations.push_back({.name = {"Stop 5"}, .key = 600, .type = 0x01});
    m.trains = {Trip({Dep(0, 600), Call(2, 700), Call(3, 785), Call(1, 805), Arr(5, 810)}, "1"),
                Trip({Dep(0, 600), Arr(2, 650)}, "2"), Trip({Dep(0, 630), Arr(1, 800)}, "3"),
                Trip({Dep(0, 630), Arr(4, 810)}, "4"), Trip({Dep(3, 787), Arr(4, 790)}, "5")};
  };
  auto regions = [](std::string const& second) {
    return [second](w::TimetableModel& m) {
      m.regions = {"*A-1", second};
      m.stations[0].region = 0;
      m.stations[2].region = 1;
      m.stations[2].type = 0x03;  // abroad: the search is not a domestic one
      m.trains = {Trip({Dep(0, 600), Arr(2, 630)}, "1", 0, 0x80000000)};
    };
  };
  auto requestStops = [](w::TimetableModel& m) {
    m.kind = 2;
    m.trains = {Trip({Call(0, 600, 0x5000), Call(1, 610, 0x5000), Call(2, 620)}, "1")};
  };
  // Trains that may not be left at stop 2; with `second` one that may.
  auto noAlighting = [](bool second) {
    return [second](w::TimetableModel& m) {
      m.trains = {Trip({Dep(0, 600), Call(2, 630, 0x1000), Arr(3, 640)}, "1")};
      if (second) m.trains.push_back(Trip({Dep(0, 610), Arr(2, 650)}, "2"));
    };
  };
  Case const cases[] = {
      {"both trains", twoTrains(0x100000), nullptr, {{2}}, " 600-630/1 610-650/1"},
      {"no train may be left at To", noAlighting(false), nullptr, {{2}, 580, 2}, " (none)"},
      {"... it may be left beyond", noAlighting(false), nullptr, {{3}}, " 600-640/1"},
      {"... another train may be", noAlighting(true), nullptr, {{2}, 580, 2}, " 610-650/1"},
      {"low floor only", twoTrains(0x100000), lowFloor, {{2}}, " 610-650/1"},
      {"no low-floor train", twoTrains(0), lowFloor, {{2}}, " (none)"},
      {"a day train without beds", nightTrain(0, 600, 700), beds, {{2}}, " 600-700/1"},
      {"without a bed the night is not spent on the train",
       nightTrain(0, 1300, 1390),
       beds,
       {{2}, 1280},
       " (none)"},
      {"... nor more than three hours", nightTrain(0, 600, 790), beds, {{2}}, " (none)"},
      {"... in a sleeper both are",
       nightTrain(0x2000000, 1300, 1500),
       beds,
       {{2}, 1280},
       " 1300-1500/1"},
      {"... and each boarding rides its own three hours",
       boardedAgain,
       beds,
       {{4}, 580, 2},
       " 600-790/3 630-810/1"},
      {"no local traffic within one region group", regions("*A-2"), nullptr, {{2}}, " (none)"},
      {"... between two groups it runs", regions("*B-1"), nullptr, {{2}}, " 600-630/1"},
      {"a bus flagged down is not flagged to stop again", requestStops, nullptr, {{1}}, " (none)"},
      {"... it stops where it stops anyway", requestStops, nullptr, {{2}}, " 600-620/1"},
  };
  for (Case const& c : cases) Check(c);
}

TEST_F(EngineRideRulesTest, RequiredServiceCodes) {
  auto codes = [](w::TimetableModel& m) {
    m.service_codes.codes = {{.name = "Bicycles"}};
    m.service_codes.sets = {0x1};
    m.service_codes.filter_letters = "B";
    m.service_codes.letter_masks = {0x1};
    m.trains = {Trip({Dep(0, 600), Arr(2, 630)}, "1"), Trip({Dep(0, 610), Arr(2, 650)}, "2")};
    m.trains[1].service_set = 0;
  };
  auto require = [] {
    uint8_t const bicycles = 'B';
    EnableServiceCodes(*TheLoaded().Set[0], &bicycles, 1);
  };
  Check({"every train", codes, nullptr, {{2}}, " 600-630/1 610-650/1"});
  Check({"the train with bicycles", codes, require, {{2}}, " 610-650/1"});
}

// From 0 to 2 over a train 0 -> 1 (arriving at 6:00) and a change at 1.
TEST_F(EngineRideRulesTest, WhichChangesAJourneyMakes) {
  auto change = [](std::vector<std::vector<uint8_t>> penalties, uint32_t maxWait) {
    return [=](w::TimetableModel& m) {
      m.change_penalty_rows = penalties;
      m.search.max_change_time = maxWait;
      m.trains = {Trip({Dep(0, 590), Arr(1, 600)}, "1"), Trip({Dep(1, 605), Arr(2, 620)}, "2", 1),
                  Trip({Dep(1, 615), Arr(2, 630)}, "3", 0)};
    };
  };
  ChangeTimeFunction const tenMinutes = [](int, int station, int, int, int arriving, int departure,
                                           int, int* changeTime) {
    if (changeTime && station == 1 && arriving >= 0 && departure < 0) *changeTime = 10;
    return 1;
  };
  ChangeTimeFunction const refuseStation1 = [](int, int station, int, int, int arriving,
                                               int departure, int, int* changeTime) {
    return station == 1 && arriving >= 0 && departure < 0 && !changeTime ? 0 : 1;
  };
  Case const cases[] = {
      {"the first train on", change({}, 240), nullptr, {{2}, 580, 1}, " 590-620/2"},
      {"a penalty for the change to a fast train",
       change({{0, 10}}, 240),
       nullptr,
       {{2}, 580, 1},
       " 590-630/2"},
      {"the longest wait", change({}, 10), nullptr, {{2}, 580, 1}, " 590-620/2"},
      {"... is not waited beyond", change({{0, 10}}, 10), nullptr, {{2}, 580, 1}, " (none)"},
      {"the callback gives the change time",
       change({}, 240),
       [=] { TheSearch().Settings.ChangeFun = tenMinutes; },
       {{2}, 580, 1},
       " 590-630/2"},
      {"the callback refuses the station",
       change({}, 240),
       [=] { TheSearch().Settings.ChangeFun = refuseStation1; },
       {{2}, 580, 1},
       " (none)"},
  };
  for (Case const& c : cases) Check(c);
}

// Trains 0 -> 1 -> 3 (6:00-6:30) and 0 -> 2 -> 3 (6:00-6:40); the arc
// from 1 to 3 runs past station 2.
TEST_F(EngineRideRulesTest, ViaPointsAndTheToGroups) {
  auto network = [](w::TimetableModel& m) {
    m.arcs = {{.from = 0, .to = 1, .length = 1000},
              {.from = 0, .to = 2, .length = 1000},
              {.from = 1, .to = 3, .length = 1000},
              {.from = 2, .to = 3, .length = 1000}};
    m.pass_via.assign(m.stations.size(), {});
    m.pass_via[2] = {2};
    m.trains = {Trip({Dep(0, 600), Call(1, 610), Arr(3, 630)}, "1"),
                Trip({Dep(0, 600), Call(2, 620), Arr(3, 640)}, "2")};
  };
  auto slowTrain = [](w::TimetableModel& m) {
    m.trains = {Trip({Dep(0, 600), Call(2, 620), Arr(3, 640)}, "2")};
  };
  auto passThrough = [] { Parms().StopsInVia = 0; };
  // Train 1 leaves the journey at 1 and at 2. Train 2 is boarded at 1
  // first, then at 2 before the via point 3: that ride has passed the via
  // point when it reaches 1, and goes on to 4.
  auto boardedAgainBeforeTheVia = [](w::TimetableModel& m) {
    m.trains = {Trip({Dep(0, 600), Call(1, 605), Arr(2, 608)}, "1"),
                Trip({Dep(2, 610), Call(3, 615), Call(1, 620), Arr(4, 630)}, "2")};
  };
  Case const cases[] = {
      {"both trains", network, nullptr, {{3}}, " 600-630/1 600-640/1"},
      {"a via point where the train stops", network, nullptr, {{3}, 580, 0, {2}}, " 600-640/1"},
      {"a via point passed through", network, passThrough, {{3}, 580, 0, {2}}, " 600-630/1"},
      {"a To station of the first group ends the ride", slowTrain, nullptr, {{2, 3}}, " 600-620/1"},
      {"a later group is passed for a better one", slowTrain, nullptr, {{3, 2}}, " 600-640/1"},
      {"a ride goes on past a via point where the same journey boarded before it",
       boardedAgainBeforeTheVia,
       nullptr,
       {{4}, 580, 1, {3}},
       " 600-630/2"},
  };
  for (Case const& c : cases) Check(c);
}

// A journey 0 -> 2 -> 4 (a via point at 2), change, 4 -> 3: the first leg
// names the station where it passed the via point, by departure and by
// arrival alike.
TEST_F(EngineRideRulesTest, ALegNamesTheViaStationsItPassed) {
  w::TimetableModel m = Line(5);
  m.trains = {Trip({Dep(0, 600), Call(2, 610), Arr(4, 620)}, "1"),
              Trip({Dep(4, 630), Arr(3, 650)}, "2")};
  ASSERT_EQ(Load({dir_.Write("via.qo", m)}), 1);
  SetSearchDay(kDay);
  for (bool backward : {false, true}) {
    Connection const c = ViaJourney(backward ? 660 : 590, backward);
    ASSERT_EQ(c.size(), 2u) << backward;
    EXPECT_EQ(c[0].FirstViaStation.value(), 2) << backward;
    EXPECT_EQ(c[0].LastViaStation.value(), 2) << backward;
    EXPECT_EQ(c[0].ViaLevel, 1) << backward;
    EXPECT_EQ(c[1].FirstViaStation.value(), -1) << backward;
    EXPECT_EQ(c[1].ViaLevel, 1) << backward;
  }
}

// The via point 2 is reached only on foot, or left only on foot: train 1
// to 1, a walk to 2, train 2 from 2 back through 1 to 3; or train 1
// through 1 to 2, a walk back to 1, train 2 from 1. Tidying the change
// would board train 2 at 1 (leave train 1 at 1) and leave the via point
// out; the journey keeps it, by departure and by arrival alike (a walk
// meets the via point at its end as a search goes: by arrival at 2 in the
// second case).
TEST_F(EngineRideRulesTest, AJourneyKeepsTheViaStationItWalkedTo) {
  struct Case {
    char const* name;
    std::vector<w::Train> trains;
    w::Transfer walk;
    int32_t in, out, leaves;  // the change: where and when train 2 is boarded
  };
  const Case cases[] = {
      {"walked to",
       {Trip({Dep(0, 600), Arr(1, 620)}, "1"), Trip({Dep(2, 625), Call(1, 635), Arr(3, 700)}, "2")},
       {.from = 1, .to = 2, .minutes = 3},
       1,
       2,
       625},
      {"walked from",
       {Trip({Dep(0, 600), Call(1, 610), Arr(2, 620)}, "1"), Trip({Dep(1, 630), Arr(3, 700)}, "2")},
       {.from = 2, .to = 1, .minutes = 3},
       2,
       1,
       630},
  };
  for (Case const& k : cases) {
    SCOPED_TRACE(k.name);
    w::TimetableModel m = Line(4);
    m.trains = k.trains;
    m.transfers = {k.walk};
    QoCloseData();
    ASSERT_EQ(Load({dir_.Write("via.qo", m)}), 1);
    SetSearchDay(kDay);
    for (bool backward : {false, true}) {
      Connection const c = ViaJourney(backward ? 710 : 590, backward);
      ASSERT_EQ(c.size(), 2u) << backward;
      EXPECT_EQ(c[0].ToStation.value(), k.in) << backward;
      EXPECT_EQ(c[1].FromStation.value(), k.out) << backward;
      EXPECT_EQ(LegDeparture(c[1]), k.leaves) << backward;
    }
  }
}

// A train 0 -> 1 -> 3 is boarded at the From station listed first.
TEST_F(EngineRideRulesTest, TheFirstListedFromStationIsPreferred) {
  auto train = [](w::TimetableModel& m) {
    m.trains = {Trip({Dep(0, 600), Call(1, 610), Arr(3, 640)}, "1")};
  };
  Case const cases[] = {
      {"from either", train, nullptr, {{3}, 590, 0, {}, {0}}, " 600-640/1"},
      {"... or the other", train, nullptr, {{3}, 590, 0, {}, {1}}, " 610-640/1"},
      {"not again at a later-listed one", train, nullptr, {{3}, 590, 0, {}, {0, 1}}, " 600-640/1"},
      {"not before the next stop when that is listed earlier",
       train,
       nullptr,
       {{3}, 590, 0, {}, {1, 0}},
       " 610-640/1"},
  };
  for (Case const& c : cases) Check(c);
}

// Two trains from 0 reach 2 at 6:30, leaving at 6:00 and 6:05. Under one
// number in a rail timetable they are one train, and the later departure
// takes the earlier one's place; a variant of a train group, a bus or
// another number stands beside it.
TEST_F(EngineRideRulesTest, TwoRecordsOfOneTrain) {
  auto trains = [](std::string second, uint32_t attributes, uint8_t kind) {
    return [=](w::TimetableModel& m) {
      m.kind = kind;
      m.trains = {Trip({Dep(0, 600), Arr(2, 630)}, "7", 0, attributes),
                  Trip({Dep(0, 605), Arr(2, 630)}, second)};
    };
  };
  Case const cases[] = {
      {"one number", trains("7", 0, 1), nullptr, {{2}}, " 605-630/1"},
      {"two numbers", trains("8", 0, 1), nullptr, {{2}}, " 600-630/1 605-630/1"},
      {"a group variant", trains("7", 0x8000000, 1), nullptr, {{2}}, " 600-630/1 605-630/1"},
      {"buses", trains("7", 0, 2), nullptr, {{2}}, " 600-630/1 605-630/1"},
  };
  for (Case const& c : cases) Check(c);
}

// A train 0 -> 4 -> 1 -> 3: a stop between two From stations makes the
// later one a start of its own, unless the From list is a long one (a
// whole town) through which the train may wander.
TEST_F(EngineRideRulesTest, AStopBetweenTwoFromStations) {
  auto train = [](w::TimetableModel& m) {
    m.trains = {Trip({Dep(0, 600), Call(4, 605), Call(1, 610), Arr(3, 640)}, "1")};
  };
  std::vector<uint16_t> sixteen = {0, 1};
  sixteen.resize(16, 2);
  std::vector<uint16_t> fifteen(sixteen.begin(), sixteen.begin() + 15);
  Case const cases[] = {
      {"two From stations", train, nullptr, {{3}, 590, 0, {}, {0, 1}}, " 600-640/1 610-640/1"},
      {"fifteen entries", train, nullptr, {{3}, 590, 0, {}, fifteen}, " 600-640/1 610-640/1"},
      {"sixteen entries", train, nullptr, {{3}, 590, 0, {}, sixteen}, " 600-640/1"},
  };
  for (Case const& c : cases) Check(c);
}

// From 0 over 1 and back through 0 (where the second train takes no one
// on) to 3: the change-time callback decides whether a ride may pass the
// first From station again.
TEST_F(EngineRideRulesTest, TheCallbackAtTheFirstFromStation) {
  auto loop = [](w::TimetableModel& m) {
    m.trains = {Trip({Dep(0, 600), Arr(1, 610)}, "1"),
                Trip({Dep(1, 615), Call(0, 625, 0x4000), Arr(3, 650)}, "2")};
  };
  auto allowing = [] {
    TheSearch().Settings.ChangeFun = [](int, int, int, int, int, int, int, int*) { return 1; };
  };
  // Passing station 0 by a train is asked with that train as both trains.
  auto refusing = [] {
    TheSearch().Settings.ChangeFun = [](int, int station, int, int, int arriving, int,
                                        int departing, int*) {
      return station == 0 && arriving >= 0 && departing == arriving ? 0 : 1;
    };
  };
  Case const cases[] = {
      {"without a callback", loop, nullptr, {{3}, 590, 1}, " 600-650/2"},
      {"a callback that allows it", loop, allowing, {{3}, 590, 1}, " 600-650/2"},
      {"a callback that refuses it", loop, refusing, {{3}, 590, 1}, " (none)"},
  };
  for (Case const& c : cases) Check(c);
}

// The end 4 is served at 650 and 660 only. Once the direct train at 610
// has found 660, a journey that left at 600 must be there by 650, the
// end's last time before it: the change at 2 onto the train of 650 still
// counts, the later change onto the one of 660 not.
TEST_F(EngineRideRulesTest, AnEndServedRarelyIsReachedByItsLastTimeBeforeAFoundArrival) {
  auto rarelyServed = [](w::TimetableModel& m) {
    m.trains = {Trip({Dep(0, 610), Arr(4, 660)}, "1"), Trip({Dep(0, 600), Arr(2, 615)}, "2"),
                Trip({Dep(2, 640), Arr(4, 650)}, "3"), Trip({Dep(0, 605), Arr(3, 640)}, "4"),
                Trip({Dep(3, 645), Arr(4, 660)}, "5")};
  };
  Check({"by the end's times", rarelyServed, nullptr, {{4}, 590, 1}, " 600-650/2 610-660/1"});
  // A second end 3, served at 630 and 640: by its own times, after the
  // direct train of 605 found 640 there.
  auto secondEnd = [&](w::TimetableModel& m) {
    rarelyServed(m);
    m.trains.push_back(Trip({Dep(2, 620), Arr(3, 630)}, "6"));
  };
  Check({"by each end's times",
         secondEnd,
         nullptr,
         {{4, 3}, 590, 1},
         " 600-630/2 600-650/2 605-640/1 610-660/1"});
}

// A journey that left later boards train 3 at 1 today, after it passed
// the end 2; one that left earlier reaches 3 only late at night and boards
// tomorrow's run of the same train before the end. The later boarding time
// is an earlier stop of another run: the journey on today's run must not
// keep the other off it.
TEST_F(EngineRideRulesTest, ARideIsCoveredOnlyByJourneysOnTheSameRunOfTheTrain) {
  auto twoRuns = [](w::TimetableModel& m) {
    m.search.max_change_time = 1000;
    m.trains = {Trip({Dep(0, 360), Arr(3, 1320)}, "1"), Trip({Dep(0, 400), Arr(1, 530)}, "2"),
                Trip({Call(3, 480), Call(2, 510), Call(1, 540), Call(4, 570)}, "3"),
                Trip({Dep(1, 1400), Arr(2, 1990)}, "4")};
  };
  Check({"tomorrow's run", twoRuns, nullptr, {{2}, 360, 1}, " 360-1950/2 400-1990/2"});
}

// Train 1 passes 1 at 6:20 on its way to 2; train 3 leaves 1 for the end
// at 15:00, after the longest wait (4 hours) from 6:20. Riding out to 2
// and back to 1 by train 2 (12:40) catches it: that later arrival at 1
// for the same departure is kept for the train its line runs but once,
// although the slow direct train of 6:10 is found too.
TEST_F(EngineRideRulesTest, ALaterArrivalIsKeptForATrainTheEarlierOneCannotWaitFor) {
  auto outAndBack = [](w::TimetableModel& m) {
    m.search.max_change_time = 240;
    m.trains = {Trip({Dep(0, 600), Call(1, 620), Arr(2, 650)}, "1"),
                Trip({Dep(2, 700), Arr(1, 760)}, "2"), Trip({Dep(1, 900), Arr(3, 960)}, "3"),
                Trip({Dep(0, 610), Arr(3, 1300)}, "4")};
  };
  Check({"out and back", outAndBack, nullptr, {{3}, 590, 2}, " 600-960/3 610-1300/1"});
  // With the end's line leaving 1 every two hours, the arrival of 6:20
  // boards its run of 11:30, and the later arrival is kept for nothing.
  auto frequent = [&](w::TimetableModel& m) {
    outAndBack(m);
    m.trains.push_back(Trip({Dep(1, 570), Arr(3, 630)}, "5"));
    m.trains.push_back(Trip({Dep(1, 690), Arr(3, 750)}, "6"));
    m.trains.push_back(Trip({Dep(1, 810), Arr(3, 870)}, "7"));
  };
  Check({"a frequent line", frequent, nullptr, {{3}, 590, 2}, " 600-750/2 610-1300/1"});
  // Over a via point the later arrival is kept as well: at 1 itself, both
  // arrivals past it; before it (train 3 calls at 4 on to the end), both
  // short of it. The slow direct train passes neither.
  Check({"past the via point", outAndBack, nullptr, {{3}, 590, 2, {1}}, " 600-960/3"});
  auto viaAfter = [&](w::TimetableModel& m) {
    outAndBack(m);
    m.trains[2] = Trip({Dep(1, 900), Call(4, 930), Arr(3, 960)}, "3");
  };
  Check({"short of the via point", viaAfter, nullptr, {{3}, 590, 2, {4}}, " 600-960/3"});
}

// The end's line leaves 1 at 10:00 and 15:00. The journey of 8:20 reaches
// 1 at 9:10 and boards the 10:00; its later arrival there (9:30, train 2)
// is kept for nothing, as the 15:00's line left at 10:00, after the
// journey was ready. The journey of 9:00 reaches 1 a round later, at 10:20
// over 2, after the 10:00 left and too early to wait for the 15:00: its
// later arrival (11:40) is kept for that, though it is asked after the
// first journey's and the look for that one found nothing.
TEST_F(EngineRideRulesTest, ALaterJourneyIsNotAnsweredByAnEarlierOnesLookForASeldomLine) {
  auto twoJourneys = [](w::TimetableModel& m) {
    m.search.max_change_time = 240;
    m.trains = {Trip({Dep(0, 500), Arr(1, 550)}, "1"), Trip({Dep(0, 500), Arr(1, 570)}, "2"),
                Trip({Dep(0, 540), Arr(2, 570)}, "3"), Trip({Dep(2, 580), Arr(1, 620)}, "4"),
                Trip({Dep(2, 600), Arr(1, 700)}, "5"), Trip({Dep(1, 600), Arr(3, 660)}, "6"),
                Trip({Dep(1, 900), Arr(3, 960)}, "7")};
  };
  Check({"the later journey", twoJourneys, nullptr, {{3}, 490, 3}, " 500-660/2 540-960/3"});
}

// The journey of 10:00 (train 1) reaches 5 four times in one round, as
// the stations are taken up: at 11:40 from 1, at 12:00 by train 3 boarded
// at 2, at 11:20 from 3, and at 12:00 again by train 3 boarded earlier at
// 4. The first 12:00 arrival is kept for train 7 (12:50), past the 11:40
// one's longest wait. The 11:20 arrival beats the 11:40 one, which keeps
// nothing: train 6 (12:30) runs a quarter of an hour after train 5 of its
// line. The second 12:00 arrival may board from 12:21 on, earlier than
// the same ride at the same minute before it: it stays, and catches train
// 6 to the end 6 by 12:50 (train 7 gets there at 13:10).
TEST_F(EngineRideRulesTest, AJourneyKeptLateStaysBesideTheSameRideThatMayBoardOnlyLater) {
  auto fourArrivals = [](w::TimetableModel& m) {
    for (int s = 5; s < 8; ++s)
      m.stations.push_back(
          {.name = {"Stop " + std::to_string(s)}, .key = 100 * (s + 1), .type = 0x01});
    m.search.max_change_time = 60;
    m.trains = {Trip({Dep(0, 600), Call(1, 605), Call(3, 606), Call(4, 607), Arr(2, 608)}, "1"),
                Trip({Dep(1, 620), Arr(5, 700)}, "2"),
                Trip({Dep(4, 615), Call(2, 625), Arr(5, 720)}, "3"),
                Trip({Dep(3, 630), Arr(5, 680)}, "4"),
                Trip({Dep(5, 735), Arr(7, 760)}, "5"),
                Trip({Dep(5, 750), Call(6, 770), Arr(7, 780)}, "6"),
                Trip({Dep(5, 770), Arr(6, 790)}, "7"),
                Trip({Dep(0, 610), Arr(6, 1300)}, "8")};
  };
  Check({"the later boarding", fourArrivals, nullptr, {{6}, 590, 2}, " 600-770/3 610-1300/1"});
}

// Walks are not trains: the journey of 10:00 walks to 1 from 2 and from 3,
// both at 10:35, after train 1's own arrival at 10:30 there; the first
// walk is kept for train 3 (11:33), past the 10:30 arrival's longest wait.
// The walk from 4 then arrives at 10:29 and takes the first walk's place,
// giving up its wait: the second walk of 10:35, kept beside it, still
// catches train 3 (train 4 gets to the end at 21:40).
TEST_F(EngineRideRulesTest, AWalkKeptLateStaysBesideAnotherThatAnEarlierWalkReplaces) {
  auto threeWalks = [](w::TimetableModel& m) {
    m.stations.push_back({.name = {"Stop 5"}, .key = 600, .type = 0x01});
    m.search.max_change_time = 60;
    m.trains = {Trip({Dep(0, 600), Call(1, 630), Call(2, 632), Arr(3, 633)}, "1"),
                Trip({Dep(0, 600), Arr(4, 626)}, "2"), Trip({Dep(1, 693), Arr(5, 720)}, "3"),
                Trip({Dep(0, 610), Arr(5, 1300)}, "4")};
    m.transfers = {{.from = 2, .to = 1, .minutes = 3},
                   {.from = 3, .to = 1, .minutes = 2},
                   {.from = 4, .to = 1, .minutes = 3}};
  };
  Check({"three walks", threeWalks, nullptr, {{5}, 590, 1}, " 600-720/2 610-1300/1"});
}

// Two ways from 0 to 3: changing at 1 (two journeys) or at 2 (one). The
// automatic strategy searches each way on its own and keeps the list with
// more connections.
TEST_F(EngineRideRulesTest, TheAutomaticStrategyKeepsTheBetterWay) {
  auto twoWays = [](w::TimetableModel& m) {
    m.trains = {Trip({Dep(0, 600), Arr(1, 610)}, "1"), Trip({Dep(1, 615), Arr(3, 640)}, "2"),
                Trip({Dep(0, 620), Arr(2, 630)}, "3"), Trip({Dep(2, 635), Arr(3, 650)}, "4"),
                Trip({Dep(0, 630), Arr(1, 640)}, "5"), Trip({Dep(1, 645), Arr(3, 670)}, "6")};
  };
  Check({"every way", twoWays, nullptr, {{3}, 590, 1}, " 600-640/2 620-650/2 630-670/2"});
  Check({"the better way",
         twoWays,
         [] { Parms().AutoStrategy = 1; },
         {{3}, 590, 1},
         " 600-640/2 630-670/2"});
  EXPECT_EQ(TheSearch().Run.Request.ChangePoints.size(), 0u) << "the change points are restored";
}

}  // namespace
}  // namespace qo::test
