// Walks in the engines: the short walks taken on alighting, the longer
// ones a round later, the walks that never happen (to a To station, after
// another walk), and journeys over several timetables joined by their
// links and by stations they share.
#include <gtest/gtest.h>

#include "api/search_instance.h"
#include "kernel/search/engine_test_support.h"
#include "api/loaded_instance.h"

namespace qo::test {
namespace {

constexpr uint16_t kDay = w::DayNumberOf(2025, 6, 11);

// Walking links that hold both ways.
std::vector<w::Transfer> Both(std::vector<w::Transfer> walks) {
  std::vector<w::Transfer> out;
  for (w::Transfer const& t : walks) {
    out.push_back(t);
    out.push_back({.from = t.to, .to = t.from, .minutes = t.minutes});
  }
  return out;
}

class EngineWalksTest : public EngineTest {
 protected:
  // The loaded-set index of the timetable with this id.
  int Index(uint32_t id) { return TheLoaded().IndexOf(LoadedWithId(id)); }

  // One forward pass from a station of one timetable to a station of
  // another (or the same).
  ConnectionList Run(int fromTt, uint16_t from, int toTt, uint16_t to, int time, int changes,
                     bool backward = false) {
    return RunSearch({.From = {{.timetable = TheLoaded().At(fromTt), .station = from}},
                      .To = {{.timetable = TheLoaded().At(toTt), .station = to}},
                      .Time = time,
                      .MaxChanges = changes},
                     {}, backward ? SearchDirection::Backward : SearchDirection::Forward)
        .Found;
  }

