#include "search/search_lower_bound.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "links/station_links.h"
#include "load/timetable_record.h"
#include "search/search_scratch.h"
#include "search/search_state.h"
#include "trains/train_stops.h"

namespace qo {
namespace {

using HopGraph = EngineScratch::HopGraph;

// A walk switched off keeps its minutes inverted.
int32_t WalkMinutes(int8_t stored) { return stored < 0 ? ~stored : stored; }

uint16_t HopMinutes(int32_t minutes) {
  return static_cast<uint16_t>(std::clamp<int32_t>(minutes, 0, UINT16_MAX));
}

// Per station its neighbours with the fewest minutes, gathered in small
// lists (a station has a few neighbours, met again by every train of its
// lines) and laid out flat, once each way.
void BuildHops(TimetableRecord& t, EngineScratch& scratch) {
  const int32_t n = static_cast<int32_t>(t.StationCount);
  std::vector<std::vector<std::pair<int32_t, int32_t>>> out(static_cast<size_t>(n));
  auto add = [&](int32_t from, int32_t to, int32_t minutes) {
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) return;
    for (auto& [target, fewest] : out[static_cast<size_t>(from)])
      if (target == to) {
        fewest = std::min(fewest, minutes);
        return;
      }
    out[static_cast<size_t>(from)].push_back({to, minutes});
  };
  for (uint32_t train = 0; train < t.TrainCount; ++train) {
    const StopList stops = DecodeTrainStops(t, train);
    for (int32_t j = 1; j < stops.count; ++j) {
      if (stops.Station(j) == stops.Station(j - 1)) continue;
      const int32_t minutes =
          GetStopDayStep(t, stops, j) * 1440 + stops.Minute(j) - stops.Minute(j - 1);
      add(stops.Station(j - 1), stops.Station(j), std::max(minutes, 0));
    }
  }
  // A walk counts both ways: a pass walks a link from its end backward.
  // Among barrier-free minutes a negative one means no such walk.
  for (int32_t s = 0; s < n; ++s)
    for (bool barrierFree : {false, true}) {
      const InternLinkRange links = InternLinks(t, static_cast<uint16_t>(s), barrierFree);
      for (int32_t i = 0; i < links.count; ++i) {
        if (barrierFree && links.Minutes(i) < 0) continue;
        const int32_t minutes = WalkMinutes(links.Minutes(i));
        add(s, links.Target(i), minutes);
        add(links.Target(i), s, minutes);
      }
    }
  auto layOut = [&](HopGraph& g, bool reversed) {
    g.Offsets.assign(static_cast<size_t>(n) + 1, 0);
    for (int32_t s = 0; s < n; ++s)
      for (auto const& [to, minutes] : out[static_cast<size_t>(s)])
        ++g.Offsets[static_cast<size_t>(reversed ? to : s) + 1];
    for (int32_t s = 0; s < n; ++s) g.Offsets[static_cast<size_t>(s) + 1] += g.Offsets[s];
    g.Targets.resize(static_cast<size_t>(g.Offsets.back()));
    g.Minutes.resize(g.Targets.size());
    std::vector<int32_t> at(g.Offsets.begin(), g.Offsets.end() - 1);
    for (int32_t s = 0; s < n; ++s)
      for (auto const& [to, minutes] : out[static_cast<size_t>(s)]) {
        const int32_t from = reversed ? to : s;
        const size_t place = static_cast<size_t>(at[static_cast<size_t>(from)]++);
        g.Targets[place] = reversed ? s : to;
        g.Minutes[place] = HopMinutes(minutes);
      }
  };
  layOut(scratch.HopsOut, false);
  layOut(scratch.HopsIn, true);
}

// Per place the fewest minutes to any seed plus the seed's own minutes,
// by buckets of one minute (minutes are small whole numbers), over the
// ways `next(place, reach)` offers from a place. Far beyond any journey a
// bound stays at the cap, still below the way.
template <typename Next>
void ShortestToSeeds(std::vector<int32_t>& buckets, std::vector<int32_t>& queued,
                     std::vector<std::pair<int32_t, int32_t>> const& seeds,
                     std::vector<int32_t>& minutes, Next&& next) {
  constexpr int32_t kCap = 1 << 16;
  buckets.clear();
  queued.clear();
  auto reach = [&](int32_t place, int32_t d) {
    d = std::min(d, kCap);
    int32_t& known = minutes[static_cast<size_t>(place)];
    if (d >= known) return;
    known = d;
    if (static_cast<size_t>(d) >= buckets.size()) buckets.resize(static_cast<size_t>(d) + 1, -1);
    queued.push_back(place);
    queued.push_back(buckets[static_cast<size_t>(d)]);
    buckets[static_cast<size_t>(d)] = static_cast<int32_t>(queued.size()) - 2;
  };
  for (auto const& [place, d] : seeds) reach(place, d);
  for (size_t d = 0; d < buckets.size(); ++d) {
    while (buckets[d] >= 0) {
      const int32_t at = buckets[d];
      const int32_t place = queued[static_cast<size_t>(at)];
      buckets[d] = queued[static_cast<size_t>(at) + 1];
      if (minutes[static_cast<size_t>(place)] != static_cast<int32_t>(d)) continue;
      next(place, [&](int32_t to, int32_t more) { reach(to, static_cast<int32_t>(d) + more); });
    }
  }
}

// Forward the way runs to the seeds: from them along the edges reversed.
HopGraph const& GraphToSeeds(EngineScratch const& scratch, bool backward) {
  return backward ? scratch.HopsOut : scratch.HopsIn;
}

template <typename F>
void ForEachHop(HopGraph const& g, int32_t station, F&& f) {
  for (int32_t i = g.Offsets[static_cast<size_t>(station)];
       i < g.Offsets[static_cast<size_t>(station) + 1]; ++i)
    f(g.Targets[static_cast<size_t>(i)], g.Minutes[static_cast<size_t>(i)]);
}

void ShortestToSeeds(EngineScratch& scratch, bool backward,
                     std::vector<std::pair<int32_t, int32_t>> const& seeds,
                     std::vector<int32_t>& minutes) {
  HopGraph const& g = GraphToSeeds(scratch, backward);
  ShortestToSeeds(scratch.HopBuckets, scratch.HopQueued, seeds, minutes,
                  [&](int32_t station, auto&& reach) { ForEachHop(g, station, reach); });
}

// The timetable's scratch, its graph built.
EngineScratch& ScratchWithHops(TimetableRecord& t) {
  EngineScratch& scratch = EngineScratchOf(t);
  if (scratch.HopsOut.Offsets.size() != static_cast<size_t>(t.StationCount) + 1)
    BuildHops(t, scratch);
  return scratch;
}

}  // namespace

