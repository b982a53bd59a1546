// The forward engine behind the request front: a connection of sixteen
// trains comes out whole in the result buffer, a direct search that finds
// nothing tries four windows before it reports error 12, and a place whose
// trains run on no day a pass reaches costs no rounds.
#include <gtest/gtest.h>

#include <cstring>

#include "api/search_instance.h"
#include "frame/error_codes.h"
#include "kernel/search/engine_test_support.h"
#include "search/search_run.h"

namespace qo::test {
namespace {

class EngineFrontTest : public EngineTest {
 protected:
  // Stops 0..16 in a row, one train between each two, five minutes each.
  void SetUp() override {
    EngineTest::SetUp();
    w::TimetableModel m;
    for (int s = 0; s <= 16; ++s)
      m.stations.push_back(
          {.name = {"Stop " + std::to_string(s)}, .key = 100 * (s + 1), .type = 0x01});
    m.train_types = {{.abbreviation = {"Os"}, .description = {"Train"}}};
    m.search.min_change_time = 2;
    for (uint16_t s = 0; s < 16; ++s)
      m.trains.push_back({.stops = {Dep(s, 600 + 10 * s), Arr(s + 1, 605 + 10 * s)},
                          .number = std::to_string(s + 1)});
    ASSERT_EQ(Load({dir_.Write("line.qo", m)}), 1);
    TheSearch().Settings.Parms.MaxChanges = 15;
  }

  int Search(int to, bool changes, int* count, unsigned char** buffer) {
    int fromItem = 0, toItem = to, list = -1, timetable = 0;
    return QoConnection(&fromItem, &list, &timetable, 1, &toItem, &list, &timetable, 1, nullptr,
                        nullptr, nullptr, 0, 590, 11, 6, 2025, changes ? 1 : 0, 1, nullptr, count,
                        buffer);
  }
};

TEST_F(EngineFrontTest, SixteenLegsComeOutWholeInTheResultBuffer) {
  int count = 0;
  unsigned char* buffer = nullptr;
  Search(16, true, &count, &buffer);
  ASSERT_EQ(QoError(), 0);
  ASSERT_EQ(count, 1);
  ASSERT_NE(buffer, nullptr);
  CONNHEAD_REC head;
  std::memcpy(&head, buffer, sizeof head);
  ASSERT_EQ(head.legs, 16);
  EXPECT_EQ(head.duration, 155);
  for (int i = 0; i < 16; ++i) {
    CONNLEG_REC leg;
    std::memcpy(&leg, buffer + sizeof head + static_cast<size_t>(i) * sizeof leg, sizeof leg);
    EXPECT_EQ(leg.from, i);
    EXPECT_EQ(leg.to, i + 1);
    EXPECT_EQ(leg.departure, 600 + 10 * i);
  }
}

TEST_F(EngineFrontTest, ADirectSearchWithoutTrainsTriesFourWindowsThenFails) {
  int count = -1;
  unsigned char* buffer = nullptr;
  Search(16, false, &count, &buffer);
  EXPECT_EQ(QoError(), ErrConnectionNotFound);
  EXPECT_EQ(count, 0);
  EXPECT_EQ(buffer, nullptr);
  EXPECT_EQ(QoGetSearchProgress()->passes, 4);
  // The steps of the changes set, though a direct pass runs fewer.
  EXPECT_EQ(QoGetSearchProgress()->steps_total, TheSearch().Settings.Parms.MaxChanges + 3);
}

// The progress record shows the window time as asked, by arrival too.
TEST_F(EngineFrontTest, TheProgressShowsTheWindowAsAsked) {
  for (int byDeparture : {1, 0}) {
    int from = 0, to = 1, list = -1, timetable = 0, count = 0;
    QoConnection(&from, &list, &timetable, 1, &to, &list, &timetable, 1, nullptr, nullptr, nullptr,
                 0, byDeparture ? 590 : 610, 11, 6, 2025, 1, byDeparture, nullptr, &count, nullptr);
    EXPECT_EQ(count, 1);
    EXPECT_EQ(QoGetSearchProgress()->window_time, byDeparture ? 590 : 610) << byDeparture;
  }
}

// Stations 0, 1 and 2: trains from 0 to 1 every hour of every day; the
// only train that calls at 2 runs on one day. A pass whose span holds no
// run of it makes no labels and still counts as a window; one whose span
// holds it, also across midnight either way, finds it.
class EngineReachTest : public EngineTest {
 protected:
  void Build(uint16_t day, int departure, bool toTwo) {
    w::TimetableModel m;
    for (int s = 0; s < 3; ++s)
      m.stations.push_back(
          {.name = {"Stop " + std::to_string(s)}, .key = 100 * (s + 1), .type = 0x01});
    m.train_types = {{.abbreviation = {"Os"}, .description = {"Train"}}};
    m.search.min_change_time = 2;
    for (int h = 0; h < 24; ++h)
      m.trains.push_back({.stops = {Dep(0, 60 * h), Arr(1, 60 * h + 10)}});
    m.calendars = {{.days = {day}}};
    const uint16_t from = toTwo ? 1 : 2, to = toTwo ? 2 : 1;
    m.trains.push_back({.stops = {Dep(from, departure), Arr(to, departure + 20)}, .calendar = 0});
    ASSERT_EQ(Load({dir_.Write("reach.qo", m)}), 1);
  }

