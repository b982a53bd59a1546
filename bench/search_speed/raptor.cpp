#include "search_speed/raptor.h"

#include <algorithm>
#include <climits>
#include <map>
#include <tuple>

namespace qo::bench {
namespace {

namespace w = qo::writer;

constexpr int32_t kNever = INT32_MAX;
// The runs of these days around the day searched.
constexpr int32_t kFirstDay = -1;
constexpr int32_t kLastDay = 2;
// The kernel's default walking limits (minutes): any walk, and one into a
// stop of city transport.
constexpr int32_t kLongestWalk = 60;
constexpr int32_t kLongestCityWalk = 10;

constexpr uint16_t kNoAlighting = 0x1000;
constexpr uint16_t kNoBoarding = 0x4000;

bool RunsOn(w::TimetableModel const& m, w::Train const& train, int32_t day) {
  if (day < m.first_day || day > m.last_day) return false;
  if (train.calendar < 0) return true;
  auto const& days = m.calendars[static_cast<size_t>(train.calendar)].days;
  return std::find(days.begin(), days.end(), day) != days.end();
}

// One run of a train: its stops and times in minutes from midnight of the
// day searched, with whether each stop boards and alights.
struct TripRun {
  std::vector<int32_t> stops;
  std::vector<int32_t> arrivals, departures;
  std::vector<uint8_t> boards, alights;
};

}  // namespace

struct RaptorNetwork {
  // Routes: the stops of route r from RouteStops[RouteFirst[r]] on, its
  // trips from TripFirst[r] on (by departure), their times per trip and
  // stop from TimeFirst[r] on ([trip * stops + stop]).
  std::vector<int32_t> RouteFirst, RouteCount, TripFirst, TripCount, TimeFirst;
  std::vector<int32_t> RouteStops;
  std::vector<uint8_t> RouteBoards, RouteAlights;
  std::vector<int32_t> Arrivals, Departures;
  // Per stop the routes through it and where (StopRoutes from StopFirst).
  std::vector<int32_t> StopFirst;
  std::vector<std::pair<int32_t, int32_t>> StopRoutes;
  // Per stop its footpaths (target, minutes) from WalkFirst on.
  std::vector<int32_t> WalkFirst;
  std::vector<std::pair<int32_t, int32_t>> Walks;
  std::vector<int32_t> ChangeTime;
  // Working state of one query, sized once.
  std::vector<int32_t> Label;  // [round * stops + stop]
  std::vector<int32_t> Best;
  std::vector<uint8_t> Marked, IsTarget, IsSource, Walked;
  std::vector<int32_t> MarkedList, NextMarked, Touched;
  std::vector<int32_t> QueueAt;  // per route the first place to scan, or -1
  std::vector<int32_t> Queued;
  int32_t Stops = 0;
  int Rounds = 0;

  void Build(std::vector<TripRun> runs, std::vector<std::vector<std::pair<int32_t, int32_t>>> walks,
             std::vector<int32_t> changeTime) {
    Stops = static_cast<int32_t>(changeTime.size());
    ChangeTime = std::move(changeTime);
    // A route: the same stops, the same minutes between them and the same
    // boarding and alighting: its trips never overtake one another.
    std::map<std::vector<int32_t>, std::vector<size_t>> routes;
    for (size_t i = 0; i < runs.size(); ++i) {
      TripRun const& r = runs[i];
      std::vector<int32_t> key = r.stops;
      for (size_t j = 0; j < r.stops.size(); ++j) {
        key.push_back(r.arrivals[j] - r.departures[0]);
        key.push_back(r.departures[j] - r.departures[0]);
        key.push_back(r.boards[j] * 2 + r.alights[j]);
      }
      routes[key].push_back(i);
    }
    for (auto& [key, trips] : routes) {
      std::sort(trips.begin(), trips.end(),
                [&](size_t a, size_t b) { return runs[a].departures[0] < runs[b].departures[0]; });
      TripRun const& first = runs[trips.front()];
      const auto n = static_cast<int32_t>(first.stops.size());
      RouteFirst.push_back(static_cast<int32_t>(RouteStops.size()));
      RouteCount.push_back(n);
      TripFirst.push_back(0);
      TripCount.push_back(static_cast<int32_t>(trips.size()));
      TimeFirst.push_back(static_cast<int32_t>(Arrivals.size()));
      RouteStops.insert(RouteStops.end(), first.stops.begin(), first.stops.end());
      RouteBoards.insert(RouteBoards.end(), first.boards.begin(), first.boards.end());
      RouteAlights.insert(RouteAlights.end(), first.alights.begin(), first.alights.end());
      for (size_t t : trips) {
        Arrivals.insert(Arrivals.end(), runs[t].arrivals.begin(), runs[t].arrivals.end());
        Departures.insert(Departures.end(), runs[t].departures.begin(), runs[t].departures.end());
      }
    }
    std::vector<std::vector<std::pair<int32_t, int32_t>>> at(static_cast<size_t>(Stops));
    for (size_t r = 0; r < RouteFirst.size(); ++r)
      for (int32_t i = 0; i < RouteCount[r]; ++i)
        at[static_cast<size_t>(RouteStops[static_cast<size_t>(RouteFirst[r] + i)])].push_back(
            {static_cast<int32_t>(r), i});
    for (auto const& list : at) {
      StopFirst.push_back(static_cast<int32_t>(StopRoutes.size()));
      StopRoutes.insert(StopRoutes.end(), list.begin(), list.end());
    }
    StopFirst.push_back(static_cast<int32_t>(StopRoutes.size()));
    for (auto const& list : walks) {
      WalkFirst.push_back(static_cast<int32_t>(Walks.size()));
      Walks.insert(Walks.end(), list.begin(), list.end());
    }
    WalkFirst.push_back(static_cast<int32_t>(Walks.size()));
    Best.assign(static_cast<size_t>(Stops), kNever);
    Marked.assign(static_cast<size_t>(Stops), 0);
    IsTarget.assign(static_cast<size_t>(Stops), 0);
    IsSource.assign(static_cast<size_t>(Stops), 0);
    Walked.assign(static_cast<size_t>(Stops), 0);
    QueueAt.assign(RouteFirst.size(), -1);
  }