  // Loads the one timetable and searches it from station 0 to `to`, by
  // departure at `leave` and by arrival at `arrive`: both find `found`.
  void ExpectBothWays(w::TimetableModel const& m, uint16_t to, int leave, int arrive, int changes,
                      std::string const& found, std::string const& name, int arcLength = 0) {
    QoCloseData();
    ASSERT_EQ(Load({dir_.Write("walks.qo", m)}), 1) << name;
    SetSearchDay(kDay);
    if (arcLength > 0) TheSearch().Settings.Parms.ArcLength = arcLength;
    EXPECT_EQ(Describe(Journeys(Run(0, 0, 0, to, leave, changes))), found)
        << name << ", by departure";
    EXPECT_EQ(Describe(Journeys(Run(0, 0, 0, to, arrive, changes, true))), found)
        << name << ", by arrival";
  }
};

// From 0 to 3 over a train 0 -> 1 (590-600), a walk 1 -> 2 and a train
// 2 -> 3 (615-630); station 4 lies beside 1 and 2.
TEST_F(EngineWalksTest, WalksWithinATimetable) {
  struct Case {
    char const* name;
    std::vector<w::Transfer> walks;
    int changes;
    std::string found;
  } const cases[] = {
      {"a short walk is taken on alighting", {{.from = 1, .to = 2, .minutes = 4}}, 1, " 590-630/2"},
      {"a longer walk takes a round of its own",
       {{.from = 1, .to = 2, .minutes = 10}},
       1,
       " (none)"},
      {"... and is found with one change more",
       {{.from = 1, .to = 2, .minutes = 10}},
       2,
       " 590-630/2"},
      {"a walk up to the longest arc", {{.from = 1, .to = 2, .minutes = 13}}, 2, " 590-630/2"},
      {"a walk that misses the train", {{.from = 1, .to = 2, .minutes = 14}}, 2, " (none)"},
      {"a switched-off link", {{.from = 1, .to = 2, .minutes = -4}}, 2, " (none)"},
      {"no walk after a walk",
       {{.from = 1, .to = 4, .minutes = 2}, {.from = 4, .to = 2, .minutes = 2}},
       3,
       " (none)"},
      {"no walk to the To station", {{.from = 1, .to = 3, .minutes = 1}}, 3, " (none)"},
  };
  for (Case const& c : cases) {
    w::TimetableModel m = LineTimetable(1, 1, 5, 100);
    m.transfers = Both(c.walks);
    m.trains = {Trip({Dep(0, 590), Arr(1, 600)}, "1"), Trip({Dep(2, 615), Arr(3, 630)}, "2")};
    ExpectBothWays(m, 3, 580, 640, c.changes, c.found, c.name, 13);
  }
}

// A walk may not walk on, so where a walk gets to a station first, a
// train's later arrival there still walks on. By departure: from 0 over 1
// (590-593, 595-600) to 2, a walk 2 -> 3 and a train 3 -> 4 (610-620),
// while a walk off another train (0 -> 5, 590-594, then 5 -> 2) is at 2
// first, one ride sooner. By arrival the same from the other end: 0 -> 1
// (590-600), a walk 1 -> 2, then 2 -> 3 -> 4 (610-615, 620-625), while a
// walk from 2 to a train at 6 (615-625) leaves 2 later, one ride sooner.
TEST_F(EngineWalksTest, AnEarlierWalkLeavesALaterRideFreeToWalkOn) {
  struct Case {
    char const* name;
    std::vector<w::Transfer> walks;
    std::vector<w::Train> trains;
    std::string found;
  } const cases[] = {
      {"the walk beats the ride forward",
       {{.from = 5, .to = 2, .minutes = 3}, {.from = 2, .to = 3, .minutes = 3}},
       {Trip({Dep(0, 590), Arr(1, 593)}, "1"), Trip({Dep(1, 595), Arr(2, 600)}, "2"),
        Trip({Dep(0, 590), Arr(5, 594)}, "3"), Trip({Dep(3, 610), Arr(4, 620)}, "4")},
       " 590-620/3"},
      {"the walk beats the ride backward",
       {{.from = 1, .to = 2, .minutes = 3}, {.from = 2, .to = 6, .minutes = 3}},
       {Trip({Dep(0, 590), Arr(1, 600)}, "1"), Trip({Dep(2, 610), Arr(3, 615)}, "2"),
        Trip({Dep(3, 620), Arr(4, 625)}, "3"), Trip({Dep(6, 615), Arr(4, 625)}, "4")},
       " 590-625/3"},
  };
  for (Case const& c : cases) {
    w::TimetableModel m = LineTimetable(1, 1, 7, 100);
    m.transfers = c.walks;
    m.trains = c.trains;
    ExpectBothWays(m, 4, 580, 630, 2, c.found, c.name);
  }
}

// A feed's transfer is a link one way: by arrival as by departure a
// journey walks it from its start to its end, never back.
TEST_F(EngineWalksTest, AWalkGoesOnlyTheWayItsLinkRuns) {
  struct Case {
    char const* name;
    w::Transfer walk;
    std::string found;
  } const cases[] = {
      {"the link runs from the train to the next",
       {.from = 1, .to = 2, .minutes = 4},
       " 590-630/2"},
      {"the link runs the other way", {.from = 2, .to = 1, .minutes = 4}, " (none)"},
  };
  for (Case const& c : cases) {
    w::TimetableModel m = LineTimetable(1, 1, 4, 100);
    m.transfers = {c.walk};
    m.trains = {Trip({Dep(0, 590), Arr(1, 600)}, "1"), Trip({Dep(2, 615), Arr(3, 630)}, "2")};
    ExpectBothWays(m, 3, 580, 640, 1, c.found, c.name);
  }
}

// A rail timetable, a bus timetable and a city timetable. Rail station 1
// links to city stop 0 (3 minutes); city stop 1 links to bus stop 0 (8
// minutes, a long walk).
TEST_F(EngineWalksTest, AJourneyOverThreeTimetablesWalksBetweenThem) {
  w::TimetableModel rail = LineTimetable(1, 1, 2, 5000);
  rail.trains = {Trip({Dep(0, 600), Arr(1, 620)}, "R1")};
  rail.links = {{.kind = 3, .entries = {{.station = 1, .other_key = 7000, .value = 3}}}};
  w::TimetableModel city = LineTimetable(2, 3, 2, 7000);
  city.trains = {Trip({Dep(0, 625), Arr(1, 635)}, "T1")};
  city.links = {{.kind = 2, .entries = {{.station = 1, .other_key = 9000, .value = 8}}}};
  w::TimetableModel bus = LineTimetable(3, 2, 2, 9000);
  bus.trains = {Trip({Dep(0, 645), Arr(1, 700)}, "B1"), Trip({Dep(0, 642), Arr(1, 710)}, "B0")};
  ASSERT_EQ(
      Load({dir_.Write("rail.qo", rail), dir_.Write("city.qo", city), dir_.Write("bus.qo", bus)}),
      3);
  SetSearchDay(kDay);
  const int r = Index(1), c = Index(2), b = Index(3);
  ConnectionList found = Run(r, 0, b, 1, 590, 3);
  ASSERT_EQ(Describe(Journeys(found)), " 600-700/3");
  Connection const& legs = found.front();
  EXPECT_EQ(legs[0].Timetable.value(), r);
  EXPECT_EQ(legs[1].Timetable.value(), c);
  EXPECT_EQ(legs[1].FromStation.value(), 0);
  EXPECT_EQ(legs[2].Timetable.value(), b);
  EXPECT_EQ(legs[2].DepartureMinute, 645) << "the 8-minute walk misses the bus at 6:42";
  // The long walk needs a round: with one change fewer nothing is found.
  EXPECT_EQ(Describe(Journeys(Run(r, 0, b, 1, 590, 2))), " (none)");
  EXPECT_EQ(Describe(Journeys(Run(r, 0, b, 1, 710, 3, true))), " 600-700/3");
}

// A station of one timetable that another holds under the same key: the
// trains of both leave from it. A rail station and the bus stop sharing
// its key are two stops, and the change between them takes the bus
// timetable's change time; two bus timetables that share a stop need none.
TEST_F(EngineWalksTest, AChangeToTheSameStationInAnotherTimetable) {
  struct Case {
    char const* name;
    uint8_t firstKind;
    std::string found;
  } const cases[] = {
      {"rail station and bus stop", 1, " 580-630/2"},
      {"one bus stop in two timetables", 2, " 580-620/2"},
  };
  for (Case const& c : cases) {
    QoCloseData();
    w::TimetableModel first = LineTimetable(1, c.firstKind, 2, 5000);
    first.trains = {Trip({Dep(0, 580), Arr(1, 600)}, "1")};
    w::TimetableModel bus = LineTimetable(2, 2, 2, 5001);
    bus.search.min_change_time = 3;
    bus.trains = {Trip({Dep(0, 600), Arr(1, 620)}, "2"), Trip({Dep(0, 610), Arr(1, 630)}, "3")};
    ASSERT_EQ(Load({dir_.Write("first.qo", first), dir_.Write("bus.qo", bus)}), 2) << c.name;
    SetSearchDay(kDay);
    EXPECT_EQ(Describe(Journeys(Run(Index(1), 0, Index(2), 1, 570, 1))), c.found) << c.name;
    EXPECT_EQ(Describe(Journeys(Run(Index(1), 0, Index(2), 1, 640, 1, true))), c.found) << c.name;
  }
}

// Only the stations asked for are ends: a journey that reaches the same
// station of another timetable is an answer only where that is asked for
// too, and where it is not, it hides no journey to the end. From 0 to 2
// at 9:50 (by arrival at 11:50) with two changes: the 10:00 direct, the
// 10:10 over 4 and the 10:20 over 3 and the other timetable's bus all
// arrive at 11:40.
TEST_F(EngineWalksTest, TheSameStationInAnotherTimetableIsAnEndOnlyWhereAsked) {
  QoCloseData();
  w::TimetableModel first = LineTimetable(1, 1, 5, 100);
  first.trains = {Trip({Dep(0, 600), Arr(2, 700)}, "1"), Trip({Dep(0, 610), Arr(4, 620)}, "2"),
                  Trip({Dep(4, 630), Arr(2, 700)}, "3"), Trip({Dep(0, 620), Arr(3, 630)}, "4")};
  w::TimetableModel bus = LineTimetable(2, 1, 2, 103);
  bus.stations[1].key = 102;
  bus.trains = {Trip({Dep(0, 640), Arr(1, 700)}, "5")};
  ASSERT_EQ(Load({dir_.Write("first.qo", first), dir_.Write("bus.qo", bus)}), 2);
  SetSearchDay(kDay);
  for (bool asked : {false, true})
    for (bool byArrival : {false, true}) {
      StationSet ends = {{.timetable = LoadedWithId(1), .station = 2}};
      if (asked) ends.push_back({.timetable = LoadedWithId(2), .station = 1});
      const ConnectionList found =
          RunSearch({.From = {{.timetable = LoadedWithId(1), .station = 0}},
                     .To = ends,
                     .Time = byArrival ? 710 : 590,
                     .MaxChanges = 2},
                    {}, byArrival ? SearchDirection::Backward : SearchDirection::Forward)
              .Found;
      EXPECT_EQ(Describe(Journeys(found)), asked ? " 600-700/1 620-700/2" : " 600-700/1 610-700/2")
          << (asked ? "the other timetable's stop asked for too" : "the end alone")
          << (byArrival ? ", by arrival" : ", by departure");
    }
}

// A walk into a town with city transport is capped at the city length (10
// minutes): there the trams go on from nearer. Each case walks 12 minutes
// (or 10) from stop 1 of timetable 1 to where a train leaves for the end.
TEST_F(EngineWalksTest, AWalkIntoATownWithCityTransportIsCapped) {
  enum Way { kWithin, kByLink, kSameStop };
  struct Case {
    char const* name;
    Way way;
    uint8_t kind;  // of the timetable the walk leads into
    int8_t minutes;
    std::string found;
  } const cases[] = {
      {"within a city timetable", kWithin, 3, 12, " (none)"},
      {"... up to the city length", kWithin, 3, 10, " 590-630/2"},
      {"within a bus timetable", kWithin, 2, 12, " 590-630/2"},
      {"by a link into a city timetable", kByLink, 3, 12, " (none)"},
      {"... into a bus timetable", kByLink, 2, 12, " 600-660/2"},
      {"to a bus stop that is a city stop too", kSameStop, 3, 12, " (none)"},
      {"... that is a bus stop only", kSameStop, 2, 12, " 590-630/2"},
  };
  for (Case const& c : cases) {
    QoCloseData();
    std::vector<std::string> files;
    if (c.way == kByLink) {
      w::TimetableModel rail = LineTimetable(1, 1, 2, 5000);
      rail.trains = {Trip({Dep(0, 600), Arr(1, 620)}, "R1")};
      rail.links = {
          {.kind = c.kind,
           .entries = {
               {.station = 1, .other_key = 7000, .value = static_cast<uint8_t>(c.minutes)}}}};
      w::TimetableModel other = LineTimetable(2, c.kind, 2, 7000);
      other.trains = {Trip({Dep(0, 640), Arr(1, 660)}, "T1")};
      files = {dir_.Write("rail.qo", rail), dir_.Write("other.qo", other)};
    } else {
      w::TimetableModel m = LineTimetable(1, c.way == kWithin ? c.kind : 2, 4, 100);
      m.transfers = Both({{.from = 1, .to = 2, .minutes = c.minutes}});
      m.trains = {Trip({Dep(0, 590), Arr(1, 600)}, "1"), Trip({Dep(2, 615), Arr(3, 630)}, "2")};
      files = {dir_.Write("walks.qo", m)};
      if (c.way == kSameStop) {
        // Stop 2 is also the first stop of a timetable of the kind asked,
        // which takes it as one of its own.
        w::TimetableModel other = LineTimetable(2, c.kind, 2, 7000);
        other.trains = {Trip({Dep(0, 700), Arr(1, 720)}, "T1")};
        m.merge_kind = c.kind;
        m.stations[2].merge_key = 7000;
        files = {dir_.Write("walks.qo", m), dir_.Write("other.qo", other)};
      }
    }
    ASSERT_EQ(Load(files), static_cast<int>(files.size())) << c.name;
    SetSearchDay(kDay);
    const int from = Index(1), to = c.way == kByLink ? Index(2) : Index(1);
    const uint16_t end = c.way == kByLink ? 1 : 3;
    const int time = c.way == kByLink ? 590 : 580;
    EXPECT_EQ(Describe(Journeys(Run(from, 0, to, end, time, 2))), c.found) << c.name;
    EXPECT_EQ(Describe(Journeys(Run(from, 0, to, end, time + 80, 2, true))), c.found) << c.name;
  }
}

}  // namespace
}  // namespace qo::test
