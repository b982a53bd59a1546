// A window other than the search's last from whose origins no train
// leaves within the window itself, only within its slack, keeps nothing it
// would find, and is not searched (EnginePass::DepartsWithinWindow). That
// may change no answer: whole searches with and without, and their next
// connections.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "kernel/search/random_query_test.h"
#include "search/search_request.h"

namespace qo::test {
namespace {

constexpr uint16_t kDay = w::DayNumberOf(2025, 6, 11);

using WindowWithoutDepartureTest = RandomQueryTest;

// From 0 to 3 over 1 and 2, one journey a day: it leaves 0 at 9:10 and
// arrives at 3 at 10:20. Windows of 60 minutes whose first has the journey
// in its slack only (by departure from 8:00, by arrival up to 11:30): one
// window more finds it in its own; the last window hands it out from its
// slack. The first window is searched only where the switch asks for it,
// and its labels are all the switch adds.
TEST_F(WindowWithoutDepartureTest, AWindowWithItsSlacksDeparturesAloneIsNotSearched) {
  w::TimetableModel m = LineTimetable(1, 1, 7, 100);
  m.trains = {Trip({Dep(0, 550), Arr(1, 570)}, "1"), Trip({Dep(1, 580), Arr(2, 595)}, "2"),
              Trip({Dep(2, 610), Arr(3, 620)}, "3")};
  ASSERT_EQ(Load({dir_.Write("slack.qo", m)}), 1);
  const int from[1] = {0}, to[1] = {3}, lists[1] = {-1}, timetables[1] = {0};
  struct Case {
    bool ByDeparture;
    int Retries;
    bool Skipped;
  };
  for (Case c :
       {Case{true, 1, true}, Case{false, 1, true}, Case{true, 0, false}, Case{false, 0, false}}) {
    SCOPED_TRACE(std::string(c.ByDeparture ? "by departure" : "by arrival") + ", " +
                 std::to_string(c.Retries) + " windows more");
    const RouterQuery q{.From = 0,
                        .To = 3,
                        .SearchDay = kDay,
                        .WindowTime = c.ByDeparture ? 480 : 690,
                        .MaxChanges = 2};
    const ConnectionQuery query =
        WholeSearch(q, c.ByDeparture, {from, lists, timetables, nullptr, 1},
                    {to, lists, timetables, nullptr, 1}, 60, c.Retries, 0);
    int64_t labels[2] = {0, 0};
    const auto [skipping, searching] =
        OffAndOn(TheSearch().WindowsWithoutDeparture, &SearchCounters::Labels, labels,
                 [&] { return SearchAndNext(query, kDay); });
    EXPECT_EQ(skipping, searching);
    EXPECT_NE(skipping.find("@550-570"), std::string::npos) << skipping;
    EXPECT_NE(skipping.find("@610-620"), std::string::npos) << skipping;
    if (c.Skipped)
      EXPECT_LT(labels[0], labels[1]);
    else
      EXPECT_EQ(labels[0], labels[1]);
  }
}

TEST_F(WindowWithoutDepartureTest, WindowsWithoutDepartureLeftUnsearchedChangeNoAnswer) {
  int64_t labels[2] = {0, 0};
  ExpectNarrowWindowsAlike({.Seeds = 100, .SeedFactor = 6271}, TheSearch().WindowsWithoutDeparture,
                           labels);
  EXPECT_LT(labels[0], labels[1]);
}

}  // namespace
}  // namespace qo::test