  int Search(int from, int to, int time, int day, bool byDeparture, int* count) {
    int list = -1, timetable = 0;
    TheSearch().Counters = {};
    return QoConnection(&from, &list, &timetable, 1, &to, &list, &timetable, 1, nullptr, nullptr,
                        nullptr, 0, time, day, 6, 2025, 1, byDeparture ? 1 : 0, nullptr, count,
                        nullptr);
  }
};

TEST_F(EngineReachTest, APlaceServedOnNoDayInReachCostsNoRoundsAndOnlyThatDayFindsIt) {
  struct Case {
    char const* name;
    uint16_t runs;  // the one day of the train that calls at 2
    int departure;  // its departure minute
    bool toTwo;     // it goes 1 -> 2 (by departure, 0 to 2); else 2 -> 1 (by arrival, 2 to 1)
    int time, day;  // the search, in June 2025
    bool found;
  };
  const Case cases[] = {
      {"by departure, three weeks away", w::DayNumberOf(2025, 7, 2), 600, true, 590, 11, false},
      {"by arrival, three weeks before", w::DayNumberOf(2025, 5, 21), 600, false, 1000, 11, false},
      {"by departure, after midnight", w::DayNumberOf(2025, 6, 12), 180, true, 1260, 11, true},
      {"by arrival, before midnight", w::DayNumberOf(2025, 6, 11), 1400, false, 60, 12, true},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    Build(c.runs, c.departure, c.toTwo);
    int count = -1;
    Search(c.toTwo ? 0 : 2, c.toTwo ? 2 : 1, c.time, c.day, c.toTwo, &count);
    if (c.found) {
      EXPECT_EQ(QoError(), 0);
      EXPECT_GE(count, 1);
    } else {
      EXPECT_EQ(QoError(), ErrConnectionNotFound);
      EXPECT_EQ(count, 0);
      EXPECT_EQ(TheSearch().Counters.Labels, 0);
      EXPECT_EQ(QoGetSearchProgress()->passes, 3);
    }
    QoCloseQo(0, 0);
  }
}

// Stations 0 to 3: 0 -> 1 at 10:00, 0 -> 2 at 12:50 (the last minute of
// the third hour-long window of a direct search from 9:50), 1 -> 3 at
// 11:00 and 3 -> 0 at 10:00. Without changes no window finds a journey
// where no train of an origin calls at an end, which a search looks at
// once for all its windows; one search after another, by departure and by
// arrival, each finds what its own trains allow.
TEST_F(EngineTest, ADirectSearchSkipsItsWindowsOnlyWhereNoTrainOfAnOriginCallsAtAnEnd) {
  w::TimetableModel m = LineTimetable(1, kKindRail, 4, 100);
  m.trains = {Trip({Dep(0, 600), Arr(1, 610)}, "1"), Trip({Dep(0, 770), Arr(2, 790)}, "2"),
              Trip({Dep(1, 660), Arr(3, 670)}, "3"), Trip({Dep(3, 600), Arr(0, 610)}, "4")};
  ASSERT_EQ(Load({dir_.Write("direct.qo", m)}), 1);
  ConnParms& parms = TheSearch().Settings.Parms;
  parms.WindowDirect = 60;
  parms.RetriesDirect = 3;
  struct Case {
    int from, to, time;
    bool byDeparture;
    int found;   // the departure handed out first, or -1: none
    int passes;  // the windows the search tried
  };
  const Case cases[] = {
      {3, 2, 590, true, -1, 4},    // no train of 3 calls at 2
      {0, 2, 590, true, 770, 3},   // the third window's last minute
      {0, 3, 590, true, -1, 4},    // 3 -> 0 calls at both, the wrong way
      {3, 2, 970, false, -1, 4},   // by arrival: windows back from 16:10
      {0, 2, 970, false, 770, 3},  // its arrival at the third window's first minute
      {1, 3, 790, false, 660, 2},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(std::to_string(c.from) + " to " + std::to_string(c.to) +
                 (c.byDeparture ? " by departure" : " by arrival"));
    int from = c.from, to = c.to, list = -1, timetable = 0, count = -1;
    unsigned char* buffer = nullptr;
    QoConnection(&from, &list, &timetable, 1, &to, &list, &timetable, 1, nullptr, nullptr, nullptr,
                 0, c.time, 11, 6, 2025, 0, c.byDeparture ? 1 : 0, nullptr, &count, &buffer);
    EXPECT_EQ(QoGetSearchProgress()->passes, c.passes);
    if (c.found < 0) {
      EXPECT_EQ(QoError(), ErrConnectionNotFound);
      EXPECT_EQ(count, 0);
      continue;
    }
    ASSERT_EQ(QoError(), 0);
    ASSERT_EQ(count, 1);
    CONNHEAD_REC head;
    CONNLEG_REC leg;
    std::memcpy(&head, buffer, sizeof head);
    std::memcpy(&leg, buffer + sizeof head, sizeof leg);
    EXPECT_EQ(leg.departure, c.found);
  }
}

// A window's journeys and those that leave after it (its slack) by the
// window from 6:00 (360 minutes): a journey of the slack beats the
// window's one only or takes it with it in the clean-up.
TEST_F(EngineTest, JourneysAfterTheWindowTakeNoneOfItsOwnAndTheLastWindowKeepsThem) {
  struct Case {
    char const* name;
    std::vector<w::Train> trains;
    int retries;
    int departure;  // of the earliest connection handed out
  };
  const Case cases[] = {
      // 11:50-14:00 with a change is beaten by 12:30-13:00 of the slack,
      // which no later window would hand out.
      {"the last window",
       {Trip({Dep(0, 710), Arr(1, 720)}, "1"), Trip({Dep(1, 830), Arr(3, 840)}, "2"),
        Trip({Dep(0, 750), Arr(3, 780)}, "3")},
       0,
       750},
      // 8:00-10:17 with a change is not beaten by 12:10-12:30 of the slack,
      // but so much shorter a journey makes it a detour.
      {"a detour by a journey of the slack",
       {Trip({Dep(0, 480), Arr(1, 490)}, "1"), Trip({Dep(1, 607), Arr(3, 617)}, "2"),
        Trip({Dep(0, 730), Arr(3, 750)}, "3")},
       2,
       480},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    w::TimetableModel m = LineTimetable(1, 1, 4, 100);
    m.trains = c.trains;
    QoCloseData();
    ASSERT_EQ(Load({dir_.Write("slack.qo", m)}), 1);
    TheSearch().Settings.Parms.RetriesChanges = c.retries;
    int from = 0, to = 3, list = -1, timetable = 0, count = 0;
    unsigned char* buffer = nullptr;
    QoConnection(&from, &list, &timetable, 1, &to, &list, &timetable, 1, nullptr, nullptr, nullptr,
                 0, 360, 11, 6, 2025, 1, 1, nullptr, &count, &buffer);
    EXPECT_EQ(QoError(), 0);
    if (count < 1) {
      ADD_FAILURE() << "nothing found";
      continue;
    }
    CONNLEG_REC leg;
    std::memcpy(&leg, buffer + sizeof(CONNHEAD_REC), sizeof leg);
    EXPECT_EQ(leg.departure, c.departure);
  }
}

// A change that staying on would have spared, but only by arriving a day
// before the window asked for: by arrival at 7:34, train 0 from 0 (10:00
// two days before) to 1 (8:00 the day before), train 1 from there at 11:00
// to 3 at 7:00. Train 0 itself reaches 3 at 12:00 the day before.
TEST_F(EngineTest, AChangeSparedOnlyOutsideTheWindowIsKept) {
  w::TimetableModel m = LineTimetable(1, 1, 4, 100);
  m.search.max_change_time = 240;
  m.trains = {Trip({Dep(0, 600), Pass(1, 1920, 1925), Arr(3, 2160)}, "1"),
              Trip({Dep(1, 660), Arr(3, 1860)}, "2")};
  ASSERT_EQ(Load({dir_.Write("long.qo", m)}), 1);
  int from = 0, to = 3, list = -1, timetable = 0, count = 0;
  unsigned char* buffer = nullptr;
  QoConnection(&from, &list, &timetable, 1, &to, &list, &timetable, 1, nullptr, nullptr, nullptr, 0,
               454, 11, 6, 2025, 1, 0, nullptr, &count, &buffer);
  EXPECT_EQ(QoError(), 0);
  ASSERT_EQ(count, 1);
  CONNHEAD_REC head;
  std::memcpy(&head, buffer, sizeof head);
  ASSERT_EQ(head.legs, 2);
  CONNLEG_REC first, last;
  std::memcpy(&first, buffer + sizeof head, sizeof first);
  std::memcpy(&last, buffer + sizeof head + sizeof first, sizeof last);
  EXPECT_EQ(first.departure_day * 1440 + first.departure, -2 * 1440 + 600);
  EXPECT_EQ(last.arrival_day * 1440 + last.arrival, 420);
}

// A journey beaten at a station by one that left later and arrived
// earlier still waits there for a night line the other may not wait for
// (longest change time 240 minutes): 20:20 to 1 at 21:16 catches the
// 1:10 to 2, 20:30 to 1 at 21:00 does not.
TEST_F(EngineTest, AJourneyBeatenAtAStationStillCatchesWhatTheOtherMayNotWaitFor) {
  w::TimetableModel m = LineTimetable(1, 1, 3, 100);
  m.search.max_change_time = 240;
  m.trains = {Trip({Dep(0, 1220), Arr(1, 1276)}, "1"), Trip({Dep(0, 1230), Arr(1, 1260)}, "2"),
              Trip({Dep(1, 70), Arr(2, 80)}, "3")};
  ASSERT_EQ(Load({dir_.Write("night.qo", m)}), 1);
  int from = 0, to = 2, list = -1, timetable = 0, count = 0;
  unsigned char* buffer = nullptr;
  QoConnection(&from, &list, &timetable, 1, &to, &list, &timetable, 1, nullptr, nullptr, nullptr, 0,
               1200, 11, 6, 2025, 1, 1, nullptr, &count, &buffer);
  EXPECT_EQ(QoError(), 0);
  ASSERT_EQ(count, 1);
  CONNLEG_REC leg;
  std::memcpy(&leg, buffer + sizeof(CONNHEAD_REC), sizeof leg);
  EXPECT_EQ(leg.departure, 1220);
}

// A change is needless where a later train of the journey calls at its
// start, also at another stop of the start's name: the traveller would
// wait there. That holds only where the traveller may start: asked from
// stop 0 alone, train 1 calling at stop 3 ("Stop 1/0" as well) is no way
// to go, and the change from train 0 at stop 2 is the journey; asked from
// both stops, train 1 from stop 3 is.
TEST_F(EngineTest, AChangeIsNeedlessOnlyWhereTheTravellerMayStart) {
  w::TimetableModel m = LineTimetable(1, kKindCity, 5, 100);
  m.stations[3].name = m.stations[0].name;
  m.trains = {Trip({Dep(0, 600), Arr(2, 603)}, "1"),
              Trip({Dep(3, 605), Pass(2, 608, 608), Arr(4, 640)}, "2")};
  ASSERT_EQ(Load({dir_.Write("city.qo", m)}), 1);
  struct Case {
    std::vector<int> from;
    int legs;
  };
  for (Case const& c : {Case{{0}, 2}, Case{{0, 3}, 1}}) {
    SCOPED_TRACE(c.from.size());
    std::vector<int> lists(c.from.size(), -1), timetables(c.from.size(), 0);
    int to = 4, list = -1, timetable = 0, count = 0;
    unsigned char* buffer = nullptr;
    QoConnection(c.from.data(), lists.data(), timetables.data(), static_cast<int>(c.from.size()),
                 &to, &list, &timetable, 1, nullptr, nullptr, nullptr, 0, 595, 11, 6, 2025, 1, 1,
                 nullptr, &count, &buffer);
    EXPECT_EQ(QoError(), 0);
    ASSERT_EQ(count, 1);
    CONNHEAD_REC head;
    std::memcpy(&head, buffer, sizeof head);
    EXPECT_EQ(head.legs, c.legs);
  }
}

}  // namespace
}  // namespace qo::test
