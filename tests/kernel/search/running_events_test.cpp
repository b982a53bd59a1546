// A station's events of one kind whose trains run on a day: those and only
// those, in the list's order, a train that left the day before by its run
// of that day; the whole list where too much of it would be kept, and
// where the search goes by day type. The boarding scans that read them
// find what a scan of the whole list finds.
#include "search/running_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "calendars/day_type_state.h"
#include "kernel/search/random_query_test.h"
#include "trains/station_events.h"

namespace qo::test {
namespace {

constexpr uint16_t kDay = w::DayNumberOf(2025, 6, 11);

class RunningEventsTest : public EngineTest {
 protected:
  void LoadModel(w::TimetableModel const& m) {
    ASSERT_EQ(Load({dir_.Write("days.qo", m)}), 1);
    SetSearchDay(kDay);
    t_ = TheLoaded().Set[0];
  }
  // Train 0 runs every day, 1 on the day searched alone, into the next
  // morning, 2-7 the day after the day searched.
  void LoadDays() {
    w::TimetableModel m = LineTimetable(1, 1, 2, 100);
    m.calendars = {{.days = {kDay}}, {.days = {static_cast<uint16_t>(kDay + 1)}}};
    m.trains = {Trip({Dep(0, 600), Arr(1, 620)}, "0"), Trip({Dep(0, 1430), Arr(1, 1450)}, "1", 0)};
    for (int k = 2; k < 8; ++k)
      m.trains.push_back(Trip({Dep(0, 600 + 10 * k), Arr(1, 620 + 10 * k)}, std::to_string(k), 1));
    LoadModel(m);
  }
  static w::Train Trip(std::vector<w::Stop> stops, std::string number, int calendar = -1) {
    return {.stops = std::move(stops), .number = std::move(number), .calendar = calendar};
  }

  // The kept events as "minute:train", or "whole".
  std::string Kept(bool arrivals, uint16_t station, int32_t day) {
    const RunningEvents running =
        RunningEventsOf(*t_, DayTypesOf(*t_).Filter, arrivals, station, day);
    if (running.Count < 0) return "whole";
    const StationEventList events = SelectStationEvents(*t_, station);
    std::string text;
    for (int32_t k = 0; k < running.Count; ++k) {
      const uint32_t entry = running.Entries[k];
      const StationEvent ev = events.At(static_cast<int32_t>(entry & kRunningPlaceMask));
      EXPECT_EQ(entry >> kRunningPlaceBits, ev.minute);
      text += " " + std::to_string(ev.minute) + ":" + std::to_string(ev.Train());
    }
    return text;
  }