std::vector<int32_t> const& EndLowerBounds(TimetableRecord& t, std::vector<int32_t> const& ends,
                                           bool backward) {
  const size_t n = t.StationCount;
  EngineScratch& scratch = ScratchWithHops(t);
  std::vector<int32_t>& minutes = scratch.ToEnd;
  if (scratch.ToEndStations == ends && scratch.ToEndBackward == backward && minutes.size() == n)
    return minutes;
  scratch.ToEndStations = ends;
  scratch.ToEndBackward = backward;
  minutes.assign(n, kEndUnreachable);
  std::vector<std::pair<int32_t, int32_t>>& seeds = scratch.HopSeeds;
  seeds.clear();
  for (int32_t end : ends)
    if (end >= 0 && static_cast<size_t>(end) < n) seeds.push_back({end, 0});
  ShortestToSeeds(scratch, backward, seeds, minutes);
  return minutes;
}

void ViaLowerBounds(TimetableRecord& t, std::vector<uint8_t> const& near, bool backward,
                    std::vector<int32_t> const& after, std::vector<int32_t>& minutes) {
  const size_t n = t.StationCount;
  EngineScratch& scratch = ScratchWithHops(t);
  minutes.assign(n, kEndUnreachable);
  std::vector<std::pair<int32_t, int32_t>>& seeds = scratch.HopSeeds;
  seeds.clear();
  // A via station from which the end cannot be reached leads nowhere.
  for (size_t s = 0; s < n && s < near.size(); ++s)
    if (near[s] && s < after.size() && after[s] < kEndUnreachable)
      seeds.push_back({static_cast<int32_t>(s), after[s]});
  ShortestToSeeds(scratch, backward, seeds, minutes);
}

