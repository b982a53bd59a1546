// A window whose first pass finds none of its own journeys is searched
// again with late labels. Outside the search's last window that late pass
// counts only where it finds a journey that leaves within the window, and
// a late label keeps its journey's departure: where only journeys of the
// slack (those that leave after the window) were beaten where a late label
// could have kept them, the late pass is not run, and the pass is not run
// again without the slack's bounds either (EnginePass::NoteLateMayHelp,
// SlackKept). That may change no answer: whole searches with and without,
// and their next connections.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kernel/search/random_query_test.h"
#include "search/search_request.h"

namespace qo::test {
namespace {

constexpr uint16_t kDay = w::DayNumberOf(2025, 6, 11);

using LatePassOfWindowTest = RandomQueryTest;

// From 0 at 8:00 to 3, windows of 60 minutes and one more. Two trains
// leave 0 in the first window's slack: the 9:05 reaches 1 at 9:50, the
// 9:10 at 9:30 and beats it there. From 1 a line leaves at 9:40 and 13:40
// for 2 (so the later run is no seldom one for the 9:10), and from 2 a
// train leaves for 3 at 14:10 only, which the 9:10 cannot wait for. The
// first window's late pass could only find the 9:05's journey, which
// leaves after it: it is not run. The second window's own first pass
// beats the 9:05 the same way, and its late pass finds it. A train to 5,
// where nothing goes on, leaves 0 within the first window, so that the
// window is searched at all.
TEST_F(LatePassOfWindowTest, ABeatenJourneyOfTheSlackAsksForNoLatePass) {
  w::TimetableModel m = LineTimetable(1, 1, 7, 100);
  m.trains = {Trip({Dep(0, 545), Arr(1, 590)}, "1"), Trip({Dep(0, 550), Arr(1, 570)}, "2"),
              Trip({Dep(1, 580), Arr(2, 595)}, "3"), Trip({Dep(1, 820), Arr(2, 835)}, "4"),
              Trip({Dep(2, 850), Arr(3, 860)}, "5"), Trip({Dep(0, 510), Arr(5, 530)}, "6")};
  ASSERT_EQ(Load({dir_.Write("late.qo", m)}), 1);
  // No look back from the end: the late passes run wherever they are
  // asked for.
  TheSearch().LabelsBeforeWindowReach = SIZE_MAX;
  const int from[1] = {0}, to[1] = {3}, lists[1] = {-1}, timetables[1] = {0};
  const RouterQuery q{.From = 0, .To = 3, .SearchDay = kDay, .WindowTime = 480, .MaxChanges = 2};
  const ConnectionQuery query = WholeSearch(q, true, {from, lists, timetables, nullptr, 1},
                                            {to, lists, timetables, nullptr, 1}, 60, 1, 0);
  int64_t labels[2] = {0, 0};
  const auto [without, with] = OffAndOn(TheSearch().LateForSlackToo, &SearchCounters::Labels,
                                        labels, [&] { return SearchAndNext(query, kDay); });
  EXPECT_EQ(without, with);
  EXPECT_NE(without.find("@545-"), std::string::npos) << without;
  EXPECT_NE(without.find("@850-860"), std::string::npos) << without;
  EXPECT_LT(labels[0], labels[1]);
}

TEST_F(LatePassOfWindowTest, TheSlacksBeatenJourneysAskingForNoLatePassChangesNoAnswer) {
  int64_t labels[2] = {0, 0};
  ExpectNarrowWindowsAlike({.Seeds = 100, .SeedFactor = 3917}, TheSearch().LateForSlackToo, labels);
  EXPECT_LT(labels[0], labels[1]);
}

}  // namespace
}  // namespace qo::test
