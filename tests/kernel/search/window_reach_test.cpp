// A window after one that found nothing, and a late pass, are first
// looked at back from the ends (search_window_reach.h): where no departure
// of the window can reach an end, the pass is not run; nor the late pass
// of a window other than the last where it could find no journey of its
// window, and where it could find one only in fewer rides than the search
// allows, it runs for those alone. That may change no answer: checked
// against the same pass or search without the look, on random networks,
// on small networks made to leave rides out, and on the Plzeň feed as a
// user asks it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "Qo.h"
#include "api/search_instance.h"
#include "kernel/search/kernel_connections.h"
#include "kernel/search/random_query_test.h"
#include "search/search_window_reach.h"
#include "search/search_request.h"

namespace qo::test {
namespace {

// No window looked at, or every window that may be, as far back as the
// look goes: over a via point too where no first pass bounds the look.
struct Look {
  explicit Look(bool on) {
    TheSearch().LabelsBeforeWindowReach = on ? 0 : SIZE_MAX;
    TheSearch().WindowLookStepsPerLabel = SIZE_MAX;
    TheSearch().ViaLateLookStepsWithoutEnds = kLateLookViaStepsPerLabel;
  }
  ~Look() {
    TheSearch().LabelsBeforeWindowReach = kLabelsBeforeWindowReach;
    TheSearch().WindowLookStepsPerLabel = kWindowLookStepsPerLabel;
    TheSearch().ViaLateLookStepsWithoutEnds = 0;
  }
};

class WindowReachTest : public RandomQueryTest {};

// A station of the network other than the query's ends, drawn.
int OtherStation(w::TimetableModel const& model, RouterQuery const& q, std::mt19937& rng) {
  int station = q.From;
  while (station == q.From || station == q.To)
    station =
        std::uniform_int_distribution<int>(0, static_cast<int>(model.stations.size()) - 1)(rng);
  return station;
}

// The journeys of a pass that leave within its window (by arrival:
// arrive within it), leg by leg.
std::string WindowLegs(ConnectionList list) {
  std::erase_if(list, [](Connection const& c) { return c.empty() || c.front().RemovalMark; });
  return Legs(list);
}

// A late pass, and the first pass of a window after one that found
// nothing (with its late pass where it finds none of its window's
// journeys), by departure and by arrival: in the search's last window
// every connection the pass hands out, those of the slack after the
// window too, is the same; in another, whose clean-up drops those of the
// slack, every one of the window. And some passes are not run. A late
// pass that follows no first pass may look as long as it needs before
// it; one that follows its window's first pass (which runs it where it
// finds nothing of its window) is bounded by what that pass found. Over a
// via station too, where only a departure that passes it counts.
TEST_F(WindowReachTest, TheLookChangesNoAnswerOfAPass) {
  RandomQueryDraw draw{.Seeds = 120, .SeedFactor = 4231, .Intervals = {60, 180, 360}};
  int64_t labelsWith = 0, labelsWithout = 0, viaLabels[2] = {0, 0};
  std::mt19937 rng(31);
  ForEachRandomQuery(
      draw,
      [&](w::TimetableModel& model) {
        // Beside the network's least change time, the stations' own (some
        // below it) or the hours': the look takes the least off.
        auto minutes = [&] {
          return static_cast<int16_t>(std::uniform_int_distribution(0, 6)(rng));
        };
        switch (std::uniform_int_distribution(0, 2)(rng)) {
          case 1:
            for (w::Station& station : model.stations) station.change_time = minutes();
            break;
          case 2:
            for (int hour = 0; hour < 24; ++hour) model.hourly_change_times.push_back(minutes());
            break;
        }
      },
      [] {},
      [&](w::TimetableModel const& model, ReferenceRouter const&, RouterQuery const& q) {
        const int via = OtherStation(model, q, rng);
        for (SearchDirection direction : {SearchDirection::Forward, SearchDirection::Backward})
          for (bool last : {true, false})
            for (EngineCall call :
                 {EngineCall{.LateLabels = true, .LastWindow = last},
                  EngineCall{.EmptyBefore = true, .LastWindow = last},
                  EngineCall{.LateLabels = true, .LastWindow = last, .FirstPassLabels = 1 << 20},
                  EngineCall{.LastWindow = last}})
              for (bool overVia : {false, true}) {
                auto pass = [&](bool on, int64_t& labels) {
                  Look look(on);
                  TheSearch().Counters = {};
                  ConnectionList const found =
                      overVia ? PassOverVia(q, static_cast<uint16_t>(via), direction, call)
                              : RunPass(q, call, direction);
                  labels += TheSearch().Counters.Labels;
                  if (overVia) viaLabels[on ? 1 : 0] += TheSearch().Counters.Labels;
                  return last ? Legs(found) : WindowLegs(found);
                };
                const std::string without = pass(false, labelsWithout);
                EXPECT_EQ(pass(true, labelsWith), without)
                    << (direction == SearchDirection::Forward ? "forward" : "backward")
                    << (call.LateLabels    ? ", late labels"
                        : call.EmptyBefore ? ", after an empty window"
                                           : ", first and late pass")
                    << (call.FirstPassLabels > 0 ? " looked at first" : "")
                    << (last ? ", last window" : "")
                    << (overVia ? ", over station " + std::to_string(via) : "");
              }
      });
  EXPECT_LT(labelsWith, labelsWithout);
  EXPECT_LT(viaLabels[1], viaLabels[0]);
}

// Whole searches as the front runs them: windows of the default length
// and their retries, or one narrow window, which is the last and hands out
// what left after it; the automatic strategy on and off; in the default
// windows over a via station, whose look counts the via point passed, and
// between places of two stations each, whose look bounds each end by the
// first pass's journeys there.
TEST_F(WindowReachTest, TheLookChangesNoAnswerOfASearch) {
  RandomQueryDraw draw{.Seeds = 80, .SeedFactor = 5303};
  std::mt19937 rng(29);
  int64_t viaLabels[2] = {0, 0};
  ForEachRandomQuery(
      draw, [](w::TimetableModel&) {}, [] { ResetConnParms(TheSearch(), nullptr); },
      [&](w::TimetableModel const& model, ReferenceRouter const&, RouterQuery const& q) {
        const int from[2] = {q.From, OtherStation(model, q, rng)},
                  to[2] = {q.To, OtherStation(model, q, rng)}, via = OtherStation(model, q, rng);
        const int lists[2] = {-1, -1}, timetables[2] = {0, 0};
        for (bool byDeparture : {true, false})
          for (int kind : {0, 1, 2, 3})
            for (int strategy : {0, 1}) {
              const bool narrow = kind == 1, overVia = kind == 2, places = kind == 3;
              const int stations = places ? 2 : 1;
              ConnectionQuery query =
                  WholeSearch(q, byDeparture, {from, lists, timetables, nullptr, stations},
                              {to, lists, timetables, nullptr, stations}, narrow ? 60 : 360,
                              narrow ? 0 : 2, strategy);
              if (overVia) query.Via = {&via, lists, timetables, nullptr, 1};
              auto search = [&](bool on) {
                Look look(on);
                int count = 0;
                TheSearch().Counters = {};
                const int error = SearchConnections(TheSearch(), query, &count);
                if (overVia) viaLabels[on ? 1 : 0] += TheSearch().Counters.Labels;
                return std::to_string(error) + ":" + Legs(TheSearch().Run.Found);
              };
              const std::string without = search(false);
              EXPECT_EQ(search(true), without)
                  << (byDeparture ? "by departure" : "by arrival")
                  << (narrow ? ", one window of 60 minutes" : "")
                  << (overVia ? ", over station " + std::to_string(via) : "")
                  << (places ? ", from " + std::to_string(from[1]) + " too, to " +
                                   std::to_string(to[1]) + " too"
                             : "")
                  << ", strategy " << strategy;
            }
      });
  EXPECT_LT(viaLabels[1], viaLabels[0]);
}

// Off a train of another timetable at a stop the two hold, the pass
// boards with no change time where they are one stop (two bus
// timetables), though each asks three minutes: so does the look. The bus
// on leaves at the very minute the first arrives.
TEST_F(WindowReachTest, AChangeAtAStopOfTwoTimetablesTakesNoTimeInTheLook) {
  w::TimetableModel first = LineTimetable(1, 2, 2, 5000);
  first.search.min_change_time = 3;
  first.trains = {Trip({Dep(0, 580), Arr(1, 600)}, "1")};
  w::TimetableModel bus = LineTimetable(2, 2, 2, 5001);
  bus.search.min_change_time = 3;
  bus.trains = {Trip({Dep(0, 600), Arr(1, 620)}, "2")};
  ASSERT_EQ(Load({dir_.Write("first.qo", first), dir_.Write("bus.qo", bus)}), 2);
  SetSearchDay(kNetworkSearchDay);
  for (SearchDirection direction : {SearchDirection::Forward, SearchDirection::Backward})
    for (EngineCall call : {EngineCall{.EmptyBefore = true}, EngineCall{.LateLabels = true},
                            EngineCall{.EmptyBefore = true, .LastWindow = true}}) {
      auto pass = [&](bool on) {
        Look look(on);
        return Describe(
            Journeys(RunSearch({.From = {{.timetable = LoadedWithId(1), .station = 0}},
                                .To = {{.timetable = LoadedWithId(2), .station = 1}},
                                .Time = direction == SearchDirection::Forward ? 570 : 640,
                                .MaxChanges = 1},
                               call, direction)
                         .Found));
      };
      EXPECT_EQ(pass(false), " 580-620/2");
      EXPECT_EQ(pass(true), " 580-620/2")
          << (direction == SearchDirection::Forward ? "forward" : "backward")
          << (call.LateLabels ? ", late labels" : ", after an empty window")
          << (call.LastWindow ? ", last window" : "");
    }
}

// From 0 at 10:00, a window of 60 minutes, to 2. The first pass finds
// only a journey of three rides after the window, the 11:20 over 3 and 4,
// which arrives at 18:20, and the look before the late pass finds a
// departure of the window that reaches 2 in two rides. Where none reaches
// it in three or more before 18:20, the late pass runs for two rides
// alone:
// - The 10:20 reaches 1 at 13:10, in time for the 17:00 to 2, but the
//   11:10 reaches 1 at 11:15 and beats it there, too early to wait for
//   the 17:00. A run of the 17:00's line leaves 1 at 13:20 on the next
//   day alone, so the first pass keeps no late label for the 10:20 there.
//   The late pass finds its journey, which arrives at 18:40; the three
//   rides of the 11:20 arrive earlier than every journey of the window
//   and are handed out with it: the pass must take every ride again to
//   find them.
// - The 10:20 reaches 1 at 16:55 for the 17:00, a change the look takes
//   (two minutes) and the pass does not (ten in that hour). The 10:30
//   reaches 5 at 12:00, where the 11:10 beats it, and goes on in four
//   rides to arrive at 18:00, before the 11:20: the look must find that
//   departure of more rides too, and the late pass take every ride.
// - The 11:05 after the window, over 7, a walk of five minutes and 9,
//   arrives at 18:10 in three rides. The 10:20 reaches 1 at 13:10, where
//   the 11:10 beats it (the 17:00's line, here to 6, as above), and goes
//   on over 6 and a walk of four minutes to 5 to arrive at 18:10 in three
//   rides too: walking less (a walk counts a fifth of its minutes, so
//   four count none), the 11:05 does not beat it. The look must count a
//   departure that arrives as early as the first pass's journey of as
//   many rides that walks, over a walk shorter than its, or it would find
//   none of the window and leave the late pass unrun. The late pass runs
//   for three rides, and again with every ride once it finds the journey.
// - The first again, with more runs to 2 after 18:20 (from 8, where
//   nothing arrives) than the look takes: the look at two rides, to any
//   arrival, gives up. None of more rides arrives before 18:20, and the
//   late pass runs for two rides as where the look finds a departure.
// By arrival the same, mirrored about midnight.
TEST_F(WindowReachTest, ALatePassThatLeavesRidesOutFindsWhatOneWithAllFinds) {
  struct Ride {
    uint16_t from;
    int leaves;
    uint16_t to;
    int arrives;
    bool nextDay = false;  // runs on the next day alone
  };
  struct Case {
    std::vector<Ride> rides;
    // Changes take two minutes, or ten in the hour of this minute (-1:
    // none), where a journey arrives forward and leaves backward.
    int slowMinute = -1;
    std::vector<std::pair<int, int>> legs;
    bool walk = false;  // from 7 to 8 in five minutes, from 6 to 5 in four
    bool manyEndRuns = false;
    std::vector<uint16_t> moreEnds = {};      // after 2
    std::pair<int, int> notFound = {-1, -1};  // a leg no pass finds
    // Rides of a second timetable, whose 0 is the first's 3 and whose 1
    // its 2, and where that 1 stands among the ends.
    std::vector<Ride> shared = {};
    enum { FirstEnd, LaterEnd, NoEnd } otherStop = FirstEnd;
  };
  const Ride slack[] = {{0, 680, 3, 685}, {3, 690, 4, 695}, {4, 900, 2, 1100}};
  const std::vector<Ride> first = {
      {0, 620, 1, 790}, {0, 670, 1, 675}, {1, 1020, 2, 1120}, {1, 800, 2, 900, true}};
  // One of the window reaches 2 at 1100 in three rides, over 5 and 1; one
  // of the slack that only the late pass finds (over 6, where the 11:29
  // beats it, and 3) reaches the second timetable's stop at the same
  // minute.
  const std::vector<Ride> beforeTheSlack = {
      {0, 620, 5, 790},   {0, 670, 5, 675},       {5, 1020, 1, 1030},
      {1, 1040, 2, 1100}, {5, 800, 1, 810, true}, {0, 688, 6, 800},
      {0, 689, 6, 702},   {6, 1020, 3, 1030},     {6, 805, 3, 815, true}};
  // A journey of the window that only a late pass finds, as in `first`:
  // to 1 at 790, where the slack's arrival at 675 beats it, and on from
  // there; `before` goes first.
  auto late = [](std::vector<Ride> const& on, std::vector<Ride> before = {}) {
    before.insert(before.end(), {{0, 620, 1, 790}, {0, 670, 1, 675}});
    before.insert(before.end(), on.begin(), on.end());
    before.push_back({1, 800, on.front().to, 810, true});
    return before;
  };
  const Case cases[] = {
      {first, -1, {{620, 790}, {900, 1100}}},
      {{{0, 620, 1, 1015},
        {1, 1020, 2, 1120},
        {0, 630, 5, 720},
        {0, 670, 5, 675},
        {5, 930, 6, 940},
        {6, 945, 7, 950},
        {7, 955, 2, 1080},
        {5, 800, 6, 810, true}},
       1015,
       {{955, 1080}}},
      {{{0, 620, 1, 790},
        {0, 670, 1, 675},
        {1, 1020, 6, 1030},
        {5, 1040, 2, 1090},
        {1, 800, 6, 810, true},
        {0, 665, 7, 668},
        {8, 900, 9, 905},
        {9, 1000, 2, 1090}},
       -1,
       {{620, 790}, {1040, 1090}},
       true},
      {first, -1, {{620, 790}, {900, 1100}}, false, true},
      // At a second end, which no journey of the first pass reached, the
      // slack's at the first (three rides, arriving at 1100) bounds the
      // late pass's rides from the next round on, at the same minute no
      // more: a journey in as many rides arriving after it, and one in
      // more arriving with it, are still found; one in more after it is
      // not.
      {.rides = late({{1, 1020, 3, 1030}, {3, 1040, 9, 1110}}),
       .legs = {{620, 790}, {1040, 1110}},
       .moreEnds = {9}},
      {.rides = late({{1, 1020, 5, 1030}, {5, 1040, 6, 1050}, {6, 1060, 9, 1100}}),
       .legs = {{620, 790}, {1060, 1100}},
       .moreEnds = {9}},
      {.rides = late({{1, 1020, 5, 1030}, {5, 1040, 6, 1050}, {6, 1060, 9, 1105}}),
       .legs = {{900, 1100}},
       .moreEnds = {9},
       .notFound = {1060, 1105}},
      // The fewest rides end at the second end (two, arriving at 1000), the
      // first end's journey has three: it bounds no end, nor does the
      // second end's journey the third's, where one of the window arrives
      // in three rides at 1110.
      {.rides =
           late({{1, 1020, 3, 1030}, {3, 1040, 8, 1110}}, {{0, 685, 6, 688}, {6, 692, 9, 1000}}),
       .legs = {{620, 790}, {1040, 1110}},
       .moreEnds = {9, 8}},
      // The fewest rides end at the second end (three, arriving at 1100);
      // a journey of the slack that only the late pass finds reaches the
      // first end at 1090 in as many rides, and the late pass then cuts
      // the second end's. One of the window reaching that end at 1105, in
      // the same round before it, stays.
      {.rides = late({{1, 1020, 3, 1030}, {3, 1040, 9, 1105}}, {{0, 688, 5, 800},
                                                                {0, 689, 5, 702},
                                                                {5, 1020, 6, 1030},
                                                                {6, 1040, 2, 1090},
                                                                {5, 805, 6, 815, true},
                                                                {0, 686, 6, 692},
                                                                {6, 694, 7, 900},
                                                                {7, 1050, 9, 1100}}),
       .legs = {{620, 790}, {1040, 1105}},
       .moreEnds = {9}},
      // The first end is a second timetable's stop that is also 2, where
      // the slack's journey (three rides, arriving at 1100) is noted too.
      // One of the window in as many rides reaches it by that timetable's
      // train at that minute or the next, earlier in the round than the
      // late pass finds the slack's again at 2, which does not beat it
      // there.
      {.rides = late({{1, 1020, 3, 1030}}),
       .legs = {{620, 790}, {1040, 1100}},
       .shared = {{0, 1040, 1, 1100}}},
      {.rides = late({{1, 1020, 3, 1030}}),
       .legs = {{620, 790}, {1040, 1101}},
       .shared = {{0, 1040, 1, 1101}}},
      // `beforeTheSlack`, the first end 2 itself and the second timetable's
      // stop after it: the slack's journey of the first pass, found after
      // both, betters nothing, and the window's stays.
      {.rides = beforeTheSlack,
       .legs = {{620, 790}, {1040, 1100}},
       .shared = {{0, 1040, 1, 1100}},
       .otherStop = Case::LaterEnd},
      // The same where the second timetable's stop is no end: the journey
      // that reaches it is no answer, so it beats none at 2 either; the
      // slack's journey of the first pass, found again, beats the window's
      // slower one, and only it is handed out.
      {.rides = beforeTheSlack,
       .legs = {{900, 1100}},
       .notFound = {1040, 1100},
       .shared = {{0, 1040, 1, 1100}},
       .otherStop = Case::NoEnd},
  };
  for (Case const& c : cases)
    for (SearchDirection direction : {SearchDirection::Forward, SearchDirection::Backward}) {
      const bool backward = direction == SearchDirection::Backward;
      auto at = [&](int minute) { return backward ? 1440 - minute : minute; };
      w::TimetableModel m = LineTimetable(1, 1, 10, 100);
      m.calendars = {{.days = {w::DayNumberOf(2025, 6, backward ? 10 : 12)}}};
      w::TimetableModel other = LineTimetable(2, 1, 2, 103);
      other.stations[1].key = 102;
      auto add = [&](Ride const& r, w::TimetableModel& into) {
        const std::string number = std::to_string(into.trains.size() + 1);
        into.trains.push_back(
            backward ? Trip({Dep(r.to, at(r.arrives)), Arr(r.from, at(r.leaves))}, number)
                     : Trip({Dep(r.from, r.leaves), Arr(r.to, r.arrives)}, number));
        if (r.nextDay) into.trains.back().calendar = 0;
      };
      for (Ride const& r : slack) add(r, m);
      for (Ride const& r : c.rides) add(r, m);
      for (Ride const& r : c.shared) add(r, other);
      if (c.manyEndRuns)
        for (int k = 0; k <= static_cast<int>(kReachEndRunsAtMost); ++k)
          add({8, 1101, 2, 1102 + k % 200}, m);
      if (c.walk)
        m.transfers = {{.from = 7, .to = 8, .minutes = 5},
                       {.from = 8, .to = 7, .minutes = 5},
                       {.from = 6, .to = 5, .minutes = 4},
                       {.from = 5, .to = 6, .minutes = 4}};
      if (c.slowMinute >= 0)
        for (int hour = 0; hour < 24; ++hour)
          m.hourly_change_times.push_back(hour == at(c.slowMinute) / 60 ? 10 : 2);
      QoCloseData();
      if (c.shared.empty()) {
        ASSERT_EQ(Load({dir_.Write("rides.qo", m)}), 1);
      } else {
        ASSERT_EQ(Load({dir_.Write("rides.qo", m), dir_.Write("other.qo", other)}), 2);
      }
      SetSearchDay(kNetworkSearchDay);
      TimetableRecord* t = LoadedWithId(1);
      const StationSet origins = {{.timetable = t, .station = 0}};
      StationSet ends = {{.timetable = t, .station = 2}};
      if (!c.shared.empty() && c.otherStop != Case::NoEnd)
        ends.insert(c.otherStop == Case::FirstEnd ? ends.begin() : ends.end(),
                    {.timetable = LoadedWithId(2), .station = 1});
      for (uint16_t end : c.moreEnds) ends.push_back({.timetable = t, .station = end});
      auto pass = [&](bool on) {
        Look look(on);
        return RunSearch({.From = backward ? ends : origins,
                          .To = backward ? origins : ends,
                          .Time = at(600),
                          .WindowLength = 60,
                          .MaxChanges = 3},
                         EngineCall{.ChangesAllowed = true}, direction)
            .Found;
      };
      const ConnectionList all = pass(false), looked = pass(true);
      const std::string without = Legs(all);
      // A window without a journey of its own hands out none of its slack.
      const bool own = !WindowLegs(all).empty();
      EXPECT_EQ(own ? Legs(looked) : WindowLegs(looked), own ? without : "")
          << (backward ? "backward" : "forward");
      auto leg = [&](std::pair<int, int> minutes) {
        auto [leaves, arrives] = minutes;
        return "@" + std::to_string(std::min(at(leaves), at(arrives))) + "-" +
               std::to_string(std::max(at(leaves), at(arrives)));
      };
      for (std::pair<int, int> minutes : c.legs)
        EXPECT_NE(without.find(leg(minutes)), std::string::npos)
            << leg(minutes) << " not in" << without;
      if (c.notFound.first >= 0) {
        EXPECT_EQ(without.find(leg(c.notFound)), std::string::npos)
            << leg(c.notFound) << " in" << without;
      }
    }
}

std::string const kFeed = std::string(QO_SHARED_DATA_DIR) + "/plzen-city-gtfs.zip";

// The Plzeň feed as qobuild writes it, with its map file, at the kernel's
// default settings.
class WindowReachFeedTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::filesystem::exists(kFeed)) GTEST_SKIP() << "the Plzeň feed is absent: " << kFeed;
    const std::string command = std::string(QO_QOBUILD_PATH) + " " + kFeed + " -o " +
                                (dir_ / "plzen.qo") + " > /dev/null 2>&1";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    ASSERT_TRUE(std::filesystem::exists(dir_ / "plzen.gis"));
    const std::string path = dir_ / "plzen.qo";
    char const* paths[] = {path.c_str()};
    ASSERT_EQ(QoInit2(paths, 1, nullptr), 1);
  }
  void TearDown() override {
    QoCloseData();
    TheSearch().LabelsBeforeWindowReach = kLabelsBeforeWindowReach;
  }

  // The station of a stop id of the feed (its key), -1 when there is none.
  static int StationOfStop(int id) {
    for (int s = 0; s < QoStCount(0); ++s)
      if (QoStKey(0, s) == id) return s;
    return -1;
  }

  // The item of the place input's list for the stop's name: every stop
  // of that name, as the program asks for a place.
  static int PlaceOfStop(int id) {
    const int station = StationOfStop(id);
    return station < 0 ? -1 : QoSearchStation2(0, QoDefaultVirtList(0), 0, 0, QoStName(0, station));
  }

  // A search from one station (or item of `list`) to another at the
  // kernel's default settings on 11 March 2026: its error and its
  // connections' legs, and the labels it made. As the kernel decides
  // which windows to look at, or none.
  static std::string Answer(int from, int to, int minute, bool look, int64_t& labels,
                            bool byDeparture = true, int list = -1, int via = -1) {
    TheSearch().LabelsBeforeWindowReach = look ? kLabelsBeforeWindowReach : SIZE_MAX;
    TheSearch().Counters = {};
    const KernelAnswer found = AskPlaces(from, to, static_cast<uint16_t>(QoDMYToDate(11, 3, 2026)),
                                         minute, byDeparture, list, via);
    labels += TheSearch().Counters.Labels;
    std::string answer =
        std::to_string(found.error) + ":" + std::to_string(found.connections.size());
    for (std::vector<CONNLEG_REC> const& legs : found.connections)
      answer.append("|").append(reinterpret_cast<char const*>(legs.data()),
                                legs.size() * sizeof(CONNLEG_REC));
    return answer;
  }

  // From one stop to another at `minute`: the same answer with the look
  // as without it, connections found, and with the look fewer than
  // `percent` in a hundred of the labels made without it.
  static void ExpectTheAnswerWithFewerLabels(int fromStop, int toStop, int minute, int percent) {
    const int from = StationOfStop(fromStop), to = StationOfStop(toStop);
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    int64_t labels[2] = {0, 0};
    const std::string without = Answer(from, to, minute, false, labels[0]);
    EXPECT_EQ(Answer(from, to, minute, true, labels[1]), without);
    EXPECT_EQ(without.rfind("0:", 0), 0u) << without.substr(0, without.find(':'));
    EXPECT_NE(without.find('|'), std::string::npos) << "no connection found";
    EXPECT_LT(labels[1] * 100, labels[0] * percent) << labels[1] << " labels against " << labels[0];
  }

  // Between the places of two stops (over a third's, `viaStop` -1: none)
  // as the program asks: the same answer with the look as without it,
  // connections found, and with the look fewer than a `times`-th of the
  // labels made without it.
  static void ExpectThePlacesAnswerWithFewerLabels(int fromStop, int toStop, int minute,
                                                   bool byDeparture, int times, int viaStop = -1) {
    const int list = QoDefaultVirtList(0);
    const int from = PlaceOfStop(fromStop), to = PlaceOfStop(toStop);
    const int via = viaStop < 0 ? -1 : PlaceOfStop(viaStop);
    ASSERT_GE(from, 0);
    ASSERT_GE(to, 0);
    if (viaStop >= 0) {
      ASSERT_GE(via, 0);
    }
    int64_t labels[2] = {0, 0};
    const std::string without = Answer(from, to, minute, false, labels[0], byDeparture, list, via);
    EXPECT_EQ(Answer(from, to, minute, true, labels[1], byDeparture, list, via), without);
    EXPECT_NE(without.find('|'), std::string::npos) << "no connection found";
    EXPECT_LT(labels[1] * times, labels[0]) << labels[1] << " labels against " << labels[0];
  }

  TempDir dir_;
};

