// The ride marks only spare the engine rides that journeys already on the
// train cover: on seeded random networks of many lines, a search with them
// and one without (the skip-bounds switch) find the same earliest arrival
// (by arrival the same latest departure).
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "kernel/search/engine_test_support.h"
#include "kernel/search/random_network.h"

namespace qo::test {
namespace {

// Lines over a few dozen stops, each run many times a day at irregular
// times, some on shared stop patterns, many calling at two stops within a
// minute, half of them coming back to a stop they passed, and walks
// between a few stops: the marks of busy trains get journeys of many
// origin departures and rounds.
w::TimetableModel BusyNetwork(uint32_t seed) {
  std::mt19937 rng(seed);
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  w::TimetableModel m;
  m.names = {"Busy " + std::to_string(seed)};
  const int stations = pick(12, 40);
  for (int s = 0; s < stations; ++s)
    m.stations.push_back(
        {.name = {"Stop " + std::to_string(s)}, .key = 100 * (s + 1), .type = 0x01});
  m.train_types = {{.abbreviation = {"Os"}, .description = {"Train"}}};
  m.search.min_change_time = static_cast<uint32_t>(pick(0, 4));
  m.search.max_change_time = static_cast<uint32_t>(pick(0, 1) ? 240 : pick(30, 120));
  for (int k = 0; k < stations / 4; ++k) {
    const auto a = static_cast<uint16_t>(pick(0, stations - 1));
    const auto b = static_cast<uint16_t>(pick(0, stations - 1));
    if (a == b) continue;
    const auto minutes = static_cast<int8_t>(pick(1, 8));
    m.transfers.push_back({.from = a, .to = b, .minutes = minutes});
    m.transfers.push_back({.from = b, .to = a, .minutes = minutes});
  }
  w::Calendar some;
  for (int d = -2; d <= 3; ++d)
    if (pick(0, 1)) some.days.push_back(static_cast<uint16_t>(kNetworkSearchDay + d));
  m.calendars = {some};
  std::vector<int> order(static_cast<size_t>(stations));
  std::iota(order.begin(), order.end(), 0);
  const int lines = pick(6, 14);
  for (int l = 0; l < lines; ++l) {
    std::shuffle(order.begin(), order.end(), rng);
    const int length = pick(3, std::min(stations, 12));
    std::vector<int> path(order.begin(), order.begin() + length);
    // Now and then a line comes back to a stop it passed.
    if (pick(0, 1) == 0 && length > 3)
      path.push_back(path[static_cast<size_t>(pick(0, length - 3))]);
    const int calls = static_cast<int>(path.size());
    std::vector<int> hops;
    for (int i = 1; i < calls; ++i) hops.push_back(pick(0, 2) == 0 ? pick(0, 1) : pick(1, 25));
    const int runs = pick(6, 30);
    for (int r = 0; r < runs; ++r) {
      const bool back = pick(0, 1) == 1;
      const bool exact = pick(0, 2) != 0;
      int time = pick(0, 1439);
      w::Train train;
      train.number = std::to_string(100 * l + r + 1);
      train.calendar = pick(0, 3) == 0 ? 0 : -1;
      for (int i = 0; i < calls; ++i) {
        const int at = back ? calls - 1 - i : i;
        w::Stop stop{.station = static_cast<uint16_t>(path[static_cast<size_t>(at)])};
        if (i > 0) {
          time += hops[static_cast<size_t>(back ? at : at - 1)] + (exact ? 0 : pick(0, 5));
          stop.arrival = time;
        }
        if (i + 1 < calls) {
          if (i > 0 && !exact && pick(0, 3) == 0) time += pick(1, 4);
          stop.departure = time;
        }
        train.stops.push_back(stop);
      }
      m.trains.push_back(train);
    }
  }
  return m;
}

class RideMarksPropertyTest : public EngineTest {};

// Besides the first seeds, those that once showed a journey lost: a mark
// covering a train that comes back where a journey got on (3331, 3741),
// and, in a late pass, a later walk's arrival overwritten by an earlier
// one of the same departure (1938).
std::vector<uint32_t> Seeds() {
  std::vector<uint32_t> seeds(300);
  std::iota(seeds.begin(), seeds.end(), 1u);
  for (uint32_t kept : {1938u, 3331u, 3741u}) seeds.push_back(kept);
  return seeds;
}

TEST_F(RideMarksPropertyTest, SkippingTheMarksChangesNoBestTime) {
  for (uint32_t seed : Seeds()) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    const w::TimetableModel model = BusyNetwork(seed);
    QoCloseData();
    ASSERT_EQ(Load({dir_.Write("busy.qo", model, {.share_stop_patterns = seed % 2 == 1})}), 1);
    SetSearchDay(kNetworkSearchDay);
    std::mt19937 rng(seed * 104729);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int stations = static_cast<int>(model.stations.size());
    for (int query = 0; query < 12; ++query) {
      RouterQuery q;
      q.From = static_cast<uint16_t>(pick(0, stations - 1));
      q.To = static_cast<uint16_t>((q.From + pick(1, stations - 1)) % stations);
      q.SearchDay = kNetworkSearchDay;
      q.WindowTime = pick(0, 1439);
      q.Interval = pick(0, 1) ? 360 : 60;
      q.MaxChanges = pick(1, 5);
      const bool backward = query % 2 == 1;
      SCOPED_TRACE("from " + std::to_string(q.From) + " to " + std::to_string(q.To) + " at " +
                   std::to_string(q.WindowTime) + " for " + std::to_string(q.Interval) +
                   " changes " + std::to_string(q.MaxChanges) +
                   (backward ? " by arrival" : " by departure"));
      auto best = [&](bool skip) {
        TheSearch().Settings.SkipBounds = skip;
        // Over the window and its slack: a journey of the slack that left
        // as late beats one of the window, whichever of them the pass met
        // first, and the window then drops it.
        const std::set<Journey> found = AllJourneys(backward ? RunBackward(q) : RunForward(q));
        TheSearch().Settings.SkipBounds = false;
        int32_t b = backward ? INT32_MIN : INT32_MAX;
        for (Journey const& j : found)
          b = backward ? std::max(b, j.Departure) : std::min(b, j.Arrival);
        return std::make_pair(b, found);
      };
      const auto marked = best(false);
      const auto skipped = best(true);
      EXPECT_EQ(marked.first, skipped.first)
          << "with marks:" << Describe(marked.second) << "\nwithout:" << Describe(skipped.second);
    }
  }
}

}  // namespace
}  // namespace qo::test
