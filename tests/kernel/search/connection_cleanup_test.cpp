// The clean-up of found connections on small hand-laid lists. Legs name
// stations and trains of a timetable that is not loaded, so every change
// between two different stations counts as a long walk and no station is
// one place with another.
#include "api/search_instance.h"
#include "search/connection_cleanup.h"

#include <gtest/gtest.h>

#include "kernel/search/connection_legs.h"
#include "kernel/search/engine_test_support.h"
#include "search/change_rules.h"
#include "search/change_time.h"
#include "search/connection_order.h"
#include "search/search_state.h"
#include "api/loaded_instance.h"

namespace qo::test {
namespace {

// Runs the passes of a search by departure with changes, without via
// points or a change-time callback.
ConnectionList CleanUp(ConnectionList list) {
  RemoveDuplicateConnections(TheSearch().Loaded, list);
  RemoveDetourConnections(TheSearch().Loaded, TheSearch().Settings, list, nullptr, true, false,
                          kAnyWindowBy);
  RemoveDominatedConnections(TheSearch().Loaded, TheSearch().Settings, list);
  return list;
}

TEST(ConnectionCleanupTest, AOneLegConnectionGoesOnlyAsADuplicate) {
  const Connection slowDirect = {Leg(1, 0, 9, 600, 1300)};
  // A fast connection with a change, leaving at the same time, and one
  // leaving earlier that arrives much earlier.
  const Connection fast = {Leg(2, 0, 5, 600, 640), Leg(3, 5, 9, 650, 700)};
  const Connection earlier = {Leg(4, 0, 5, 500, 520), Leg(5, 5, 9, 530, 560)};
  ConnectionList list = {earlier, fast, slowDirect};
  ConnectionList cleaned = CleanUp(list);
  ASSERT_EQ(cleaned.size(), 3u);

  list = {earlier, fast, slowDirect, slowDirect};
  EXPECT_EQ(CleanUp(list).size(), 3u);
}

TEST(ConnectionCleanupTest, MoreChangesArrivingNoEarlierAreDominated) {
  // Same departure: the connection with more changes that arrives no
  // earlier goes; an earlier departure over the same timetables that
  // arrives no earlier goes as well.
  const Connection two = {Leg(1, 0, 5, 600, 640), Leg(2, 5, 9, 650, 700)};
  const Connection three = {Leg(1, 0, 5, 600, 640), Leg(3, 5, 6, 645, 660), Leg(4, 6, 9, 670, 700)};
  ConnectionList list = {two, three};
  ConnectionList cleaned = CleanUp(list);
  ASSERT_EQ(cleaned.size(), 1u);
  EXPECT_EQ(cleaned[0].size(), 2u);

  const Connection earlierSlow = {Leg(5, 0, 4, 560, 640), Leg(6, 4, 9, 650, 710)};
  list = {earlierSlow, two};
  cleaned = CleanUp(list);
  ASSERT_EQ(cleaned.size(), 1u);
  EXPECT_EQ(LegDeparture(cleaned[0].front()), 600);
}

TEST(ConnectionCleanupTest, OfTwoLeavingTogetherFromDifferentStationsTheLaterListedGoes) {
  // Two connections that leave at the same time from two stations that are
  // not one place: the one listed second goes when it has no fewer changes
  // (a long walk between two stations counting as one more) and arrives no
  // earlier.
  const Connection two = {Leg(1, 0, 5, 600, 640), Leg(2, 5, 9, 650, 700)};
  const Connection twoWithAWalk = {Leg(1, 0, 5, 600, 640), Leg(2, 6, 9, 650, 700)};
  struct Case {
    char const* name;
    Connection first, second;
    size_t left;
  };
  const Case cases[] = {
      {"more changes, the same times",
       two,
       {Leg(3, 1, 6, 600, 630), Leg(4, 6, 7, 640, 660), Leg(5, 7, 9, 670, 700)},
       1},
      {"as many changes, the same times", two, {Leg(3, 1, 6, 600, 630), Leg(4, 6, 9, 640, 700)}, 1},
      {"more changes, arriving a minute earlier",
       two,
       {Leg(3, 1, 6, 600, 630), Leg(4, 6, 7, 640, 660), Leg(5, 7, 9, 670, 699)},
       2},
      {"as many changes, the same times, beside one that walks",
       twoWithAWalk,
       {Leg(3, 1, 6, 600, 630), Leg(4, 6, 9, 640, 700)},
       2},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    ConnectionList list = {c.first, c.second};
    RemoveDominatedConnections(TheSearch().Loaded, TheSearch().Settings, list);
    ASSERT_EQ(list.size(), c.left);
    EXPECT_EQ(list[0][0].Train.value(), 1);
  }
}

TEST(ConnectionCleanupTest, TheDistancePassAppliesOnlyToJourneysOverFourHours) {
  // A journey of two legs over 100 km against one with a change more over
  // 50 km, leaving at the same time; the longer one arrives far later.
  struct Case {
    int32_t duration;
    bool removed;
  };
  for (Case c : {Case{300, true}, Case{240, false}}) {
    SCOPED_TRACE(c.duration);
    const Connection shortWay = {Leg(1, 0, 5, 600, 620, 20000), Leg(2, 5, 6, 620, 640, 20000),
                                 Leg(3, 6, 9, 640, 650, 10000)};
    const Connection longWay = {Leg(4, 0, 7, 600, 700, 50000),
                                Leg(5, 7, 9, 700, 600 + c.duration, 50000)};
    ConnectionList list = {shortWay, longWay};
    RemoveDominatedConnections(TheSearch().Loaded, TheSearch().Settings, list);
    EXPECT_EQ(list.size(), c.removed ? 1u : 2u);
  }
}

TEST(ConnectionCleanupTest, SameTrainsToAnotherStationWithinHalfAnHour) {
  // The same first train ridden on to another To station: the change goes
  // when riding on arrives less than 30 minutes later.
  struct Case {
    int32_t rideOnArrival;
    size_t left;
  };
  for (Case c : {Case{720, 1}, Case{729, 1}, Case{730, 2}, Case{740, 2}}) {
    SCOPED_TRACE(c.rideOnArrival);
    const Connection change = {Leg(1, 0, 5, 600, 650), Leg(2, 5, 9, 655, 700)};
    const Connection rideOn = {Leg(1, 0, 8, 600, c.rideOnArrival)};
    ConnectionList list = {change, rideOn};
    ConnectionList cleaned = CleanUp(list);
    ASSERT_EQ(cleaned.size(), c.left);
    if (c.left == 1) {
      EXPECT_EQ(cleaned[0].size(), 1u);
    }
  }
}

TEST(ConnectionCleanupTest, ADetourNextToAMuchShorterConnectionGoes) {
  const Connection detour = {Leg(1, 0, 5, 600, 800), Leg(2, 5, 9, 810, 1000)};
  const Connection quick = {Leg(3, 0, 9, 650, 700)};
  ConnectionList list = {detour, quick};
  ConnectionList cleaned = CleanUp(list);
  ASSERT_EQ(cleaned.size(), 1u);
  EXPECT_EQ(cleaned[0].size(), 1u);
}

TEST(ConnectionCleanupTest, EqualityOfConnections) {
  const Connection a = {Leg(1, 0, 5, 600, 640), Leg(2, 5, 9, 650, 700)};
  Connection sameTrainsOtherBoarding = a;
  sameTrainsOtherBoarding[1].FromStation = StationIndex{6};  // left at the same station
  Connection otherTrain = a;
  otherTrain[1].Train = TrainIndex{3};
  Connection otherEnds = a;
  otherEnds[1].FromStation = StationIndex{6};
  otherEnds[1].ToStation = StationIndex{8};
  EXPECT_TRUE(ConnectionsEqual(TheSearch().Loaded, a, a));
  EXPECT_TRUE(ConnectionsEqual(TheSearch().Loaded, a, sameTrainsOtherBoarding));
  EXPECT_FALSE(ConnectionsEqual(TheSearch().Loaded, a, otherTrain));
  EXPECT_FALSE(ConnectionsEqual(TheSearch().Loaded, a, otherEnds));
  EXPECT_FALSE(ConnectionsEqual(TheSearch().Loaded, a, {a[0]}));

  const Connection one = {Leg(1, 0, 9, 600, 700)};
  Connection oneLater = one;
  oneLater[0].ArrivalMinute = 701;
  Connection oneOtherTrain = one;
  oneOtherTrain[0].Train =
      TrainIndex{4};  // outside bus and city timetables the times and places decide
  EXPECT_TRUE(ConnectionsEqual(TheSearch().Loaded, one, oneOtherTrain));
  EXPECT_FALSE(ConnectionsEqual(TheSearch().Loaded, one, oneLater));
}

TEST(ConnectionCleanupTest, MoreConnectionsAlwaysMakeTheBetterList) {
  const Connection fast = {Leg(1, 0, 9, 600, 610)};
  const Connection slow = {Leg(2, 0, 9, 600, 1400)};
  EXPECT_TRUE(IsBetterConnectionList(TheSearch().Loaded, {slow, slow}, {fast}, SearchTerms{}));
  EXPECT_FALSE(IsBetterConnectionList(TheSearch().Loaded, {fast}, {slow, slow}, SearchTerms{}));
  EXPECT_TRUE(
      IsBetterConnectionList(TheSearch().Loaded, {fast, slow}, {slow, slow}, SearchTerms{}));
  EXPECT_FALSE(
      IsBetterConnectionList(TheSearch().Loaded, {slow, slow}, {slow, slow}, SearchTerms{}));
  EXPECT_EQ(AverageConnectionDuration(TheSearch().Loaded, {}, SearchTerms{}), 100000);
}

TEST(ConnectionCleanupTest, ChangeStationSetsKeepTheLargestOfNestedSets) {
  const Connection viaFive = {Leg(1, 0, 5, 600, 640), Leg(2, 5, 9, 650, 700)};
  const Connection viaFiveAndSix = {Leg(1, 0, 5, 600, 640), Leg(2, 5, 6, 650, 660),
                                    Leg(3, 6, 9, 670, 700)};
  const Connection viaSeven = {Leg(4, 0, 7, 600, 640), Leg(5, 7, 9, 650, 700)};
  auto at = [](int32_t station) {
    return TimetableStation{TimetableIndex{0}, StationIndex{station}};
  };
  EXPECT_EQ(CollectChangeStations(viaFiveAndSix), (ChangeStationSet{at(5), at(6)}));
  using Sets = std::vector<ChangeStationSet>;
  EXPECT_EQ(CollectChangeStationSets({viaFive, viaFiveAndSix, viaSeven}),
            (Sets{{at(5), at(6)}, {at(7)}}));
  EXPECT_EQ(CollectChangeStationSets({viaFiveAndSix, viaFive}), (Sets{{at(5), at(6)}}));
  // A journey without a change restricts nothing.
  const Connection direct = {Leg(1, 0, 9, 600, 700)};
  EXPECT_EQ(CollectChangeStationSets({direct}), Sets{});
  EXPECT_EQ(CollectChangeStationSets({direct, viaSeven}), (Sets{{at(7)}}));
}

TEST(ConnectionCleanupTest, SortingNeedsNoLoadedTimetable) {
  // Nothing is loaded: the stations sort by their numbers, and a
  // timetable index past the set reads nothing.
  Connection late = {Leg(1, 0, 9, 700, 760)};
  Connection early = {Leg(2, 0, 5, 600, 640), Leg(3, 5, 9, 650, 800)};
  Connection earlyOther = {Leg(4, 1, 9, 600, 790)};
  earlyOther[0].Timetable = TimetableIndex{7};
  ConnectionList list = {late, early, earlyOther};
  SortConnectionsByDeparture(TheSearch().Loaded, list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0][0].Train.value(), 4);
  EXPECT_EQ(list[1][0].Train.value(), 2);
  EXPECT_EQ(list[2][0].Train.value(), 1);
  SortConnectionsByArrival(TheSearch().Loaded, list);
  EXPECT_EQ(list[0][0].Train.value(), 1);
  EXPECT_EQ(list[1][0].Train.value(), 4);
  EXPECT_EQ(list[2][0].Train.value(), 2);
}

// The rules that read the trains themselves, on a loaded rail timetable.
class CleanupOnTimetableTest : public EngineTest {
 protected:
  void LoadTrains(std::vector<w::Train> trains, std::vector<w::Transfer> walks = {},
                  std::vector<w::TrainPair> pairs = {}, uint32_t maxWait = 0) {
    w::TimetableModel m = SmallModel(1, 1, 0, 6);
    if (maxWait > 0) m.search.max_change_time = maxWait;
    m.trains = std::move(trains);
    m.transfers = std::move(walks);
    m.train_pairs = std::move(pairs);
    ASSERT_EQ(Load({dir_.Write("a.qo", m)}), 1);
  }
};

TEST_F(CleanupOnTimetableTest, LegDistancesAreWholeKilometresAlongTheTrain) {
  w::Train train = {.stops = {Dep(0, 600), Pass(1, 620, 621), Arr(2, 640)}};
  train.stops[0].distance = 0;
  train.stops[1].distance = 12340;
  train.stops[2].distance = 25000;
  LoadTrains({train});
  struct Case {
    int32_t from, to, departure, arrival, distance;
  };
  for (Case c :
       {Case{0, 2, 600, 640, 25000}, Case{0, 1, 600, 620, 12000}, Case{1, 2, 621, 640, 13000}}) {
    SCOPED_TRACE(c.from * 10 + c.to);
    ConnectionLeg leg = Leg(0, c.from, c.to, c.departure, c.arrival);
    FixLegDistance(TheSearch().Loaded, leg);
    EXPECT_EQ(leg.Distance, c.distance);
  }
}

TEST_F(CleanupOnTimetableTest, NoDistancesLeaveTheLegUnknown) {
  LoadTrains({{.stops = {Dep(0, 600), Arr(2, 640)}}});
  ConnectionLeg leg = Leg(0, 0, 2, 600, 640, 5000);
  FixLegDistance(TheSearch().Loaded, leg);
  EXPECT_EQ(leg.Distance, -1);
}

TEST_F(CleanupOnTimetableTest, WaitingAtTheStartOrRidingOnWouldHaveDone) {
  // Train 0 from 0 to 3; train 1 from 3 to 5. Each case adds a call of one
  // of them that makes the change needless, or not.
  struct Case {
    char const* name;
    std::vector<w::Stop> first, second;
    bool byDeparture;
    bool removed;
  };
  const Case cases[] = {
      {"the second train left the start later",
       {Dep(0, 600), Arr(3, 620)},
       {Dep(0, 650), Pass(3, 669, 670), Arr(5, 700)},
       true,
       true},
      {"... exactly when the journey left",
       {Dep(0, 600), Arr(3, 620)},
       {Dep(0, 600), Pass(3, 669, 670), Arr(5, 700)},
       true,
       true},
      {"... before the journey left",
       {Dep(0, 600), Arr(3, 620)},
       {Dep(0, 590), Pass(3, 669, 670), Arr(5, 700)},
       true,
       false},
      {"the first train rides on to the end sooner",
       {Dep(0, 600), Pass(3, 620, 621), Arr(5, 690)},
       {Dep(3, 670), Arr(5, 700)},
       false,
       true},
      {"... later",
       {Dep(0, 600), Pass(3, 620, 621), Arr(5, 710)},
       {Dep(3, 670), Arr(5, 700)},
       false,
       false},
      {"the second train passes the start again",
       {Dep(0, 600), Arr(3, 620)},
       {Dep(3, 670), Pass(0, 680, 681), Arr(5, 700)},
       false,
       true},
      {"the second train left the start later, taking nobody on there",
       {Dep(0, 600), Arr(3, 620)},
       {{.station = 0, .departure = 650, .flags = kStopNoBoarding}, Pass(3, 669, 670), Arr(5, 700)},
       true,
       false},
      {"the first train rides on to the end sooner, letting nobody off there",
       {Dep(0, 600), Pass(3, 620, 621), {.station = 5, .arrival = 690, .flags = kStopNoAlighting}},
       {Dep(3, 670), Arr(5, 700)},
       false,
       false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    LoadTrains({{.stops = c.first}, {.stops = c.second}});
    const Connection d = {Leg(0, 0, 3, 600, 620), Leg(1, 3, 5, 670, 700)};
    ConnectionList list = {d};
    const int32_t window = c.byDeparture ? kAnyWindowBy : kAnyWindowFrom;
    RemoveDetourConnections(TheSearch().Loaded, SearchSettings{}, list, nullptr, c.byDeparture,
                            false, window);
    EXPECT_EQ(list.empty(), c.removed);
    // Via points and a change-time callback keep it.
    list = {d};
    RemoveDetourConnections(TheSearch().Loaded, SearchSettings{}, list, nullptr, c.byDeparture,
                            true, window);
    EXPECT_EQ(list.size(), 1u);
    list = {d};
    SearchSettings withCallback;
    withCallback.ChangeFun = [](int, int, int, int, int, int, int, int*) { return 1; };
    RemoveDetourConnections(TheSearch().Loaded, withCallback, list, nullptr, c.byDeparture, false,
                            window);
    EXPECT_EQ(list.size(), 1u);
    Clear();
  }
}

// A journey that comes back to a station where it changed, or whose train
// passes one: a loop the traveller could have cut short by staying there,
// or by leaving or joining that train there, unless the wait there would
// be longer than the longest wait (240): then the loop is the only way
// (a night spent riding out and back) and the journey stays; so it does
// where that train takes nobody on or lets nobody off there.
TEST_F(CleanupOnTimetableTest, ALoopIsADetourOnlyWhereStayingCutsItWithinTheLongestWait) {
  struct Case {
    char const* name;
    std::vector<w::Train> trains;
    Connection d;
    bool removed;
  };
  const Case cases[] = {
      {"train 0 passes 1 at 10:10, where the journey leaves at 13:20",
       {{.stops = {Dep(0, 600), Pass(1, 610, 611), Arr(2, 630)}},
        {.stops = {Dep(2, 640), Arr(1, 700)}},
        {.stops = {Dep(1, 800), Arr(5, 830)}}},
       {Leg(0, 0, 2, 600, 630), Leg(1, 2, 1, 640, 700), Leg(2, 1, 5, 800, 830)},
       true},
      {"... letting nobody off there",
       {{.stops = {Dep(0, 600),
                   {.station = 1, .arrival = 610, .departure = 611, .flags = kStopNoAlighting},
                   Arr(2, 630)}},
        {.stops = {Dep(2, 640), Arr(1, 700)}},
        {.stops = {Dep(1, 800), Arr(5, 830)}}},
       {Leg(0, 0, 2, 600, 630), Leg(1, 2, 1, 640, 700), Leg(2, 1, 5, 800, 830)},
       false},
      {"... leaves at 16:40, after a ride back to 1",
       {{.stops = {Dep(0, 600), Pass(1, 610, 611), Arr(2, 630)}},
        {.stops = {Dep(2, 640), Arr(1, 900)}},
        {.stops = {Dep(1, 1000), Arr(5, 1030)}}},
       {Leg(0, 0, 2, 600, 630), Leg(1, 2, 1, 640, 900), Leg(2, 1, 5, 1000, 1030)},
       false},
      {"train 0 stands at 1 from 10:05, 245 minutes before the journey leaves there, to 10:20",
       {{.stops = {Dep(0, 600), Pass(1, 605, 620), Arr(2, 640)}},
        {.stops = {Dep(2, 650), Arr(1, 700)}},
        {.stops = {Dep(1, 850), Arr(5, 880)}}},
       {Leg(0, 0, 2, 600, 640), Leg(1, 2, 1, 650, 700), Leg(2, 1, 5, 850, 880)},
       false},
      {"train 2 passes 1 at 13:20, where the journey arrived at 10:20",
       {{.stops = {Dep(0, 600), Arr(1, 620)}},
        {.stops = {Dep(1, 640), Arr(2, 700)}},
        {.stops = {Dep(2, 720), Pass(1, 800, 801), Arr(5, 850)}}},
       {Leg(0, 0, 1, 600, 620), Leg(1, 1, 2, 640, 700), Leg(2, 2, 5, 720, 850)},
       true},
      {"... taking nobody on there",
       {{.stops = {Dep(0, 600), Arr(1, 620)}},
        {.stops = {Dep(1, 640), Arr(2, 700)}},
        {.stops = {Dep(2, 720),
                   {.station = 1, .arrival = 800, .departure = 801, .flags = kStopNoBoarding},
                   Arr(5, 850)}}},
       {Leg(0, 0, 1, 600, 620), Leg(1, 1, 2, 640, 700), Leg(2, 2, 5, 720, 850)},
       false},
      {"... arriving at 14:20, but leaving at 14:30, past the longest wait",
       {{.stops = {Dep(0, 600), Arr(1, 620)}},
        {.stops = {Dep(1, 640), Arr(2, 700)}},
        {.stops = {Dep(2, 720), Pass(1, 860, 870), Arr(5, 900)}}},
       {Leg(0, 0, 1, 600, 620), Leg(1, 1, 2, 640, 700), Leg(2, 2, 5, 720, 900)},
       false},
      {"... passes 1 at 16:40",
       {{.stops = {Dep(0, 600), Arr(1, 620)}},
        {.stops = {Dep(1, 640), Arr(2, 980)}},
        {.stops = {Dep(2, 990), Pass(1, 1000, 1001), Arr(5, 1050)}}},
       {Leg(0, 0, 1, 600, 620), Leg(1, 1, 2, 640, 980), Leg(2, 2, 5, 990, 1050)},
       false},
      {"the journey rides from 1 and back, where it arrived at 10:20, and leaves at 14:00",
       {{.stops = {Dep(0, 600), Arr(1, 620)}},
        {.stops = {Dep(1, 640), Arr(2, 700)}},
        {.stops = {Dep(2, 720), Arr(1, 780)}},
        {.stops = {Dep(1, 840), Arr(5, 900)}}},
       {Leg(0, 0, 1, 600, 620), Leg(1, 1, 2, 640, 700), Leg(2, 2, 1, 720, 780),
        Leg(3, 1, 5, 840, 900)},
       true},
      {"... leaves at 15:00",
       {{.stops = {Dep(0, 600), Arr(1, 620)}},
        {.stops = {Dep(1, 640), Arr(2, 700)}},
        {.stops = {Dep(2, 720), Arr(1, 780)}},
        {.stops = {Dep(1, 900), Arr(5, 960)}}},
       {Leg(0, 0, 1, 600, 620), Leg(1, 1, 2, 640, 700), Leg(2, 2, 1, 720, 780),
        Leg(3, 1, 5, 900, 960)},
       false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    LoadTrains(c.trains, {}, {}, 240);
    for (const bool byDeparture : {true, false}) {
      ConnectionList list = {c.d};
      RemoveDetourConnections(TheSearch().Loaded, SearchSettings{}, list, nullptr, byDeparture,
                              false, byDeparture ? kAnyWindowBy : kAnyWindowFrom);
      EXPECT_EQ(list.empty(), c.removed) << (byDeparture ? "by departure" : "by arrival");
    }
    Clear();
  }
}

// A search at 9:50 by departure (by arrival: at 12:30) with an hour's
// window: the change is needless where waiting at the start (riding on to
// the end) would do within the window, its last minute (first minute) too.
TEST_F(CleanupOnTimetableTest, AWaitThatSparesAChangeCountsUpToTheWindowsEnd) {
  struct Case {
    char const* name;
    std::vector<w::Stop> first, second;
    bool byDeparture;
    bool removed;
  };
  const Case cases[] = {
      {"the second train leaves the start at 10:50",
       {Dep(0, 600), Arr(3, 620)},
       {Dep(0, 650), Pass(3, 669, 670), Arr(5, 700)},
       true,
       true},
      {"... at 10:51",
       {Dep(0, 600), Arr(3, 620)},
       {Dep(0, 651), Pass(3, 669, 670), Arr(5, 700)},
       true,
       false},
      {"the first train reaches the end at 11:30",
       {Dep(0, 600), Pass(3, 620, 621), Arr(5, 690)},
       {Dep(3, 670), Arr(5, 700)},
       false,
       true},
      {"... at 11:29",
       {Dep(0, 600), Pass(3, 620, 621), Arr(5, 689)},
       {Dep(3, 670), Arr(5, 700)},
       false,
       false},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    LoadTrains({{.stops = c.first}, {.stops = c.second}});
    SearchRun run;
    run.Request.ByDeparture = c.byDeparture;
    run.Request.From = {{.timetable = TheLoaded().At(0), .station = 0}};
    run.Request.To = {{.timetable = TheLoaded().At(0), .station = 5}};
    run.WindowMinute = run.WindowTime = c.byDeparture ? 590 : 750;
    run.WindowLength = 60;
    const Connection d = {Leg(0, 0, 3, 600, 620), Leg(1, 3, 5, 670, 700)};
    run.Found = {d};
    CleanUpConnectionList(TheSearch().Loaded, run, c.byDeparture);
    EXPECT_EQ(run.Found.empty(), c.removed);
    Clear();
  }
}

TEST_F(CleanupOnTimetableTest, AChangeMovesOntoAStationBothTrainsServe) {
  // Train 0 reaches 3 at 620; the journey walks 3 minutes from 3 to 4 and
  // boards train 1 there at 640.
  const std::vector<w::Transfer> walks = {{.from = 3, .to = 4, .minutes = 3},
                                          {.from = 4, .to = 3, .minutes = 3}};
  struct Case {
    char const* name;
    std::vector<w::Stop> first, second;
    ConnectionLeg in, out;  // the legs after the move
  };
  const Case cases[] = {
      {"boards where the first train arrives",
       {Dep(0, 600), Arr(3, 620)},
       {Dep(3, 630), Pass(4, 639, 640), Arr(5, 700)},
       Leg(0, 0, 3, 600, 620),
       Leg(1, 3, 5, 630, 700)},
      {"the second train leaves there too early",
       {Dep(0, 600), Arr(3, 620)},
       {Dep(3, 619), Pass(4, 639, 640), Arr(5, 700)},
       Leg(0, 0, 3, 600, 620),
       Leg(1, 4, 5, 640, 700)},
      {"alights where the second train leaves",
       {Dep(0, 600), Pass(3, 620, 621), Arr(4, 630)},
       {Dep(4, 640), Arr(5, 700)},
       Leg(0, 0, 4, 600, 630),
       Leg(1, 4, 5, 640, 700)},
      {"the first train comes there too late",
       {Dep(0, 600), Pass(3, 620, 621), Arr(4, 641)},
       {Dep(4, 640), Arr(5, 700)},
       Leg(0, 0, 3, 600, 620),
       Leg(1, 4, 5, 640, 700)},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    LoadTrains({{.stops = c.first}, {.stops = c.second}}, walks);
    ConnectionList list;
    ASSERT_TRUE(ConsolidateLegs(TheSearch().Loaded, TheSearch().Settings,
                                {Leg(0, 0, 3, 600, 620), Leg(1, 4, 5, 640, 700)}, list));
    ASSERT_EQ(list.size(), 1u);
    ASSERT_EQ(list[0].size(), 2u);
    for (size_t i = 0; i < 2; ++i) {
      ConnectionLeg const& want = i == 0 ? c.in : c.out;
      EXPECT_EQ(list[0][i].FromStation, want.FromStation) << i;
      EXPECT_EQ(list[0][i].ToStation, want.ToStation) << i;
      EXPECT_EQ(LegDeparture(list[0][i]), LegDeparture(want)) << i;
      EXPECT_EQ(LegArrival(list[0][i]), LegArrival(want)) << i;
    }
    Clear();
  }
}

TEST_F(CleanupOnTimetableTest, AChangeMovedOverAWalkGoesTheLinksWayWithTheChangeTimeAtItsEnd) {
  // Station 4 needs 6 minutes to change. The journey rides train 0 to 3,
  // then train 1 from 5; train 1 calls at 4 first, train 0 at 2.
  struct Case {
    char const* name;
    std::vector<w::Stop> first, second;
    w::Transfer walk;
    int32_t leaves;   // train 1 from 5, as the journey was found
    int32_t in, out;  // where the first leg ends and the second starts after
  };
  const Case cases[] = {
      {"a 2-minute walk leaves 1 of the 6 minutes at its end",
       {Dep(0, 600), Arr(3, 620)},
       {Dep(4, 623), Pass(5, 630, 630), Arr(6, 640)},
       {.from = 3, .to = 4, .minutes = 2},
       630,
       3,
       5},
      {"... 6 of them",
       {Dep(0, 600), Arr(3, 620)},
       {Dep(4, 628), Pass(5, 630, 630), Arr(6, 640)},
       {.from = 3, .to = 4, .minutes = 2},
       630,
       3,
       4},
      {"alighting before a walk that leaves its 6 minutes",
       {Dep(0, 600), Pass(2, 610, 611), Arr(3, 620)},
       {Dep(5, 625), Arr(6, 640)},
       {.from = 2, .to = 5, .minutes = 2},
       625,
       2,
       5},
      {"... not over a walk that only goes the other way",
       {Dep(0, 600), Pass(2, 610, 611), Arr(3, 620)},
       {Dep(5, 625), Arr(6, 640)},
       {.from = 5, .to = 2, .minutes = 2},
       625,
       3,
       5},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    w::TimetableModel m = SmallModel(1, 1, 0, 7);
    m.stations[4].change_time = 6;
    m.stations[5].change_time = 6;
    m.trains = {{.stops = c.first}, {.stops = c.second}};
    m.transfers = {c.walk};
    ASSERT_EQ(Load({dir_.Write("a.qo", m)}), 1);
    ConnectionList list;
    ASSERT_TRUE(ConsolidateLegs(TheSearch().Loaded, TheSearch().Settings,
                                {Leg(0, 0, 3, 600, 620), Leg(1, 5, 6, c.leaves, 640)}, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0][0].ToStation.value(), c.in);
    EXPECT_EQ(list[0][1].FromStation.value(), c.out);
    Clear();
  }
}

// The moves above, with the via stations the legs passed: a change moved
// onto a shorter walk or a nearer boarding would leave them out.
TEST_F(CleanupOnTimetableTest, AMovedChangeKeepsTheViaStationsTheLegsPassed) {
  struct Case {
    char const* name;
    std::vector<w::Stop> first, second;
    w::Transfer walk;
    int32_t via, viaLeg;  // the via station and the leg that passed it
    int32_t in, out;      // where the first leg ends and the second starts after
  };
  // Train 0 from 0 to 3 (620), train 1 from 5 (625) to 6.
  const Case cases[] = {
      {"the first train is left after the via station it passed",
       {Dep(0, 600), Pass(2, 610, 611), Arr(3, 620)},
       {Dep(5, 625), Arr(6, 640)},
       {.from = 2, .to = 5, .minutes = 2},
       3,
       0,
       3,
       5},
      {"the second train is boarded before the via station it passed",
       {Dep(0, 600), Arr(3, 620)},
       {Dep(5, 625), Pass(3, 630, 631), Arr(6, 640)},
       {.from = 3, .to = 5, .minutes = 3},
       5,
       1,
       3,
       5},
      {"... and where the via station comes later, it moves",
       {Dep(0, 600), Arr(3, 620)},
       {Dep(5, 625), Pass(3, 630, 631), Arr(6, 640)},
       {.from = 3, .to = 5, .minutes = 3},
       6,
       1,
       3,
       3},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    w::TimetableModel m = SmallModel(1, 1, 0, 7);
    m.stations[5].change_time = 6;
    m.trains = {{.stops = c.first}, {.stops = c.second}};
    m.transfers = {c.walk};
    ASSERT_EQ(Load({dir_.Write("a.qo", m)}), 1);
    Connection legs = {Leg(0, 0, 3, 600, 620), Leg(1, 5, 6, 625, 640)};
    legs[c.viaLeg].FirstViaStation = legs[c.viaLeg].LastViaStation = StationIndex{c.via};
    ConnectionList list;
    ASSERT_TRUE(ConsolidateLegs(TheSearch().Loaded, TheSearch().Settings, legs, list));
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0][0].ToStation.value(), c.in);
    EXPECT_EQ(list[0][1].FromStation.value(), c.out);
    Clear();
  }
}

TEST_F(CleanupOnTimetableTest, AnAlightingMovedToMidnightIsMinute1440OfTheDayBefore) {
  // Train 0 reaches 4 at exactly 24:00, eleven minutes before train 1
  // leaves there; the journey walked from 3 to 4 instead.
  LoadTrains({{.stops = {Dep(0, 1400), Pass(3, 1420, 1421), Arr(4, 1440)}},
              {.stops = {Dep(2, 1420), Pass(4, 1450, 1451), Arr(5, 1500)}}},
             {{.from = 3, .to = 4, .minutes = 3}, {.from = 4, .to = 3, .minutes = 3}});
  ConnectionList list;
  ASSERT_TRUE(ConsolidateLegs(TheSearch().Loaded, TheSearch().Settings,
                              {Leg(0, 0, 3, 1400, 1420), Leg(1, 4, 5, 1451, 1500)}, list));
  ASSERT_EQ(list.size(), 1u);
  ConnectionLeg const& in = list[0][0];
  EXPECT_EQ(in.ToStation.value(), 4);
  EXPECT_EQ(in.ArrivalDay, 0);
  EXPECT_EQ(in.ArrivalMinute, 1440);
}

TEST_F(CleanupOnTimetableTest, AChangeMovesToTheLongestWaitBothTrainsAllow) {
  // Train 0 runs 0 - 1 - 2 - 3; the journey changes at 2 (or walks from 3
  // to 4) to train 1, which calls at 1 before.
  struct Case {
    char const* name;
    std::vector<w::Stop> first, second;
    uint32_t maxWait;
    Connection found;
    int32_t changeAt;  // the station of the change after the move
    int16_t changeTimeAtOne = -1;
  };
  const Case cases[] = {
      {"10 minutes at 1 instead of 8 at 2",
       {Dep(0, 600), Pass(1, 610, 610), Pass(2, 620, 620), Arr(3, 630)},
       {Dep(1, 620), Pass(2, 628, 628), Arr(5, 650)},
       240,
       {Leg(0, 0, 2, 600, 620), Leg(1, 2, 5, 628, 650)},
       1},
      {"... also past a stop listed twice in one minute",
       {Dep(0, 600), Arr(4, 605), Dep(4, 605), Pass(1, 610, 610), Pass(2, 620, 620), Arr(3, 630)},
       {Dep(1, 620), Pass(2, 628, 628), Arr(5, 650)},
       240,
       {Leg(0, 0, 2, 600, 620), Leg(1, 2, 5, 628, 650)},
       1},
      {"... but not above the longest wait",
       {Dep(0, 600), Pass(1, 610, 610), Pass(2, 620, 620), Arr(3, 630)},
       {Dep(1, 620), Pass(2, 628, 628), Arr(5, 650)},
       9,
       {Leg(0, 0, 2, 600, 620), Leg(1, 2, 5, 628, 650)},
       2},
      {"not to a shorter change than the walk gave",
       {Dep(0, 600), Pass(1, 610, 610), Arr(3, 630)},
       {Dep(1, 615), Pass(4, 660, 660), Arr(5, 700)},
       240,
       {Leg(0, 0, 3, 600, 630), Leg(1, 4, 5, 660, 700)},
       -1},
      {"... but to a longer one",
       {Dep(0, 600), Pass(1, 610, 610), Arr(3, 630)},
       {Dep(1, 650), Pass(4, 660, 660), Arr(5, 700)},
       240,
       {Leg(0, 0, 3, 600, 630), Leg(1, 4, 5, 660, 700)},
       1},
      {"not where the station needs longer to change",
       {Dep(0, 600), Pass(1, 610, 610), Pass(2, 620, 620), Arr(3, 630)},
       {Dep(1, 620), Pass(2, 628, 628), Arr(5, 650)},
       240,
       {Leg(0, 0, 2, 600, 620), Leg(1, 2, 5, 628, 650)},
       2,
       12},
      // Waiting 240 minutes at 1 is allowed from the train's arrival (8:15)
      // but not from its departure (8:10), nor from the other train's
      // arrival there (14:08) to its departure (14:13).
      {"not to the departure of a stop listed twice as its arrival",
       {Dep(0, 600), Pass(1, 610, 615), Pass(2, 620, 620), Arr(3, 630)},
       {Dep(1, 853), Pass(2, 857, 857), Arr(5, 870)},
       240,
       {Leg(0, 0, 2, 600, 620), Leg(1, 2, 5, 857, 870)},
       2},
      {"not where the second train takes nobody on",
       {Dep(0, 600), Pass(1, 610, 610), Pass(2, 620, 620), Arr(3, 630)},
       {{.station = 1, .departure = 620, .flags = kStopNoBoarding}, Pass(2, 628, 628), Arr(5, 650)},
       240,
       {Leg(0, 0, 2, 600, 620), Leg(1, 2, 5, 628, 650)},
       2},
      {"nor where the first lets nobody off",
       {Dep(0, 600),
        {.station = 1, .arrival = 610, .departure = 610, .flags = kStopNoAlighting},
        Pass(2, 620, 620),
        Arr(3, 630)},
       {Dep(1, 620), Pass(2, 628, 628), Arr(5, 650)},
       240,
       {Leg(0, 0, 2, 600, 620), Leg(1, 2, 5, 628, 650)},
       2},
      {"... nor to its arrival as the departure",
       {Dep(0, 600), Pass(1, 610, 610), Pass(2, 620, 620), Arr(3, 630)},
       {Dep(4, 840), Pass(1, 848, 853), Pass(2, 857, 857), Arr(5, 870)},
       240,
       {Leg(0, 0, 2, 600, 620), Leg(1, 2, 5, 857, 870)},
       2},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    w::TimetableModel m = SmallModel(1, 1, 0, 6);
    m.search.max_change_time = c.maxWait;
    m.stations[1].change_time = c.changeTimeAtOne;
    m.trains = {{.stops = c.first}, {.stops = c.second}};
    ASSERT_EQ(Load({dir_.Write("a.qo", m)}), 1);
    ConnectionList list = {c.found};
    MoveAllChangeStations(TheSearch().Loaded, TheSearch().Settings, list);
    ConnectionLeg const& in = list[0][0];
    ConnectionLeg const& out = list[0][1];
    if (c.changeAt < 0) {
      EXPECT_EQ(in.ToStation, c.found[0].ToStation);
      EXPECT_EQ(out.FromStation, c.found[1].FromStation);
    } else {
      EXPECT_EQ(in.ToStation.value(), c.changeAt);
      EXPECT_EQ(out.FromStation.value(), c.changeAt);
    }
    // The ends of the journey never move.
    EXPECT_EQ(LegDeparture(in), 600);
    EXPECT_EQ(LegArrival(out), LegArrival(c.found[1]));
    Clear();
  }
}

TEST_F(CleanupOnTimetableTest, InACityTheChangeStaysAtOneStopWithTheStopsOwnChangeTime) {
  // Both trains call at stops 1 and 2; the stop's own change time there
  // decides, not the timetable's: 5 minutes at 1 are too few for its 10.
  w::TimetableModel m = SmallModel(1, 3, 0, 6);
  m.search.min_change_time = 2;
  m.stations[1].change_time = 10;
  m.stations[2].change_time = 2;
  m.trains = {{.stops = {Dep(0, 600), Pass(1, 610, 610), Pass(2, 620, 620), Arr(3, 630)}},
              {.stops = {Dep(1, 615), Pass(2, 623, 623), Arr(5, 650)}}};
  ASSERT_EQ(Load({dir_.Write("a.qo", m)}), 1);
  struct Case {
    int16_t ownAtOne;
    int32_t changeAt;
  };
  for (Case c : {Case{10, 2}, Case{5, 1}}) {
    SCOPED_TRACE(c.ownAtOne);
    if (c.ownAtOne != 10) {
      Clear();
      m.stations[1].change_time = c.ownAtOne;
      ASSERT_EQ(Load({dir_.Write("a.qo", m)}), 1);
    }
    ConnectionList list = {{Leg(0, 0, 2, 600, 620), Leg(1, 2, 5, 623, 650)}};
    MoveAllChangeStations(TheSearch().Loaded, TheSearch().Settings, list);
    EXPECT_EQ(list[0][0].ToStation.value(), c.changeAt);
    EXPECT_EQ(list[0][1].FromStation.value(), c.changeAt);
  }
}

TEST_F(CleanupOnTimetableTest, AnEqualPenalisedArrivalKeepsTheConnectionWithMoreChanges) {
  // Ten minutes per change: three legs from 5:50 to 11:20 and two from 6:00
  // to 11:30 both arrive at 11:40 with their penalties. The first leaves
  // earlier and arrives earlier, so each has its use; one minute later for
  // the second leaves the first no use.
  w::TimetableModel m = SmallModel(1, 1, 0, 6);
  m.search.change_penalty = 10;
  ASSERT_EQ(Load({dir_.Write("a.qo", m)}), 1);
  const Connection three = {Leg(1, 0, 1, 590, 620), Leg(2, 1, 2, 630, 650), Leg(3, 2, 5, 660, 680)};
  for (int32_t arrival : {690, 689}) {
    SCOPED_TRACE(arrival);
    ConnectionList list = {three, {Leg(4, 0, 3, 600, 640), Leg(5, 3, 5, 650, arrival)}};
    RemoveDominatedConnections(TheSearch().Loaded, TheSearch().Settings, list);
    EXPECT_EQ(list.size(), arrival == 690 ? 2u : 1u);
    EXPECT_EQ(list.back().size(), 2u);
  }
}

TEST_F(CleanupOnTimetableTest, TheHourOfAChangeTimeIsTheHourOfItsOwnDay) {
  // Hour h takes 2h + 1 minutes; times count from midnight of the search
  // day and may lie on the days around it.
  w::TimetableModel m = SmallModel(1, 1, 0, 2);
  for (int16_t hour = 0; hour < 24; ++hour)
    m.hourly_change_times.push_back(static_cast<int16_t>(2 * hour + 1));
  ASSERT_EQ(Load({dir_.Write("a.qo", m)}), 1);
  struct Case {
    int32_t minute, hour;
  };
  for (Case c : {Case{0, 0}, Case{1439, 23}, Case{-1, 23}, Case{-60, 23}, Case{-61, 22},
                 Case{-1440, 0}, Case{1440 + 61, 1}}) {
    EXPECT_EQ(GetChangeTime(*TheLoaded().At(0), 1, c.minute), 2 * c.hour + 1) << c.minute;
  }
}

// The least change time at a station is the least of any minute's: with
// the timetable's standard change times in force a station's own, else
// (a station number past those) the hour's, else the timetable's minimum;
// with them switched off, the minimum. The model has stations 0 and 1.
TEST_F(CleanupOnTimetableTest, TheLeastChangeTimeIsThatOfTheQuickestMinute) {
  struct Case {
    char const* name;
    bool hourly, ownTimes, standardOff;
    int32_t least[3];  // stations 0, 1, 2
  };
  for (Case c : {Case{"the minimum", false, false, false, {3, 3, 3}},
                 Case{"the hours", true, false, false, {1, 1, 1}},
                 Case{"stations' own", false, true, false, {4, 0, 3}},
                 Case{"stations' own beside the hours", true, true, false, {4, 0, 1}},
                 Case{"the standard times switched off", true, true, true, {3, 3, 3}}}) {
    SCOPED_TRACE(c.name);
    w::TimetableModel m = SmallModel(1, 1, 0, 2);
    m.search.min_change_time = 3;
    // The quickest hour comes late in the day.
    if (c.hourly)
      for (int16_t hour = 0; hour < 24; ++hour)
        m.hourly_change_times.push_back(static_cast<int16_t>(hour == 17 ? 1 : 5));
    if (c.ownTimes) {
      m.stations[0].change_time = 4;
      m.stations[1].change_time = 0;
    }
    ASSERT_EQ(Load({dir_.Write("a.qo", m)}), 1);
    TimetableRecord& t = *TheLoaded().At(0);
    if (c.standardOff) SearchStateOf(t).Change.DefaultMinTimes = 0;
    for (uint16_t station = 0; station < 3; ++station) {
      int32_t quickest = INT32_MAX;
      for (int32_t minute = -1440; minute < 2 * 1440; minute += 7)
        quickest = std::min(quickest, GetChangeTime(t, station, minute));
      EXPECT_EQ(LeastChangeTime(t, station), quickest) << "station " << station;
      EXPECT_EQ(quickest, c.least[station]) << "station " << station;
    }
    Clear();
  }
}

TEST_F(CleanupOnTimetableTest, ListsCompareByTheTimeSpentAcrossTimeShifts) {
  // Station 5 keeps its clocks an hour ahead: 6:00 to 7:40 there is 40
  // minutes, which beats 50 minutes to station 4.
  w::TimetableModel m = SmallModel(1, 1, 0, 6);
  m.stations[5].time_shift = 60;
  ASSERT_EQ(Load({dir_.Write("a.qo", m)}), 1);
  SearchTerms terms;
  terms.Day = static_cast<DayNumber>(TheLoaded().At(0)->FirstDay + 1);
  const Connection intoTheShift = {Leg(0, 0, 5, 600, 700)};
  const Connection atHome = {Leg(0, 0, 4, 600, 650)};
  EXPECT_EQ(AverageConnectionDuration(TheSearch().Loaded, {intoTheShift}, terms), 40);
  EXPECT_TRUE(IsBetterConnectionList(TheSearch().Loaded, {intoTheShift}, {atHome}, terms));
  EXPECT_FALSE(IsBetterConnectionList(TheSearch().Loaded, {atHome}, {intoTheShift}, terms));
  // More connections still win whatever their durations.
  EXPECT_TRUE(IsBetterConnectionList(TheSearch().Loaded, {atHome, atHome}, {intoTheShift}, terms));
}

TEST_F(CleanupOnTimetableTest, ASearchThroughAChangePointKeepsItsChangeThere) {
  // Train 0 runs 0 - 1 - 2 - 3, train 1 runs 1 - 2 - 5: the longest wait
  // between them is at 1, but a search through 2 changes at 2.
  w::TimetableModel m = SmallModel(1, 1, 0, 6);
  for (w::Station& station : m.stations) station.type = 0x01;
  m.search.min_change_time = 2;
  m.trains = {{.stops = {Dep(0, 600), Pass(1, 610, 610), Pass(2, 620, 620), Arr(3, 630)}},
              {.stops = {Dep(1, 620), Pass(2, 628, 628), Arr(5, 650)}}};
  ASSERT_EQ(Load({dir_.Write("a.qo", m)}), 1);
  SetSearchDay(static_cast<uint16_t>(TheLoaded().At(0)->FirstDay + 10));
  for (int32_t changePoint : {-1, 2}) {
    SCOPED_TRACE(changePoint);
    StationSet changePoints;
    if (changePoint >= 0) changePoints = {{.timetable = TheLoaded().At(0), .station = changePoint}};
    SearchRun& run = RunSearch({.From = {{.timetable = TheLoaded().At(0), .station = 0}},
                                .To = {{.timetable = TheLoaded().At(0), .station = 5}},
                                .ChangePoints = changePoints,
                                .Time = 590,
                                .MaxChanges = 1},
                               {}, SearchDirection::Forward);
    CleanUpConnectionList(TheSearch().Loaded, run, true);
    ASSERT_EQ(Describe(Journeys(run.Found)), " 600-650/2");
    EXPECT_EQ(run.Found[0][0].ToStation.value(), changePoint >= 0 ? 2 : 1);
    EXPECT_EQ(run.Found[0][1].FromStation.value(), changePoint >= 0 ? 2 : 1);
  }
}

TEST_F(CleanupOnTimetableTest, LegsOfOneTrainJoinAndNightRidesNeedBeds) {
  w::Train night = {.stops = {Dep(0, 1390), Arr(3, 1430)}};
  w::Train sleeper = night;
  sleeper.attributes = 0x2000000;
  LoadTrains({{.stops = {Dep(0, 600), Pass(3, 620, 621), Arr(4, 630)}}, night, sleeper});

  ConnectionList list;
  ASSERT_TRUE(ConsolidateLegs(TheSearch().Loaded, TheSearch().Settings,
                              {Leg(0, 0, 3, 600, 620), Leg(0, 3, 4, 621, 630)}, list));
  ASSERT_EQ(list.back().size(), 1u);
  EXPECT_EQ(list.back()[0].ToStation.value(), 4);
  EXPECT_EQ(LegArrival(list.back()[0]), 630);

  struct Case {
    int32_t train, useBeds;
    bool kept;
  };
  for (Case c : {Case{1, 0, true}, Case{1, 1, false}, Case{2, 1, true}}) {
    SCOPED_TRACE(c.train * 10 + c.useBeds);
    TheSearch().Settings.Parms.UseBeds = c.useBeds;
    EXPECT_EQ(ConsolidateLegs(TheSearch().Loaded, TheSearch().Settings,
                              {Leg(c.train, 0, 3, 1390, 1430)}, list),
              c.kept);
  }
}

TEST_F(CleanupOnTimetableTest, ATrainStoredInVariantsTakesTheListedOne) {
  w::Train first = {.stops = {Dep(0, 600), Arr(3, 620)}, .attributes = 0x8000000};
  w::Train other = {.stops = {Dep(0, 600), Arr(3, 620)}};
  w::Train slower = {.stops = {Dep(0, 600), Arr(3, 625)}};
  LoadTrains({first, slower, other}, {}, {{.train = 0, .other = 1}, {.train = 0, .other = 2}});
  SetSearchDay(static_cast<uint16_t>(TheLoaded().At(0)->FirstDay + 10));

  ConnectionList list;
  ASSERT_TRUE(
      ConsolidateLegs(TheSearch().Loaded, TheSearch().Settings, {Leg(0, 0, 3, 600, 620)}, list));
  EXPECT_EQ(list.back()[0].Train.value(), 2);
  // The same journey again is dropped once it took the variant.
  EXPECT_FALSE(
      ConsolidateLegs(TheSearch().Loaded, TheSearch().Settings, {Leg(0, 0, 3, 600, 620)}, list));
  EXPECT_EQ(list.size(), 1u);
}

// A journey that changes between a timetable and another one holding the
// same stations under the same keys. The clean-up leaves such a change
// where the engine made it: a rail station and the bus stop sharing its
// key are two stops, so the change takes the bus timetable's 3 minutes and
// may not become the 2 minutes at the next shared station; two bus
// timetables that share a stop change there at once.
TEST_F(CleanupOnTimetableTest, AChangeBetweenTimetablesStaysWhereTheEngineMadeIt) {
  constexpr uint16_t kDay = w::DayNumberOf(2025, 6, 11);
  struct Case {
    char const* name;
    uint8_t firstKind;
    std::string found;
    int32_t busDeparture;
  } const cases[] = {
      {"rail station and bus stop", 1, " 580-630/2", 605},
      {"one bus stop in two timetables", 2, " 580-620/2", 600},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    // Keys 5000-5002 and 5001-5003: the first timetable's stations 1 and 2
    // are the bus timetable's 0 and 1.
    w::TimetableModel first = SmallModel(1, c.firstKind, 0, 3);
    w::TimetableModel bus = SmallModel(2, 2, 0, 3);
    for (int s = 0; s < 3; ++s) {
      first.stations[static_cast<size_t>(s)].key = 5000 + s;
      first.stations[static_cast<size_t>(s)].type = 0x01;
      bus.stations[static_cast<size_t>(s)].key = 5001 + s;
      bus.stations[static_cast<size_t>(s)].type = 0x01;
    }
    first.search.min_change_time = 2;
    bus.search.min_change_time = 3;
    first.trains = {{.stops = {Dep(0, 580), Pass(1, 600, 600), Arr(2, 610)}, .number = "1"}};
    bus.trains = {{.stops = {Dep(0, 600), Arr(2, 620)}, .number = "2"},
                  {.stops = {Dep(0, 605), Pass(1, 612, 612), Arr(2, 630)}, .number = "3"}};
    ASSERT_EQ(Load({dir_.Write("first.qo", first), dir_.Write("bus.qo", bus)}), 2);
    SetSearchDay(kDay);
    const int firstTt = TheLoaded().At(0)->TimetableId == 1 ? 0 : 1;
    const int busTt = 1 - firstTt;

    SearchRun& run = RunSearch({.From = {{.timetable = TheLoaded().At(firstTt), .station = 0}},
                                .To = {{.timetable = TheLoaded().At(busTt), .station = 2}},
                                .Time = 570,
                                .MaxChanges = 1},
                               {}, SearchDirection::Forward);
    CleanUpConnectionList(TheSearch().Loaded, run, true);
    EXPECT_EQ(Describe(Journeys(run.Found)), c.found);
    ASSERT_EQ(run.Found.size(), 1u);
    ASSERT_EQ(run.Found[0].size(), 2u);
    ConnectionLeg const& in = run.Found[0][0];
    ConnectionLeg const& out = run.Found[0][1];
    EXPECT_EQ(in.Timetable.value(), firstTt);
    EXPECT_EQ(in.ToStation.value(), 1);
    EXPECT_EQ(LegArrival(in), 600);
    EXPECT_EQ(out.Timetable.value(), busTt);
    EXPECT_EQ(out.FromStation.value(), 0);
    EXPECT_EQ(LegDeparture(out), c.busDeparture);

    // Moving the change on its own keeps it too: the two legs lie in
    // different timetables.
    Connection const kept = run.Found[0];
    MoveAllChangeStations(TheSearch().Loaded, TheSearch().Settings, run.Found);
    EXPECT_EQ(run.Found[0][0].ToStation, kept[0].ToStation);
    EXPECT_EQ(run.Found[0][1].FromStation, kept[1].FromStation);
    EXPECT_EQ(LegDeparture(run.Found[0][1]), LegDeparture(kept[1]));
    Clear();
  }
}

}  // namespace
}  // namespace qo::test