// Orlík's platform 2 (stop 592) is the first stop of 23 trips and is
// called at by two, at 6:05 and 18:05: asked for from another stop at
// 16:48, every window of the default search found nothing after searching
// the whole city with late labels, for seconds. Looked at from there, the
// late pass and the later windows reach it from no departure and are not
// run; the answers stay as they were.
TEST_F(WindowReachFeedTest, AStopCalledAtTwiceADayIsAnsweredAsBeforeWithFewLabels) {
  const int orlik = StationOfStop(592);
  ASSERT_GE(orlik, 0);
  int64_t labels[2] = {0, 0};
  for (int from = 0; from < QoStCount(0); from += 89) {
    if (from == orlik) continue;
    const std::string without = Answer(from, orlik, 16 * 60 + 48, false, labels[0]);
    EXPECT_EQ(Answer(from, orlik, 16 * 60 + 48, true, labels[1]), without)
        << "from station " << from;
  }
  EXPECT_LT(labels[1] * 5, labels[0]);
}

// An evening search to a stop the feed serves in the morning: the first
// window (17:23 to 23:23) finds only a journey that leaves after it, at
// 23:52, and so does the next (from 06:39). Their late passes could only
// find journeys of their own windows, and the look shows there are none
// (none with fewer rides, none arriving before those): they are not run.
TEST_F(WindowReachFeedTest, AnEveningSearchToAMorningStopRunsNoUselessLatePass) {
  ExpectTheAnswerWithFewerLabels(247, 789, 17 * 60 + 23, 67);
}

