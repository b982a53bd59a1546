// A pass answers for the departures of its window and boards within the
// slack after it as well: a journey of the slack only beats journeys of
// the window, or is handed out where it arrives earlier than all of them
// (in the last window: where the window has none). Once the window has a
// journey, the slack's labels that can no longer arrive by its latest are
// left (EnginePass::SlackBound), and so are those that reach an end only
// in a later round and cannot arrive by what the next round finds for the
// window's last departure (SlackByLater). That may change no answer: whole
// searches with and without the bounds, on random networks, by departure
// and by arrival, from one station or two at each end, and the next
// connections after them.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Qo.h"
#include "api/search_instance.h"
#include "kernel/search/random_query_test.h"
#include "search/search_lower_bound.h"
#include "search/search_request.h"

namespace qo::test {
namespace {

constexpr uint16_t kDay = w::DayNumberOf(2025, 6, 11);

class SlackBoundTest : public RandomQueryTest {
 protected:
  // Stations 0-6 with 2 minutes' change; the window 8:00-9:00 from 0, its
  // slack to 9:30, to station 3 (and 4).
  ConnectionList Pass(std::vector<w::Train> trains, StationSet to, bool lastWindow) {
    w::TimetableModel m = LineTimetable(1, 1, 7, 100);
    m.trains = std::move(trains);
    EXPECT_EQ(Load({dir_.Write("slack.qo", m)}), 1);
    SetSearchDay(kDay);
    TimetableRecord* t = TheLoaded().Set[0];
    for (SearchStation& end : to) end.timetable = t;
    return RunSearch({.From = {{.timetable = t, .station = 0}},
                      .To = to,
                      .Time = 480,
                      .WindowLength = 60,
                      .MaxChanges = 3},
                     {.LastWindow = lastWindow}, SearchDirection::Forward)
        .Found;
  }
};

// The window's journey rides to station 4 and arrives at 10:10; one of the
// slack arrives at the first end, 3, at 9:40. The bound is the later of
// the two: a journey of the slack that arrives at 4 at 9:55 is found, and
// arrives earlier than every journey of the window.
TEST_F(SlackBoundTest, AJourneyToAnotherEndIsBoundByTheWindowsLatest) {
  const ConnectionList found =
      Pass({Trip({Dep(0, 490), Arr(4, 610)}, "1"), Trip({Dep(0, 545), Arr(3, 580)}, "2"),
            Trip({Dep(0, 560), Arr(5, 565)}, "3"), Trip({Dep(5, 570), Arr(6, 575)}, "4"),
            Trip({Dep(6, 580), Arr(4, 595)}, "5")},
           {{.station = 3}, {.station = 4}}, false);
  EXPECT_EQ(Describe(AllJourneys(found)), " 490-610/1 545-580/1 560-595/3");
}

// In the last window the journey of the window (8:50-9:40) is beaten in
// its round by one of the slack (9:05-9:35): the window has none of its
// own left, so every journey of the slack is handed out, the later one at
// 9:20-9:55 too, which the bound would have left.
TEST_F(SlackBoundTest, TheLastWindowKeepsEveryJourneyOfItsSlack) {
  const ConnectionList found =
      Pass({Trip({Dep(0, 530), Arr(1, 540)}, "1"), Trip({Dep(1, 545), Arr(3, 580)}, "2"),
            Trip({Dep(0, 545), Arr(2, 555)}, "3"), Trip({Dep(2, 560), Arr(3, 575)}, "4"),
            Trip({Dep(0, 560), Arr(5, 565)}, "5"), Trip({Dep(5, 570), Arr(6, 575)}, "6"),
            Trip({Dep(6, 580), Arr(3, 595)}, "7")},
           {{.station = 3}}, true);
  EXPECT_EQ(Describe(AllJourneys(found)), " 545-575/2 560-595/3");
}

// Looking after every station: from station 1 the look sees a journey of
// the slack (8:45, three trains) reach 3 at 10:00, before the window has
// any, and bounds the slack's labels that reach an end in a later round by
// it. The one of the slack at 9:22 is left at station 5 (9:35, two hours
// from 3). But the window's only journey (8:50-13:20, found later in the
// round) arrives after both: the pass runs again without the bound, and
// the 9:22 journey, earlier than every one of the window, is handed out.
// The progress shows one pass, whose steps never go back nor past their
// number.
TEST_F(SlackBoundTest, APassRunsAgainWhereTheWindowsJourneysArriveAfterTheSlacksBound) {
  TheSearch().LabelsBetweenLooksAhead = 0;
  TheSearch().LabelsBeforeLowerBounds = 0;
  SearchProgress const& progress = TheSearch().Control.Progress;
  const int32_t passesBefore = progress.Passes;
  const ConnectionList found =
      Pass({Trip({Dep(0, 530), Arr(6, 535)}, "1"), Trip({Dep(6, 540), Arr(3, 800)}, "2"),
            Trip({Dep(0, 545), Arr(1, 548)}, "3"), Trip({Dep(1, 551), Arr(2, 555)}, "4"),
            Trip({Dep(2, 560), Arr(3, 600)}, "5"), Trip({Dep(0, 562), Arr(4, 565)}, "6"),
            Trip({Dep(4, 568), Arr(5, 575)}, "7"), Trip({Dep(5, 580), Arr(3, 700)}, "8")},
           {{.station = 3}}, false);
  EXPECT_EQ(Describe(AllJourneys(found)), " 530-800/2 545-600/3 562-700/3");
  EXPECT_EQ(progress.Passes - passesBefore, 1);
  EXPECT_EQ(progress.StepsDone, progress.StepsTotal);
}

TEST_F(SlackBoundTest, LeavingTheSlacksHopelessLabelsChangesNoAnswer) {
  RandomQueryDraw draw{.Seeds = 100, .SeedFactor = 6151};
  // The labels with the default looks: a look after every station makes a
  // pass run again now and then.
  int64_t labels[2] = {0, 0};
  int64_t looking[2] = {0, 0};
  ForEachRandomQuery(
      draw, [](w::TimetableModel&) {}, [] { ResetConnParms(TheSearch(), nullptr); },
      [&](w::TimetableModel const& model, ReferenceRouter const&, RouterQuery const& q) {
        const TwoStationPlaces places(q, static_cast<int>(model.stations.size()));
        for (bool byDeparture : {true, false})
          for (int ends : {1, 2})
            for (bool narrow : {false, true})
              for (int strategy : {0, 1})
                for (size_t looks : {kLabelsBetweenLooksAhead, size_t{0}}) {
                  // With a look after every station, what a round saw the next
                  // one find bounds the slack's later rounds too.
                  TheSearch().LabelsBetweenLooksAhead = looks;
                  // A narrow window is tried once more: the last window alone
                  // hands out its slack where it has nothing of its own.
                  const ConnectionQuery query =
                      WholeSearch(q, byDeparture, places.From(ends), places.To(ends),
                                  narrow ? 60 : 360, narrow ? 1 : 2, strategy);
                  auto search = [&] { return SearchAndNext(query, q.SearchDay); };
                  const auto [without, with] =
                      OffAndOn(TheSearch().SlackBounds, &SearchCounters::Labels,
                               looks == 0 ? looking : labels, search);
                  EXPECT_EQ(with, without)
                      << (byDeparture ? "by departure" : "by arrival") << ", " << ends
                      << " stations at each end" << (narrow ? ", windows of 60 minutes" : "")
                      << ", strategy " << strategy
                      << (looks == 0 ? ", looking ahead within rounds" : "");
                }
      });
  EXPECT_LT(labels[1], labels[0]);
}

}  // namespace
}  // namespace qo::test