  TimetableRecord* t_ = nullptr;
};

TEST_F(RunningEventsTest, KeepsTheEventsOfTheKindWhoseTrainsRunThatDay) {
  LoadDays();
  struct Case {
    bool arrivals;
    uint16_t station;
    int32_t day;
    char const* kept;
  } const cases[] = {
      // Two of eight departures run on the day searched.
      {false, 0, 0, " 600:0 1430:1"},
      // Seven of eight the next day: the whole list is read.
      {false, 0, 1, "whole"},
      // Train 1 arrives at 0:10 on its next day, the day after; train 0's
      // arrival on the day searched comes first on it as on every day.
      {true, 1, 0, " 620:0"},
      {true, 1, 1, "whole"},
      {true, 1, 2, " 620:0"},
      // No train leaves the end: nothing to read on any day.
      {false, 1, 0, ""},
      // Before the calendar begins nothing runs.
      {false, 0, -4000, ""},
  };
  for (Case const& c : cases)
    EXPECT_EQ(Kept(c.arrivals, c.station, c.day), c.kept)
        << (c.arrivals ? "arrivals" : "departures") << " at " << c.station << ", day " << c.day;
}

TEST_F(RunningEventsTest, ManyDaysAskedInTurnKeepTheirOwnLists) {
  // More days than are kept, asked again and again: each answer is its
  // day's, whichever day made room for it.
  LoadDays();
  for (int round = 0; round < 3; ++round)
    for (int32_t day = -6; day <= 6; ++day)
      EXPECT_EQ(Kept(false, 0, day), day == 0   ? " 600:0 1430:1"
                                     : day == 1 ? "whole"
                                                : " 600:0")
          << "day " << day;
}

TEST_F(RunningEventsTest, ByDayTypeTheWholeListIsRead) {
  LoadDays();
  DayTypesOf(*t_).Filter.DayTypeMode = true;
  EXPECT_EQ(Kept(false, 0, 0), "whole");
  DayTypesOf(*t_).Filter.DayTypeMode = false;
}

// An arrival at midnight is minute 1440 of the day before, a departure at
// midnight minute 0 of the day after: a scan that reads up to the first
// minute of a day reads both, where only the day's running trains are read
// as well.
TEST_F(RunningEventsTest, AChangeAtMidnightIsMadeBothWays) {
  // At the change 1 train 0 arrives at 24:00 for train 4 at 0:05, train 5
  // at 23:55 for train 6 at 0:00, every day; 1-3 arrive on the next day
  // alone. The longest wait (5 minutes) takes each scan to midnight and no
  // further.
  w::TimetableModel m = LineTimetable(1, 1, 3, 100);
  m.search.max_change_time = 5;
  m.calendars = {{.days = {static_cast<uint16_t>(kDay + 1)}}};
  m.trains = {Trip({Dep(0, 1420), Arr(1, 1440)}, "0"),  Trip({Dep(0, 580), Arr(1, 600)}, "1", 0),
              Trip({Dep(0, 590), Arr(1, 610)}, "2", 0), Trip({Dep(0, 600), Arr(1, 620)}, "3", 0),
              Trip({Dep(1, 5), Arr(2, 30)}, "4"),       Trip({Dep(0, 1415), Arr(1, 1435)}, "5"),
              Trip({Dep(1, 0), Arr(2, 25)}, "6")};
  LoadModel(m);
  EXPECT_EQ(Kept(true, 1, -1), " 1435:5 1440:0");
  EXPECT_EQ(Kept(false, 1, 1), " 0:6 5:4");
  auto query = [](int time) {
    return RouterQuery{.From = 0,
                       .To = 2,
                       .SearchDay = kDay,
                       .WindowTime = time,
                       .Interval = 60,
                       .MaxChanges = 1,
                       .ChangesAllowed = true};
  };
  EXPECT_EQ(Describe(Journeys(RunBackward(query(60)))), " -25-25/2 -20-30/2");
  EXPECT_EQ(Describe(Journeys(RunForward(query(1400)))), " 1415-1465/2 1420-1470/2");
}

// Where most trains run on a few days only, most of a station's list is
// of trains that do not run on a day searched: a pass that reads only
// those that do finds the same, by departure and by arrival, from the
// same labels, and reads fewer events.
class RunningEventsPassTest : public RandomQueryTest {};

TEST_F(RunningEventsPassTest, ReadingTheRunningEventsAloneChangesNoAnswer) {
  RandomQueryDraw draw{.Seeds = 120, .SeedFactor = 6007, .Intervals = {60, 360, 1440}};
  auto fewDays = [](w::TimetableModel& model) {
    for (size_t i = 0; i < model.trains.size(); ++i) model.trains[i].calendar = i % 8 ? 0 : -1;
  };
  int64_t events[2] = {0, 0};  // whole lists, running events apart
  ForEachRandomQuery(
      draw, fewDays, [] {},
      [&](w::TimetableModel const&, ReferenceRouter const&, RouterQuery const& q) {
        for (SearchDirection direction : {SearchDirection::Forward, SearchDirection::Backward})
          for (bool late : {false, true}) {
            const auto [whole, apart] = OffAndOn(
                TheSearch().RunningEventLists, &SearchCounters::Events, events,
                [&] { return LegsAndLabels(RunPass(q, {.LateLabels = late}, direction)); });
            EXPECT_EQ(apart, whole)
                << (direction == SearchDirection::Forward ? "forward" : "backward")
                << (late ? ", late pass" : "");
          }
      });
  EXPECT_LT(events[1], events[0]);
}

}  // namespace
}  // namespace qo::test