// A search at 07:52 from a stop where every bus stops on request, whose
// journeys all leave after 23:00, to a stop served all day: the first
// window (07:52 to 13:52) finds only a journey that leaves after it, and
// so does the next. Their late passes could find no journey of their own
// windows (none with fewer rides, none arriving before those), which the
// look before them shows, though more runs end at that stop within a
// pass's reach than the look at a window takes back: they are not run.
TEST_F(WindowReachFeedTest, AMorningSearchLeavingAtNightRunsNoUselessLatePass) {
  ExpectTheAnswerWithFewerLabels(776, 36, 7 * 60 + 52, 33);
}

// A search at 12:11 to Třemošná, whose first window finds only a journey
// that leaves after it. A departure of the window reaches Třemošná only
// where a journey boards another tram or bus at a stop sooner than the
// timetable's change time lets it: the look before the late pass knows
// that time, and shows there is none, so the pass is not run.
TEST_F(WindowReachFeedTest, AChangeShorterThanTheStopsAskIsNoWayForTheLook) {
  ExpectTheAnswerWithFewerLabels(99, 597, 12 * 60 + 11, 50);
}

// A search at 06:52 from Mikulášské náměstí to a platform of Chodské
// náměstí that only the night buses serve: the first window (06:52 to
// 12:52) finds only a journey of five rides that leaves after it, at
// 14:49, and arrives at 00:24. Its late pass could find a journey of the
// window only in four rides or fewer (none in five arrives before 00:24):
// it runs for four, the rides that make most of its labels left out, and
// finds none.
TEST_F(WindowReachFeedTest, AMorningSearchToANightStopRunsItsLatePassForFewerRides) {
  ExpectTheAnswerWithFewerLabels(19, 144, 6 * 60 + 52, 40);
}