  int32_t& LabelAt(int round, int32_t stop) {
    return Label[static_cast<size_t>(round) * static_cast<size_t>(Stops) +
                 static_cast<size_t>(stop)];
  }

  void Mark(int32_t stop) {
    if (!Marked[static_cast<size_t>(stop)]) {
      Marked[static_cast<size_t>(stop)] = 1;
      NextMarked.push_back(stop);
    }
  }

  // The earliest arrival at a target of journeys that leave a source at
  // `time` or later, kNever when none does.
  int32_t Route(std::vector<int32_t> const& sources, std::vector<int32_t> const& targets,
                int32_t time, int maxTrips, int32_t lastBoarding) {
    if (Rounds < maxTrips + 1 || Label.empty()) {
      Rounds = maxTrips + 1;
      Label.assign(static_cast<size_t>(Rounds) * static_cast<size_t>(Stops), kNever);
    }
    for (int32_t s : Touched) {
      Best[static_cast<size_t>(s)] = kNever;
      for (int k = 0; k < Rounds; ++k) LabelAt(k, s) = kNever;
    }
    Touched.clear();
    auto touch = [&](int32_t s) {
      if (Best[static_cast<size_t>(s)] == kNever) Touched.push_back(s);
    };
    for (int32_t t : targets) IsTarget[static_cast<size_t>(t)] = 1;
    NextMarked.clear();
    for (int32_t s : sources) {
      touch(s);
      IsSource[static_cast<size_t>(s)] = 1;
      LabelAt(0, s) = time;
      Best[static_cast<size_t>(s)] = time;
      Mark(s);
    }
    int32_t bestAtTarget = kNever;
    for (int k = 1; k <= maxTrips && !NextMarked.empty(); ++k) {
      MarkedList.swap(NextMarked);
      NextMarked.clear();
      Queued.clear();
      for (int32_t p : MarkedList) {
        Marked[static_cast<size_t>(p)] = 0;
        for (int32_t i = StopFirst[static_cast<size_t>(p)];
             i < StopFirst[static_cast<size_t>(p) + 1]; ++i) {
          auto const [route, place] = StopRoutes[static_cast<size_t>(i)];
          int32_t& q = QueueAt[static_cast<size_t>(route)];
          if (q < 0) Queued.push_back(route);
          if (q < 0 || place < q) q = place;
        }
      }
      // A round's labels start as the last round's.
      for (int32_t s : Touched) LabelAt(k, s) = LabelAt(k - 1, s);
      for (int32_t route : Queued) {
        const auto r = static_cast<size_t>(route);
        const int32_t from = QueueAt[r];
        QueueAt[r] = -1;
        const int32_t n = RouteCount[r];
        int32_t trip = -1;
        for (int32_t i = from; i < n; ++i) {
          const auto at = static_cast<size_t>(RouteFirst[r] + i);
          const int32_t p = RouteStops[at];
          if (trip >= 0 && RouteAlights[at]) {
            const int32_t a = Arrivals[static_cast<size_t>(TimeFirst[r] + trip * n + i)];
            if (a < std::min(Best[static_cast<size_t>(p)], bestAtTarget)) {
              touch(p);
              LabelAt(k, p) = a;
              Best[static_cast<size_t>(p)] = a;
              Walked[static_cast<size_t>(p)] = 0;
              if (IsTarget[static_cast<size_t>(p)])
                bestAtTarget = a;
              else
                Mark(p);
            }
          }
          const int32_t before = LabelAt(k - 1, p);
          if (!RouteBoards[at] || before == kNever || IsTarget[static_cast<size_t>(p)]) continue;
          const int32_t ready =
              before + (k == 1 && IsSource[static_cast<size_t>(p)] ? 0 : ChangeTime[p]);
          // The first trip that leaves at or after `ready`, if earlier than
          // the one ridden.
          int32_t lo = 0, hi = trip >= 0 ? trip : TripCount[r];
          while (lo < hi) {
            const int32_t mid = (lo + hi) / 2;
            if (Departures[static_cast<size_t>(TimeFirst[r] + mid * n + i)] < ready)
              lo = mid + 1;
            else
              hi = mid;
          }
          const bool fromSource = k == 1 && IsSource[static_cast<size_t>(p)];
          if (lo < (trip >= 0 ? trip : TripCount[r]) &&
              !(fromSource &&
                Departures[static_cast<size_t>(TimeFirst[r] + lo * n + i)] > lastBoarding))
            trip = lo;
        }
      }
      // Walks from the stops a ride reached this round, never after a walk
      // and never into an end.
      const size_t reached = NextMarked.size();
      for (size_t m = 0; m < reached; ++m) {
        const int32_t p = NextMarked[m];
        if (Walked[static_cast<size_t>(p)]) continue;
        for (int32_t i = WalkFirst[static_cast<size_t>(p)];
             i < WalkFirst[static_cast<size_t>(p) + 1]; ++i) {
          auto const [q, minutes] = Walks[static_cast<size_t>(i)];
          if (IsTarget[static_cast<size_t>(q)]) continue;
          const int32_t a = LabelAt(k, p) + minutes;
          if (a >= std::min(Best[static_cast<size_t>(q)], bestAtTarget)) continue;
          touch(q);
          LabelAt(k, q) = a;
          Best[static_cast<size_t>(q)] = a;
          Walked[static_cast<size_t>(q)] = 1;
          Mark(q);
        }
      }
    }
    for (int32_t s : MarkedList) Marked[static_cast<size_t>(s)] = 0;
    for (int32_t s : NextMarked) Marked[static_cast<size_t>(s)] = 0;
    for (int32_t t : targets) IsTarget[static_cast<size_t>(t)] = 0;
    for (int32_t s : sources) IsSource[static_cast<size_t>(s)] = 0;
    return bestAtTarget;
  }

