#pragma once
// Seeded random networks, each loaded in turn, and a few random queries on
// each: the frame of the checks that hold the engines against the
// reference router.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "Qo.h"
#include "kernel/search/engine_test_support.h"
#include "kernel/search/random_network.h"
#include "search/next_connections.h"
#include "search/search_request.h"

namespace qo::test {

// How a check draws its queries. Each check keeps its own draw, so that it
// goes on asking the queries it was written against.
struct RandomQueryDraw {
  uint32_t Seeds = 150;
  uint32_t SeedFactor = 7919;
  std::vector<int> Intervals{60, 180, 360};
  // A direct query asks for no changes (otherwise its limit is drawn too).
  bool DirectWithoutChanges = false;
  bool PatternsOverADay = false;
};

// A whole search for the query as the front asks it, by departure or by
// arrival, between the places given (items, lists and timetables as the
// front passes them), under windows of `minutes` tried `retries` times
// more and the automatic strategy on or off.
inline ConnectionQuery WholeSearch(RouterQuery const& q, bool byDeparture, PlaceArrays from,
                                   PlaceArrays to, int minutes, int retries, int strategy) {
  ConnParms& parms = TheSearch().Settings.Parms;
  parms.WindowChanges = parms.WindowDirect = minutes;
  parms.RetriesChanges = parms.RetriesDirect = retries;
  parms.AutoStrategy = strategy;
  parms.MaxChanges = q.MaxChanges;
  ConnectionQuery query;
  query.From = from;
  query.To = to;
  query.Time = q.WindowTime;
  QoDateToDMY(q.SearchDay, &query.Day, &query.Month, &query.Year);
  query.ChangesAllowed = q.ChangesAllowed;
  query.ByDeparture = byDeparture;
  return query;
}

// Places of one or two stations of the network at each end of a query:
// the query's own and the next one, so that a journey may end at another
// station of the place than the first.
class TwoStationPlaces {
 public:
  TwoStationPlaces(RouterQuery const& q, int stations)
      : from_{q.From, (q.From + 1) % stations}, to_{q.To, (q.To + 1) % stations} {}
  PlaceArrays From(int count) const { return {from_, kLists, kTimetables, nullptr, count}; }
  PlaceArrays To(int count) const { return {to_, kLists, kTimetables, nullptr, count}; }

 private:
  static constexpr int kLists[2] = {-1, -1}, kTimetables[2] = {0, 0};
  int from_[2], to_[2];
};

// What the whole search hands out on `day`, and, where it found some, its
// next connections on the side the search goes (later by departure):
// error and legs of each, as one text to compare.
inline std::string SearchAndNext(ConnectionQuery const& query, uint16_t day) {
  SearchContext& context = TheSearch();
  // Later connections move the days searched.
  SetSearchDay(day);
  int count = 0, first = 0;
  const int error = SearchConnections(context, query, &count);
  std::string text = std::to_string(error) + ":" + Legs(context.Run.Found);
  // A search that found nothing leaves the last handle as it was.
  if (error != 0) return text;
  const int next = SearchNextConnections(context, !query.ByDeparture, &first, &count);
  return text + " next " + std::to_string(next) + ":" + Legs(context.Run.Found);
}

class RandomQueryTest : public EngineTest {
 protected:
  // For each network: prepare(model) before it is written and loaded,
  // settle() once it is loaded, then f(model, router, query) for each of
  // four queries.
  template <typename Prepare, typename Settle, typename F>
  void ForEachRandomQuery(RandomQueryDraw const& draw, Prepare&& prepare, Settle&& settle, F&& f) {
    for (uint32_t seed = 1; seed <= draw.Seeds; ++seed) {
      SCOPED_TRACE("seed " + std::to_string(seed));
      writer::TimetableModel model = RandomNetwork(seed);
      prepare(model);
      QoCloseData();
      // Every other network stores equal trains as shared stop patterns.
      writer::WriteOptions options{
          .share_stop_patterns = seed % 2 == 1,
          .share_patterns_over_a_day = draw.PatternsOverADay && seed % 4 == 1};
      ASSERT_EQ(Load({dir_.Write("n.qo", model, options)}), 1);
      SetSearchDay(kNetworkSearchDay);
      settle();
      ReferenceRouter router(model, kNetworkSearchDay);
      std::mt19937 rng(seed * draw.SeedFactor);
      auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
      const int stations = static_cast<int>(model.stations.size());
      const int intervals = static_cast<int>(draw.Intervals.size());
      for (int query = 0; query < 4; ++query) {
        RouterQuery q;
        q.From = static_cast<uint16_t>(pick(0, stations - 1));
        q.To = static_cast<uint16_t>((q.From + pick(1, stations - 1)) % stations);
        q.SearchDay = kNetworkSearchDay;
        q.WindowTime = pick(0, 1439);
        q.Interval = draw.Intervals[static_cast<size_t>(pick(0, intervals - 1))];
        q.ChangesAllowed = pick(0, 4) != 0;
        q.MaxChanges = draw.DirectWithoutChanges && !q.ChangesAllowed ? 0 : pick(0, 4);
        SCOPED_TRACE("from " + std::to_string(q.From) + " to " + std::to_string(q.To) + " at " +
                     std::to_string(q.WindowTime) + " for " + std::to_string(q.Interval) +
                     (q.ChangesAllowed ? " changes " + std::to_string(q.MaxChanges) : " direct"));
        f(model, router, q);
      }
    }
  }

  // Whole searches and their next connections under windows of 60 minutes
  // tried once or twice more (most of them end in a window other than the
  // last), by departure and by arrival, one or two stations at each end,
  // the automatic strategy off and on: the same answers with `flag` off
  // and on, the labels of each added to labels[off/on].
  void ExpectNarrowWindowsAlike(RandomQueryDraw const& draw, bool& flag, int64_t (&labels)[2]) {
    ForEachRandomQuery(
        draw, [](w::TimetableModel&) {}, [] { ResetConnParms(TheSearch(), nullptr); },
        [&](w::TimetableModel const& model, ReferenceRouter const&, RouterQuery const& q) {
          // A journey of the slack may end at another station of the place
          // than the window's.
          const TwoStationPlaces places(q, static_cast<int>(model.stations.size()));
          for (bool byDeparture : {true, false})
            for (int ends : {1, 2})
              for (int retries : {1, 2})
                for (int strategy : {0, 1}) {
                  const ConnectionQuery query = WholeSearch(q, byDeparture, places.From(ends),
                                                            places.To(ends), 60, retries, strategy);
                  const auto [off, on] = OffAndOn(flag, &SearchCounters::Labels, labels, [&] {
                    return SearchAndNext(query, q.SearchDay);
                  });
                  EXPECT_EQ(off, on) << (byDeparture ? "by departure" : "by arrival") << ", "
                                     << ends << " stations at each end, " << retries
                                     << " windows more, strategy " << strategy;
                }
        });
  }
};

}  // namespace qo::test