// A search at 06:51 from Město Touškov to Sokolská: the first window
// (06:51 to 12:51) finds only a journey of six rides that leaves after
// it, and the next (12:51 to 18:51) one of five. No departure of the
// second window reaches Sokolská in five rides or more without that
// journey beating it; whether one does in four, the look to any arrival
// gives up before it knows. The late pass runs for four rides all the
// same, and makes few labels.
TEST_F(WindowReachFeedTest, ALatePassWhoseLookGivesUpAtFewerRidesRunsForThose) {
  ExpectTheAnswerWithFewerLabels(668, 348, 6 * 60 + 51, 70);
}

// Between places as the program asks, by arrival at 05:37 over U
// Plynárny, which is served until the afternoon: the windows back to the
// evening before find only journeys of their slack, the afternoon's, and
// those end at other stations of the place than the first. Their late
// passes could find no journey of their own windows (none passes the via
// point in fewer rides, none arrives at a station of the place before the
// slack's journeys there): they are not run.
TEST_F(WindowReachFeedTest, AViaPointServedByDayRunsNoUselessLatePassBetweenPlaces) {
  ExpectThePlacesAnswerWithFewerLabels(790, 151, 5 * 60 + 37, /*byDeparture=*/false, 2,
                                       /*viaStop=*/202);
}