namespace {

// The set's graph each way, as flat as a timetable's own: every
// timetable's graph at its places, and the ways between timetables both
// ways round. Made once for the same set (which also drops the bounds
// kept for it).
void BuildSetGraph(SetPlaces const& set, SetBounds& bounds) {
  const size_t places = set.Count();
  std::vector<std::vector<std::pair<int32_t, int32_t>>> between(places);
  for (auto const& [a, b] : set.Same) {
    between[static_cast<size_t>(a)].push_back({b, 0});
    between[static_cast<size_t>(b)].push_back({a, 0});
  }
  for (auto const& [from, to, minutes] : set.Links) {
    between[static_cast<size_t>(from)].push_back({to, minutes});
    between[static_cast<size_t>(to)].push_back({from, minutes});
  }
  size_t hops = 0;
  for (auto const& ways : between) hops += ways.size();
  for (TimetableRecord* t : set.Timetables) hops += ScratchWithHops(*t).HopsOut.Targets.size();
  for (bool in : {false, true}) {
    HopGraph& g = in ? bounds.HopsIn : bounds.HopsOut;
    // Made once for the set, to the size it takes: grown hop by hop, it
    // kept up to twice that.
    g.Offsets = {};
    g.Targets = {};
    g.Minutes = {};
    g.Offsets.reserve(places + 1);
    g.Targets.reserve(hops);
    g.Minutes.reserve(hops);
    g.Offsets.push_back(0);
    for (size_t i = 0; i < set.Timetables.size(); ++i) {
      EngineScratch const& own = ScratchWithHops(*set.Timetables[i]);
      HopGraph const& hops = in ? own.HopsIn : own.HopsOut;
      const int32_t base = set.Bases[i];
      for (int32_t station = 0; station < set.Bases[i + 1] - base; ++station) {
        ForEachHop(hops, station, [&](int32_t to, int32_t minutes) {
          g.Targets.push_back(base + to);
          g.Minutes.push_back(static_cast<uint16_t>(minutes));
        });
        for (auto const& [to, minutes] : between[static_cast<size_t>(base + station)]) {
          g.Targets.push_back(to);
          g.Minutes.push_back(HopMinutes(minutes));
        }
        g.Offsets.push_back(static_cast<int32_t>(g.Targets.size()));
      }
    }
  }
  bounds.GraphLayout = set.Layout;
  bounds.ToEndEnds.clear();
}

// Per place of the set the fewest minutes to bounds.Seeds, into `minutes`.
void SetShortestToSeeds(SetPlaces const& set, SetBounds& bounds, bool backward,
                        std::vector<int32_t>& minutes) {
  if (bounds.GraphLayout != set.Layout || bounds.HopsOut.Offsets.size() != minutes.size() + 1)
    BuildSetGraph(set, bounds);
  // Forward the way runs to the seeds: from them along the edges reversed.
  HopGraph const& g = backward ? bounds.HopsOut : bounds.HopsIn;
  ShortestToSeeds(bounds.Buckets, bounds.Queued, bounds.Seeds, minutes,
                  [&](int32_t place, auto&& reach) { ForEachHop(g, place, reach); });
}

}  // namespace

void FindSetEndLowerBounds(SetPlaces const& set, SetBounds& bounds,
                           std::vector<int32_t> const& ends, bool backward) {
  const size_t places = set.Count();
  // The windows of a search ask for the same ends again.
  if (bounds.GraphLayout == set.Layout && bounds.ToEnd.size() == places &&
      !bounds.ToEndEnds.empty() && bounds.ToEndEnds == ends && bounds.ToEndBackward == backward)
    return;
  bounds.ToEnd.assign(places, kEndUnreachable);
  bounds.Seeds.clear();
  for (int32_t end : ends)
    if (end >= 0 && static_cast<size_t>(end) < places) bounds.Seeds.push_back({end, 0});
  SetShortestToSeeds(set, bounds, backward, bounds.ToEnd);
  bounds.ToEndEnds = ends;
  bounds.ToEndBackward = backward;
}

void SetViaLowerBounds(SetPlaces const& set, SetBounds& bounds, std::vector<uint8_t> const& near,
                       bool backward, std::vector<int32_t> const& after,
                       std::vector<int32_t>& minutes) {
  const auto places = static_cast<int32_t>(set.Count());
  minutes.assign(static_cast<size_t>(places), kEndUnreachable);
  bounds.Seeds.clear();
  for (int32_t p = 0; p < places && static_cast<size_t>(p) < after.size(); ++p)
    if (static_cast<size_t>(p) < near.size() && near[static_cast<size_t>(p)] &&
        after[static_cast<size_t>(p)] < kEndUnreachable)
      bounds.Seeds.push_back({p, after[static_cast<size_t>(p)]});
  SetShortestToSeeds(set, bounds, backward, minutes);
}

}  // namespace qo
