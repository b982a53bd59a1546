// A window after one that found nothing, and a late pass, are first
// looked at back from the ends (search_window_reach.h): where no departure
// of the window can reach an end, the pass is not run; nor the late pass
// of a window other than the last where it could find no journey of its
// window. That may change no answer: checked against the same pass or
// search without the look, on random networks and on the Plzeň feed as a
// user asks it.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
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

// No window looked at, or every window that may be.
struct Look {
  explicit Look(bool on) { TheSearch().LabelsBeforeWindowReach = on ? 0 : SIZE_MAX; }
  ~Look() { TheSearch().LabelsBeforeWindowReach = kLabelsBeforeWindowReach; }
};

class WindowReachTest : public RandomQueryTest {};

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
// slack, every one of the window. And some passes are not run.
TEST_F(WindowReachTest, TheLookChangesNoAnswerOfAPass) {
  RandomQueryDraw draw{.Seeds = 120, .SeedFactor = 4231, .Intervals = {60, 180, 360}};
  int64_t labelsWith = 0, labelsWithout = 0;
  ForEachRandomQuery(
      draw, [](w::TimetableModel&) {}, [] {},
      [&](w::TimetableModel const&, ReferenceRouter const&, RouterQuery const& q) {
        for (SearchDirection direction : {SearchDirection::Forward, SearchDirection::Backward})
          for (bool last : {true, false})
            for (EngineCall call : {EngineCall{.LateLabels = true, .LastWindow = last},
                                    EngineCall{.EmptyBefore = true, .LastWindow = last}}) {
              auto pass = [&](bool on, int64_t& labels) {
                Look look(on);
                TheSearch().Counters = {};
                ConnectionList const found = RunPass(q, call, direction);
                labels += TheSearch().Counters.Labels;
                return last ? Legs(found) : WindowLegs(found);
              };
              const std::string without = pass(false, labelsWithout);
              EXPECT_EQ(pass(true, labelsWith), without)
                  << (direction == SearchDirection::Forward ? "forward" : "backward")
                  << (call.LateLabels ? ", late labels" : ", after an empty window")
                  << (last ? ", last window" : "");
            }
      });
  EXPECT_LT(labelsWith, labelsWithout);
}

// Whole searches as the front runs them: windows of the default length
// and their retries, or one narrow window, which is the last and hands out
// what left after it; the automatic strategy on and off.
TEST_F(WindowReachTest, TheLookChangesNoAnswerOfASearch) {
  RandomQueryDraw draw{.Seeds = 80, .SeedFactor = 5303};
  ForEachRandomQuery(
      draw, [](w::TimetableModel&) {}, [] { ResetConnParms(TheSearch(), nullptr); },
      [&](w::TimetableModel const&, ReferenceRouter const&, RouterQuery const& q) {
        const int from[3] = {q.From, -1, 0}, to[3] = {q.To, -1, 0};
        for (bool byDeparture : {true, false})
          for (bool narrow : {false, true})
            for (int strategy : {0, 1}) {
              const ConnectionQuery query =
                  WholeSearch(q, byDeparture, {&from[0], &from[1], &from[2], nullptr, 1},
                              {&to[0], &to[1], &to[2], nullptr, 1}, narrow ? 60 : 360,
                              narrow ? 0 : 2, strategy);
              auto search = [&](bool on) {
                Look look(on);
                int count = 0;
                const int error = SearchConnections(TheSearch(), query, &count);
                return std::to_string(error) + ":" + Legs(TheSearch().Run.Found);
              };
              const std::string without = search(false);
              EXPECT_EQ(search(true), without)
                  << (byDeparture ? "by departure" : "by arrival")
                  << (narrow ? ", one window of 60 minutes" : "") << ", strategy " << strategy;
            }
      });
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

  // A search from one station to another at the kernel's default
  // settings on 11 March 2026, by departure: its error and its
  // connections' legs, and the labels it made. As the kernel decides
  // which windows to look at, or none.
  static std::string Answer(int from, int to, int minute, bool look, int64_t& labels) {
    TheSearch().LabelsBeforeWindowReach = look ? kLabelsBeforeWindowReach : SIZE_MAX;
    TheSearch().Counters = {};
    const KernelAnswer found =
        AskPlaces(from, to, static_cast<uint16_t>(QoDMYToDate(11, 3, 2026)), minute, true, -1);
    labels += TheSearch().Counters.Labels;
    std::string answer =
        std::to_string(found.error) + ":" + std::to_string(found.connections.size());
    for (std::vector<CONNLEG_REC> const& legs : found.connections)
      answer.append("|").append(reinterpret_cast<char const*>(legs.data()),
                                legs.size() * sizeof(CONNLEG_REC));
    return answer;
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
  const int from = StationOfStop(247), to = StationOfStop(789);
  ASSERT_GE(from, 0);
  ASSERT_GE(to, 0);
  int64_t labels[2] = {0, 0};
  const std::string without = Answer(from, to, 17 * 60 + 23, false, labels[0]);
  EXPECT_EQ(Answer(from, to, 17 * 60 + 23, true, labels[1]), without);
  EXPECT_NE(without.rfind("0:", 0), std::string::npos);
  EXPECT_LT(labels[1] * 3, labels[0] * 2) << labels[1] << " labels against " << labels[0];
}

}  // namespace
}  // namespace qo::test
