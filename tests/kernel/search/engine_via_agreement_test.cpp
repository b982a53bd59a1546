// The forward engine over a via station against the reference router on
// seeded random networks: the searches without one never show whether the
// journeys past the via station, kept beside those not yet past it, all
// come through.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <string>
#include <utility>

#include "kernel/search/random_query_test.h"

namespace qo::test {
namespace {

// Lengths of a few sizes on every arc between neighbouring stops:
// counting kilometres, one train reached by two ways arrives twice at the
// same minute, and the shorter way takes the longer one's place in its
// chain.
void MeasureLines(w::TimetableModel& m) {
  std::set<std::pair<uint16_t, uint16_t>> arcs;
  auto length = [](uint16_t a, uint16_t b) {
    return 100 * (1 + (std::min(a, b) * 7 + std::max(a, b) * 13) % 9);
  };
  for (w::Train& train : m.trains) {
    int32_t distance = 0;
    for (size_t i = 0; i < train.stops.size(); ++i) {
      if (i > 0) {
        const uint16_t a = train.stops[i - 1].station, b = train.stops[i].station;
        distance += length(a, b);
        arcs.insert({a, b});
        arcs.insert({b, a});
      }
      train.stops[i].distance = distance;
    }
  }
  for (auto const& [a, b] : arcs) m.arcs.push_back({a, b, length(a, b)});
}

// Whether the train of the leg calls at the station after it was boarded,
// up to where it is left (a line calls at a station once).
bool LegPasses(w::TimetableModel const& m, ConnectionLeg const& leg, uint16_t station) {
  const int32_t train = leg.Train.value();
  if (train < 0 || static_cast<size_t>(train) >= m.trains.size()) return false;
  auto const& stops = m.trains[static_cast<size_t>(train)].stops;
  auto at = [&](int32_t s) {
    return std::find_if(stops.begin(), stops.end(),
                        [&](w::Stop const& stop) { return stop.station == s; }) -
           stops.begin();
  };
  const auto board = at(leg.FromStation.value()), leave = at(leg.ToStation.value());
  const auto via = at(station);
  return board < via && via <= leave && leave < static_cast<ptrdiff_t>(stops.size());
}

class EngineViaAgreementTest : public RandomQueryTest {};

// Every journey the router finds over the via station has one the engine
// hands out that leaves no earlier and arrives no later (counting
// kilometres the engine keeps more), and every journey the engine hands
// out passes the via station.
TEST_F(EngineViaAgreementTest, ViaSearchesFindWhatTheRouterFinds) {
  RandomQueryDraw draw{.Seeds = 200, .SeedFactor = 6007, .Intervals = {60, 180, 360, 1440}};
  uint32_t network = 0;
  auto prepare = [&](w::TimetableModel& m) {
    if (++network % 4 != 0) MeasureLines(m);
  };
  std::mt19937 rng(17);
  int answers = 0;
  ForEachRandomQuery(
      draw, prepare, [] {},
      [&](w::TimetableModel const& model, ReferenceRouter const& router, RouterQuery query) {
        const int stations = static_cast<int>(model.stations.size());
        do {
          query.Via = std::uniform_int_distribution<int>(0, stations - 1)(rng);
        } while (query.Via == query.From || query.Via == query.To);
        SCOPED_TRACE("via " + std::to_string(query.Via));
        ConnectionList const found =
            PassOverVia(query, static_cast<uint16_t>(query.Via), SearchDirection::Forward);
        std::set<Journey> const engine = Journeys(found);
        std::set<Journey> const reference = router.Journeys(query);
        answers += static_cast<int>(reference.size());
        for (Journey const& r : reference)
          EXPECT_TRUE(std::any_of(engine.begin(), engine.end(),
                                  [&](Journey const& e) {
                                    return e.Departure >= r.Departure && e.Arrival <= r.Arrival;
                                  }))
              << "lost " << r.Departure << "-" << r.Arrival << "/" << r.Trips
              << "\nengine:" << Describe(engine) << "\nrouter:" << Describe(reference);
        for (Connection const& c : found)
          EXPECT_TRUE(std::any_of(c.begin(), c.end(),
                                  [&](ConnectionLeg const& leg) {
                                    return LegPasses(model, leg, static_cast<uint16_t>(query.Via));
                                  }))
              << "not over the via station:" << Legs({c});
      });
  // Random networks are small: most via queries have answers.
  EXPECT_GT(answers, 100);
}

}  // namespace
}  // namespace qo::test