// Between places as the program asks, from Rondel at 10:36 to Sladová,
// whose two platforms only the night buses serve: the first window (10:36
// to 16:36) finds only a journey of three rides that leaves after it, at
// 18:36, and ends at the first platform at 00:19. The other platform no
// journey of the first pass reached, but there too the late pass stops a
// ride at that arrival once it has found that journey again, from the
// round after on: in more rides than three no departure of the window
// arrives there before it, nor at the first platform, and in three or
// fewer only a journey that arrives at the other platform after it may,
// so the late pass runs for three rides.
TEST_F(WindowReachFeedTest, ANightStopOfTwoPlatformsRunsItsLatePassForFewerRidesBetweenPlaces) {
  ExpectThePlacesAnswerWithFewerLabels(514, 708, 10 * 60 + 36, /*byDeparture=*/true, 4);
}

// Between places as the program asks, from Sokolovská at 15:49 to
// Jasmínová: the first two windows find only journeys that leave after
// them. The second (21:49 to 03:49) found one of two rides that reaches
// the second platform at 05:16 and one of three at 05:06. A departure of
// the window at 01:20 reaches that platform at 05:06 in three rides too:
// not before the journey of three, which bounds every journey of the
// window in more rides, so the late pass runs for three.
TEST_F(WindowReachFeedTest, AJourneyOfMoreRidesAfterTheWindowBoundsItsLatePassBetweenPlaces) {
  ExpectThePlacesAnswerWithFewerLabels(164, 432, 15 * 60 + 49, /*byDeparture=*/true, 3);
}

}  // namespace
}  // namespace qo::test
