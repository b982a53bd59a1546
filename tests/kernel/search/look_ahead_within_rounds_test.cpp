// A round that looks ahead from its own labels, as the next round will,
// bounds the rest of its labels by what it saw reach the first end: that
// changes no answer.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kernel/search/engine_test_support.h"
#include "kernel/search/random_query_test.h"

namespace qo::test {
namespace {

class LookAheadWithinRoundsTest : public RandomQueryTest {
 protected:
  void SetUp() override {
    RandomQueryTest::SetUp();
    TheSearch().LabelsBeforeLowerBounds = 0;
  }
  // A pass that looks ahead after every station, against one that never
  // does.
  template <typename Answers>
  void ExpectTheSameAnswers(Answers&& answers, std::string const& what) {
    TheSearch().LabelsBetweenLooksAhead = SIZE_MAX;
    const std::string never = answers();
    TheSearch().LabelsBetweenLooksAhead = 0;
    EXPECT_EQ(answers(), never) << what;
  }
  // By departure from station 0 of the loaded timetable at 7:50 for an
  // hour to station 4, with up to three changes.
  static std::string FromZeroToFour() {
    TimetableRecord* t = TheLoaded().Set[0];
    return Legs(RunSearch({.From = {{.timetable = t, .station = 0}},
                           .To = {{.timetable = t, .station = 4}},
                           .Time = 470,
                           .WindowLength = 60,
                           .MaxChanges = 3},
                          {}, SearchDirection::Forward)
                    .Found);
  }
};

TEST_F(LookAheadWithinRoundsTest, ChangesNoAnswer) {
  // The journeys after the window depend on when the bounds leave them
  // (SlackBound): compared without that bound, with all the passes find.
  TheSearch().SlackBounds = false;
  RandomQueryDraw draw{.Seeds = 120, .SeedFactor = 7919, .Intervals = {60, 180, 360, 1440}};
  ForEachRandomQuery(
      draw, [](w::TimetableModel&) {}, [] {},
      [&](w::TimetableModel const&, ReferenceRouter const&, RouterQuery const& q) {
        for (SearchDirection direction : {SearchDirection::Forward, SearchDirection::Backward})
          for (bool late : {false, true})
            ExpectTheSameAnswers(
                [&] { return Legs(RunPass(q, {.LateLabels = late}, direction)); },
                std::string(direction == SearchDirection::Forward ? "forward" : "backward") +
                    (late ? ", with late labels" : ""));
      });
}

// 0 -> 1 -> 2 by train 1 at 8:00. From 1 a slow train reaches 3 at 11:00,
// from which train 4 reaches the end 4 at 13:30: the look after station 1
// sees that journey. From 2, taken up next, train 5 reaches 5 at 8:35,
// and train 6 from there the end at 13:20. Bounded by 13:30 less its 280
// minutes' ride, the label at 5 may arrive by 8:50: it is kept, and its
// journey beats the one the look saw.
TEST_F(LookAheadWithinRoundsTest, ALaterLabelThatBeatsWhatTheLookSawIsKept) {
  w::TimetableModel m = LineTimetable(1, 1, 6, 100);
  m.trains = {
      Trip({Dep(0, 480), {.station = 1, .arrival = 490, .departure = 491}, Arr(2, 495)}, "1"),
      Trip({Dep(1, 510), Arr(3, 660)}, "2"), Trip({Dep(3, 780), Arr(4, 810)}, "4"),
      Trip({Dep(2, 505), Arr(5, 515)}, "5"), Trip({Dep(5, 520), Arr(4, 800)}, "6")};
  ASSERT_EQ(Load({dir_.Write("ahead.qo", m)}), 1);
  SetSearchDay(w::DayNumberOf(2025, 6, 11));
  ExpectTheSameAnswers(FromZeroToFour, "forward");
  EXPECT_EQ(FromZeroToFour(), " 0:0>2@480-495/0 3:2>5@505-515/0 4:5>4@520-800/0 |")
      << "over 5 to the end at 13:20";
}

// 0 -> 1 -> 2 by train 1 at 8:00. From 1 a slow train reaches 3 at 11:00,
// and the line from 3 to the end 4 leaves at 9:00, 11:00 and 13:00, the
// first two on another day: the look after station 1 sees the journey to
// 4 at 13:30. From 2, taken up next, train 3 reaches 3 at 8:40, beats the
// slow arrival there and may not wait for 13:00 (the line leaves every two
// hours, so the slow arrival is not kept for it); train 5 reaches 5 at
// 8:35, 320 minutes' ride from the end, and would be left by the journey
// the look saw. The next round finds no journey by 13:30, and the pass
// runs again without looking: over 5 to the end at 14:00.
TEST_F(LookAheadWithinRoundsTest, APassRunsAgainWhereTheNextRoundFindsLessThanTheLookSaw) {
  w::TimetableModel m = LineTimetable(1, 1, 6, 100);
  m.calendars = {{.days = {static_cast<uint16_t>(w::DayNumberOf(2025, 6, 12))}}};
  auto trip = [](std::vector<w::Stop> stops, std::string number, int calendar = -1) {
    w::Train train = Trip(std::move(stops), std::move(number));
    train.calendar = calendar;
    return train;
  };
  m.trains = {
      trip({Dep(0, 480), {.station = 1, .arrival = 490, .departure = 491}, Arr(2, 495)}, "1"),
      trip({Dep(1, 510), Arr(3, 660)}, "2"),
      trip({Dep(2, 500), Arr(3, 520)}, "3"),
      trip({Dep(3, 540), Arr(4, 570)}, "41", 0),
      trip({Dep(3, 660), Arr(4, 690)}, "42", 0),
      trip({Dep(3, 780), Arr(4, 810)}, "43"),
      trip({Dep(2, 505), Arr(5, 515)}, "5"),
      trip({Dep(5, 520), Arr(4, 840)}, "6")};
  ASSERT_EQ(Load({dir_.Write("again.qo", m)}), 1);
  SetSearchDay(w::DayNumberOf(2025, 6, 11));
  ExpectTheSameAnswers(FromZeroToFour, "forward");
  EXPECT_EQ(FromZeroToFour(), " 0:0>2@480-495/0 6:2>5@505-515/0 7:5>4@520-840/0 |")
      << "over 5 to the end at 14:00";
}

}  // namespace
}  // namespace qo::test