  template <typename T>
  static size_t Size(std::vector<T> const& v) {
    return v.capacity() * sizeof(T);
  }
  size_t Bytes() const {
    return Size(RouteFirst) + Size(RouteCount) + Size(TripFirst) + Size(TripCount) +
           Size(TimeFirst) + Size(RouteStops) + Size(RouteBoards) + Size(RouteAlights) +
           Size(Arrivals) + Size(Departures) + Size(StopFirst) + Size(StopRoutes) +
           Size(WalkFirst) + Size(Walks) + Size(ChangeTime) + Size(Label) + Size(Best) +
           Size(Marked) + Size(IsTarget) + Size(IsSource) + Size(Walked) + Size(QueueAt);
  }
};

Raptor::Raptor(std::vector<w::TimetableModel> const& models, uint16_t searchDay)
    : forward_(std::make_unique<RaptorNetwork>()), backward_(std::make_unique<RaptorNetwork>()) {
  int32_t stops = 0;
  for (w::TimetableModel const& m : models) {
    bases_.push_back(stops);
    stops += static_cast<int32_t>(m.stations.size());
  }
  std::vector<int32_t> changeTime;
  std::vector<std::vector<std::pair<int32_t, int32_t>>> walks(static_cast<size_t>(stops)),
      walksBack(static_cast<size_t>(stops));
  auto walk = [&](int32_t a, int32_t b, int32_t minutes, bool intoCity) {
    if (minutes < 0 || minutes > (intoCity ? kLongestCityWalk : kLongestWalk) || a == b) return;
    walks[static_cast<size_t>(a)].push_back({b, minutes});
    walksBack[static_cast<size_t>(b)].push_back({a, minutes});
  };
  // Stations of other timetables by key, for links and merged stations.
  std::vector<std::map<int32_t, int32_t>> byKey(models.size());
  for (size_t t = 0; t < models.size(); ++t)
    for (size_t s = 0; s < models[t].stations.size(); ++s)
      byKey[t][models[t].stations[s].key] = bases_[t] + static_cast<int32_t>(s);
  std::vector<TripRun> runs;
  for (size_t t = 0; t < models.size(); ++t) {
    w::TimetableModel const& m = models[t];
    const bool own = std::any_of(m.stations.begin(), m.stations.end(),
                                 [](w::Station const& s) { return s.change_time >= 0; });
    for (w::Station const& s : m.stations)
      changeTime.push_back(own && s.change_time >= 0
                               ? s.change_time
                               : static_cast<int32_t>(m.search.min_change_time));
    const bool city = m.kind == 3;
    for (w::Transfer const& x : m.transfers)
      walk(bases_[t] + x.from, bases_[t] + x.to, x.minutes, city);
    // Links name stations of the timetables of one kind and area by key;
    // a station merged under another timetable's key is that station.
    for (w::LinkRecord const& record : m.links)
      for (size_t o = 0; o < models.size(); ++o) {
        if (o == t || models[o].kind != record.kind || models[o].area != record.area) continue;
        for (w::LinkEntry const& e : record.entries) {
          auto found = byKey[o].find(e.other_key);
          if (found == byKey[o].end()) continue;
          const int32_t a = bases_[t] + e.station, b = found->second;
          walk(a, b, e.value, models[o].kind == 3);
          walk(b, a, e.value, city);
        }
      }
    for (size_t s = 0; s < m.stations.size(); ++s) {
      if (m.merge_kind == 0 || m.stations[s].merge_key == 0) continue;
      for (size_t o = 0; o < models.size(); ++o) {
        if (o == t || models[o].kind != m.merge_kind) continue;
        auto found = byKey[o].find(m.stations[s].merge_key);
        if (found == byKey[o].end()) continue;
        walk(bases_[t] + static_cast<int32_t>(s), found->second, 0, false);
        walk(found->second, bases_[t] + static_cast<int32_t>(s), 0, false);
      }
    }
    for (w::Train const& train : m.trains) {
      for (int32_t k = kFirstDay; k <= kLastDay; ++k) {
        if (!RunsOn(m, train, searchDay + k)) continue;
        TripRun r;
        for (w::Stop const& s : train.stops) {
          r.stops.push_back(bases_[t] + s.station);
          r.arrivals.push_back(k * 1440 + (s.arrival != w::kNoTime ? s.arrival : s.departure));
          r.departures.push_back(k * 1440 + (s.departure != w::kNoTime ? s.departure : s.arrival));
          r.boards.push_back(!((s.flags & kNoBoarding) && !(s.flags & kNoAlighting)));
          r.alights.push_back(!((s.flags & kNoAlighting) && !(s.flags & kNoBoarding)));
        }
        runs.push_back(std::move(r));
      }
    }
  }
  // Backward: each run reversed in time and order, its boarding and
  // alighting swapped, the footpaths against their direction.
  std::vector<TripRun> reversed;
  reversed.reserve(runs.size());
  for (TripRun const& r : runs) {
    TripRun b;
    for (size_t j = r.stops.size(); j-- > 0;) {
      b.stops.push_back(r.stops[j]);
      b.arrivals.push_back(-r.departures[j]);
      b.departures.push_back(-r.arrivals[j]);
      b.boards.push_back(r.alights[j]);
      b.alights.push_back(r.boards[j]);
    }
    reversed.push_back(std::move(b));
  }
  forward_->Build(std::move(runs), std::move(walks), changeTime);
  backward_->Build(std::move(reversed), std::move(walksBack), std::move(changeTime));
}

Raptor::~Raptor() = default;

RaptorAnswer Raptor::Run(RaptorQuery const& q) {
  RaptorNetwork& n = q.byDeparture ? *forward_ : *backward_;
  std::vector<int32_t> sources, targets;
  for (RaptorStop const& s : q.byDeparture ? q.from : q.to)
    sources.push_back(bases_[static_cast<size_t>(s.timetable)] + s.station);
  for (RaptorStop const& s : q.byDeparture ? q.to : q.from)
    targets.push_back(bases_[static_cast<size_t>(s.timetable)] + s.station);
  const int32_t start = q.byDeparture ? q.time : -q.time;
  const int32_t best =
      n.Route(sources, targets, start, q.maxTrips, q.window > 0 ? start + q.window : kNever);
  if (best == kNever) return {};
  return {true, q.byDeparture ? best : -best};
}

size_t Raptor::Bytes() const { return forward_->Bytes() + backward_->Bytes(); }

}  // namespace qo::bench
