#include "search_speed/raptor.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <set>
#include <string>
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
// A walk up to this long follows a ride at once; a longer one takes a
// round of its own, as a change does.
constexpr int32_t kShortWalk = 5;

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

// A footpath: a walk inside a timetable, after which the change takes the
// station's change time, or a link between timetables, which brings its
// own minutes.
struct Walk {
  int32_t To = 0;
  int32_t Minutes = 0;
  bool Change = true;
};

// How a label came: by a ride boarded at `from` at `time`, a walk begun
// there then (a long one a round later), or at the same station of another
// timetable.
struct Step {
  enum Kind : uint8_t { kNone, kRide, kWalk, kLongWalk, kSame } kind = kNone;
  int32_t from = -1;
  int32_t time = 0;
};

// A leg of a journey found (on the network's scale of time).
struct Leg {
  Step::Kind kind;
  int32_t from, departure, to, arrival;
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
  // Per stop its footpaths from WalkFirst on.
  std::vector<int32_t> WalkFirst;
  std::vector<Walk> Walks;
  // Per stop the same station of other timetables (SameFirst on), and
  // whether a change there from a train takes no change time.
  std::vector<int32_t> SameFirst;
  std::vector<std::pair<int32_t, uint8_t>> Same;
  std::vector<int32_t> ChangeTime, LongestWait;
  // Working state of one query, sized once: per round and stop the
  // arrival and the earliest departure a change there allows.
  std::vector<int32_t> Label, Ready;  // [round * stops + stop]
  // Per stop the earliest arrival, and the earliest by a ride (from which
  // a walk may still go on when a walk came earlier).
  std::vector<int32_t> Best, RideBest;
  std::vector<uint8_t> Marked, IsTarget, IsSource, Walked, RideMarked;
  std::vector<int32_t> MarkedList, NextMarked, Touched, RideReached;
  // The stops a ride reached last round and the arrival there, for the
  // long walks of this round.
  std::vector<std::pair<int32_t, int32_t>> WalkLater, WalkNow;
  // How each label came, [round * stops + stop]: of the best one, and of
  // the best by a ride.
  std::vector<Step> Came, RideCame;
  // The journey to the last target reached, from there back to its start.
  std::vector<Leg> Journey;
  bool WaitsTooLong = false;
  std::vector<int32_t> QueueAt;  // per route the first place to scan, or -1
  std::vector<int32_t> Queued;
  int32_t Stops = 0;
  int Rounds = 0;

  void Build(std::vector<TripRun> runs, std::vector<std::vector<Walk>> const& walks,
             std::vector<std::vector<std::pair<int32_t, uint8_t>>> const& same,
             std::vector<int32_t> changeTime, std::vector<int32_t> longestWait) {
    Stops = static_cast<int32_t>(changeTime.size());
    ChangeTime = std::move(changeTime);
    LongestWait = std::move(longestWait);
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
    for (auto const& list : same) {
      SameFirst.push_back(static_cast<int32_t>(Same.size()));
      Same.insert(Same.end(), list.begin(), list.end());
    }
    SameFirst.push_back(static_cast<int32_t>(Same.size()));
    Best.assign(static_cast<size_t>(Stops), kNever);
    RideBest.assign(static_cast<size_t>(Stops), kNever);
    RideMarked.assign(static_cast<size_t>(Stops), 0);
    Marked.assign(static_cast<size_t>(Stops), 0);
    IsTarget.assign(static_cast<size_t>(Stops), 0);
    IsSource.assign(static_cast<size_t>(Stops), 0);
    Walked.assign(static_cast<size_t>(Stops), 0);
    QueueAt.assign(RouteFirst.size(), -1);
  }

  size_t Index(int round, int32_t stop) const {
    return static_cast<size_t>(round) * static_cast<size_t>(Stops) + static_cast<size_t>(stop);
  }
  int32_t& LabelAt(int round, int32_t stop) { return Label[Index(round, stop)]; }
  int32_t& ReadyAt(int round, int32_t stop) { return Ready[Index(round, stop)]; }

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
      Ready.assign(Label.size(), kNever);
      Came.assign(Label.size(), Step{});
      RideCame.assign(Label.size(), Step{});
    }
    // Where a stop has no label its earliest departure and how it came
    // are never read: only the labels are cleared.
    for (int32_t s : Touched) {
      Best[static_cast<size_t>(s)] = RideBest[static_cast<size_t>(s)] = kNever;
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
      LabelAt(0, s) = ReadyAt(0, s) = time;
      Came[Index(0, s)] = Step{};
      // Being there at the start beats any ride back there.
      Best[static_cast<size_t>(s)] = RideBest[static_cast<size_t>(s)] = time;
      Mark(s);
    }
    int32_t bestAtTarget = kNever;
    WalkLater.clear();
    for (int k = 1; k <= maxTrips && !(NextMarked.empty() && WalkLater.empty()); ++k) {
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
      for (int32_t s : Touched) {
        LabelAt(k, s) = LabelAt(k - 1, s);
        ReadyAt(k, s) = ReadyAt(k - 1, s);
        Came[Index(k, s)] = Came[Index(k - 1, s)];
      }
      for (int32_t route : Queued) {
        const auto r = static_cast<size_t>(route);
        const int32_t from = QueueAt[r];
        QueueAt[r] = -1;
        const int32_t n = RouteCount[r];
        int32_t trip = -1;
        Step boarded{Step::kRide, -1, 0};
        for (int32_t i = from; i < n; ++i) {
          const auto at = static_cast<size_t>(RouteFirst[r] + i);
          const int32_t p = RouteStops[at];
          if (trip >= 0 && RouteAlights[at]) {
            const int32_t a = Arrivals[static_cast<size_t>(TimeFirst[r] + trip * n + i)];
            if (a < std::min(RideBest[static_cast<size_t>(p)], bestAtTarget)) {
              touch(p);
              RideBest[static_cast<size_t>(p)] = a;
              RideCame[Index(k, p)] = boarded;
              if (!RideMarked[static_cast<size_t>(p)]) {
                RideMarked[static_cast<size_t>(p)] = 1;
                RideReached.push_back(p);
              }
              if (a < Best[static_cast<size_t>(p)]) {
                LabelAt(k, p) = a;
                ReadyAt(k, p) = a + ChangeTime[static_cast<size_t>(p)];
                Best[static_cast<size_t>(p)] = a;
                Walked[static_cast<size_t>(p)] = 0;
                Came[Index(k, p)] = boarded;
                if (IsTarget[static_cast<size_t>(p)])
                  bestAtTarget = a;
                else
                  Mark(p);
              }
            }
          }
          if (!RouteBoards[at] || LabelAt(k - 1, p) == kNever || IsTarget[static_cast<size_t>(p)])
            continue;
          const int32_t ready = ReadyAt(k - 1, p);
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
          // A journey leaves its start within the window (whatever the
          // round: a start's label is never bettered).
          if (lo < (trip >= 0 ? trip : TripCount[r]) &&
              !(IsSource[static_cast<size_t>(p)] &&
                Departures[static_cast<size_t>(TimeFirst[r] + lo * n + i)] > lastBoarding)) {
            trip = lo;
            boarded = {Step::kRide, p, Departures[static_cast<size_t>(TimeFirst[r] + lo * n + i)]};
          }
        }
      }
      // Walks from the stops a ride reached (at the ride's arrival, even
      // when a walk came earlier), never after a walk and never into an
      // end: the short ones this round, the long ones a round later.
      WalkNow.swap(WalkLater);
      WalkLater.clear();
      for (int32_t p : RideReached) {
        RideMarked[static_cast<size_t>(p)] = 0;
        if (IsTarget[static_cast<size_t>(p)]) continue;
        WalkLater.push_back({p, RideBest[static_cast<size_t>(p)]});
      }
      RideReached.clear();
      auto walk = [&](std::pair<int32_t, int32_t> const& reached, bool later) {
        auto const [p, from] = reached;
        for (int32_t i = WalkFirst[static_cast<size_t>(p)];
             i < WalkFirst[static_cast<size_t>(p) + 1]; ++i) {
          Walk const& w = Walks[static_cast<size_t>(i)];
          const int32_t q = w.To;
          if ((w.Minutes > kShortWalk) != later || IsTarget[static_cast<size_t>(q)]) continue;
          const int32_t a = from + w.Minutes;
          if (a >= std::min(Best[static_cast<size_t>(q)], bestAtTarget)) continue;
          touch(q);
          LabelAt(k, q) = a;
          ReadyAt(k, q) = a + (w.Change ? ChangeTime[static_cast<size_t>(q)] : 0);
          Best[static_cast<size_t>(q)] = a;
          Walked[static_cast<size_t>(q)] = 1;
          Came[Index(k, q)] = {later ? Step::kLongWalk : Step::kWalk, p, from};
          Mark(q);
        }
      };
      for (auto const& reached : WalkNow) walk(reached, true);
      for (auto const& reached : WalkLater) walk(reached, false);
      // The same station of another timetable is reached with the station
      // by ride or walk: its trains leave from there, but a journey neither
      // ends nor walks on there. Off a train the change takes that
      // timetable's time unless the two records are one stop; after a walk
      // or link none.
      const size_t walked = NextMarked.size();
      for (size_t m = 0; m < walked; ++m) {
        const int32_t p = NextMarked[m];
        const int32_t a = LabelAt(k, p);
        for (int32_t i = SameFirst[static_cast<size_t>(p)];
             i < SameFirst[static_cast<size_t>(p) + 1]; ++i) {
          auto const [q, oneStop] = Same[static_cast<size_t>(i)];
          if (IsTarget[static_cast<size_t>(q)]) continue;
          if (a >= std::min(Best[static_cast<size_t>(q)], bestAtTarget)) continue;
          touch(q);
          LabelAt(k, q) = a;
          ReadyAt(k, q) =
              a +
              (Walked[static_cast<size_t>(p)] || oneStop ? 0 : ChangeTime[static_cast<size_t>(q)]);
          Best[static_cast<size_t>(q)] = a;
          Walked[static_cast<size_t>(q)] = 1;
          Came[Index(k, q)] = {Step::kSame, p, a};
          Mark(q);
        }
      }
    }
    Trace(targets, bestAtTarget);
    for (int32_t s : MarkedList) Marked[static_cast<size_t>(s)] = 0;
    for (int32_t s : NextMarked) Marked[static_cast<size_t>(s)] = 0;
    for (int32_t t : targets) IsTarget[static_cast<size_t>(t)] = 0;
    for (int32_t s : sources) IsSource[static_cast<size_t>(s)] = 0;
    return bestAtTarget;
  }

  // The journey found, and whether it waits for a change longer than the
  // kernel lets it (which this search leaves out: an earlier arrival
  // always beats a later one here).
  void Trace(std::vector<int32_t> const& targets, int32_t best) {
    Journey.clear();
    WaitsTooLong = false;
    if (best == kNever) return;
    for (int32_t target : targets)
      for (int k = 1; k < Rounds; ++k) {
        if (LabelAt(k, target) != best) continue;
        // A walk goes on from a ride's arrival.
        bool fromRide = false;
        for (int32_t at = target, time = best; k > 0;) {
          Step const& step = (fromRide ? RideCame : Came)[Index(k, at)];
          if (step.kind == Step::kNone) break;
          if (step.kind == Step::kRide || step.kind == Step::kLongWalk) --k;
          Journey.push_back({step.kind, step.from, step.time, at, time});
          at = step.from;
          time = step.kind == Step::kRide ? LabelAt(k, at) : step.time;
          if (step.kind == Step::kRide && !IsSource[static_cast<size_t>(at)] &&
              step.time > time + LongestWait[static_cast<size_t>(at)])
            WaitsTooLong = true;
          fromRide = step.kind == Step::kWalk || step.kind == Step::kLongWalk;
        }
        return;
      }
  }

  template <typename T>
  static size_t Size(std::vector<T> const& v) {
    return v.capacity() * sizeof(T);
  }
  size_t Bytes() const {
    return Size(RouteFirst) + Size(RouteCount) + Size(TripFirst) + Size(TripCount) +
           Size(TimeFirst) + Size(RouteStops) + Size(RouteBoards) + Size(RouteAlights) +
           Size(Arrivals) + Size(Departures) + Size(StopFirst) + Size(StopRoutes) +
           Size(WalkFirst) + Size(Walks) + Size(SameFirst) + Size(Same) + Size(ChangeTime) +
           Size(LongestWait) + Size(Label) + Size(Ready) + Size(Best) + Size(RideBest) +
           Size(Marked) + Size(IsTarget) + Size(IsSource) + Size(Walked) + Size(RideMarked) +
           Size(Came) + Size(RideCame) + Size(QueueAt);
  }
};

Raptor::Raptor(std::vector<w::TimetableModel> const& models, uint16_t searchDay)
    : forward_(std::make_unique<RaptorNetwork>()), backward_(std::make_unique<RaptorNetwork>()) {
  int32_t stops = 0;
  for (w::TimetableModel const& m : models) {
    bases_.push_back(stops);
    stops += static_cast<int32_t>(m.stations.size());
  }
  std::vector<int32_t> changeTime, longestWait;
  std::vector<size_t> timetableOf;
  for (size_t t = 0; t < models.size(); ++t) {
    w::TimetableModel const& m = models[t];
    // The file holds the stations' own change times (none given as 0)
    // when any is given, else the timetable's.
    const bool own = std::any_of(m.stations.begin(), m.stations.end(),
                                 [](w::Station const& s) { return s.change_time >= 0; });
    for (w::Station const& s : m.stations) {
      changeTime.push_back(own ? std::max<int32_t>(0, s.change_time)
                               : static_cast<int32_t>(m.search.min_change_time));
      longestWait.push_back(static_cast<int32_t>(m.search.max_change_time));
      timetableOf.push_back(t);
    }
  }
  // Stations of other timetables by key, for links.
  std::vector<std::map<int32_t, int32_t>> byKey(models.size());
  for (size_t t = 0; t < models.size(); ++t)
    for (size_t s = 0; s < models[t].stations.size(); ++s)
      byKey[t][models[t].stations[s].key] = bases_[t] + static_cast<int32_t>(s);
  struct Footpath {
    int32_t from, to, minutes;
    bool link;
  };
  std::vector<Footpath> footpaths;
  std::set<std::pair<int32_t, int32_t>> linked;
  for (size_t t = 0; t < models.size(); ++t) {
    w::TimetableModel const& m = models[t];
    for (w::Transfer const& x : m.transfers)
      footpaths.push_back({bases_[t] + x.from, bases_[t] + x.to, x.minutes, false});
    // Links name stations of the timetables of one kind and area by key,
    // and lead both ways.
    for (w::LinkRecord const& record : m.links)
      for (size_t o = 0; o < models.size(); ++o) {
        if (o == t || models[o].kind != record.kind || models[o].area != record.area) continue;
        for (w::LinkEntry const& e : record.entries) {
          auto found = byKey[o].find(e.other_key);
          if (found == byKey[o].end()) continue;
          const int32_t a = bases_[t] + e.station, b = found->second;
          footpaths.push_back({a, b, e.value, true});
          footpaths.push_back({b, a, e.value, true});
          linked.insert({a, b});
          linked.insert({b, a});
        }
      }
  }
  // The same station of several timetables: stations of one key among the
  // timetables of one kind and area, where a timetable with a merge kind
  // counts by its merge kind, area and keys, and a rail timetable without
  // one as a bus timetable. A rail station and a bus stop are two stops
  // of a place (a change between them takes the change time); two records
  // merged under their own kind are one stop.
  std::map<std::tuple<int, int, int32_t>, std::vector<int32_t>> rings;
  auto foldedRail = [&](size_t t) { return models[t].merge_kind == 0 && models[t].kind == 1; };
  for (size_t t = 0; t < models.size(); ++t) {
    w::TimetableModel const& m = models[t];
    const int kind = m.merge_kind ? m.merge_kind : m.kind == 1 ? 2 : m.kind;
    const int area = m.merge_kind ? m.merge_area : m.area;
    for (size_t s = 0; s < m.stations.size(); ++s) {
      const int32_t key = m.merge_kind ? m.stations[s].merge_key : m.stations[s].key;
      if (key == 0) continue;
      std::vector<int32_t>& ring = rings[{kind, area, key}];
      if (ring.empty() || timetableOf[static_cast<size_t>(ring.back())] != t)
        ring.push_back(bases_[t] + static_cast<int32_t>(s));
    }
  }
  std::vector<std::vector<std::pair<int32_t, uint8_t>>> same(static_cast<size_t>(stops));
  sameStation_.assign(static_cast<size_t>(stops), {});
  std::vector<uint8_t> intoCity(static_cast<size_t>(stops), 0);
  for (int32_t s = 0; s < stops; ++s)
    intoCity[static_cast<size_t>(s)] = models[timetableOf[static_cast<size_t>(s)]].kind == 3;
  for (auto const& [identity, ring] : rings)
    for (int32_t a : ring)
      for (int32_t b : ring) {
        if (a == b) continue;
        sameStation_[static_cast<size_t>(a)].push_back(b);
        // A station walks into a city stop when it is one in any timetable.
        if (models[timetableOf[static_cast<size_t>(b)]].kind == 3)
          intoCity[static_cast<size_t>(a)] = 1;
        // A link of its own leads there instead.
        if (linked.count({a, b})) continue;
        const size_t ta = timetableOf[static_cast<size_t>(a)],
                     tb = timetableOf[static_cast<size_t>(b)];
        same[static_cast<size_t>(a)].push_back({b, foldedRail(ta) == foldedRail(tb) ? 1 : 0});
      }
  std::vector<std::vector<Walk>> walks(static_cast<size_t>(stops)),
      walksBack(static_cast<size_t>(stops));
  for (Footpath const& f : footpaths) {
    if (f.minutes < 0 || f.from == f.to ||
        f.minutes > (intoCity[static_cast<size_t>(f.to)] ? kLongestCityWalk : kLongestWalk))
      continue;
    walks[static_cast<size_t>(f.from)].push_back({f.to, f.minutes, !f.link});
    walksBack[static_cast<size_t>(f.to)].push_back({f.from, f.minutes, !f.link});
  }
  std::vector<TripRun> runs;
  for (size_t t = 0; t < models.size(); ++t) {
    w::TimetableModel const& m = models[t];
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
  forward_->Build(std::move(runs), walks, same, changeTime, longestWait);
  backward_->Build(std::move(reversed), walksBack, same, std::move(changeTime),
                   std::move(longestWait));
}

Raptor::~Raptor() = default;

RaptorAnswer Raptor::Run(RaptorQuery const& q) {
  RaptorNetwork& n = q.byDeparture ? *forward_ : *backward_;
  // A station asked for is also the same station of the other timetables.
  auto stops = [&](std::vector<RaptorStop> const& asked) {
    std::vector<int32_t> out;
    for (RaptorStop const& s : asked) {
      const int32_t stop = bases_[static_cast<size_t>(s.timetable)] + s.station;
      out.push_back(stop);
      for (int32_t other : sameStation_[static_cast<size_t>(stop)])
        if (std::find(out.begin(), out.end(), other) == out.end()) out.push_back(other);
    }
    return out;
  };
  const std::vector<int32_t> sources = stops(q.byDeparture ? q.from : q.to);
  const std::vector<int32_t> targets = stops(q.byDeparture ? q.to : q.from);
  const int32_t start = q.byDeparture ? q.time : -q.time;
  const int32_t best =
      n.Route(sources, targets, start, q.maxTrips, q.window > 0 ? start + q.window : kNever);
  if (best != kNever && std::getenv("QO_RAPTOR_SHOW")) Show(n, q.byDeparture);
  if (best == kNever) return {};
  return {true, q.byDeparture ? best : -best, n.WaitsTooLong};
}

// The journey found, leg by leg from the start (timetable:station@minute),
// as the benchmark prints the kernel's.
void Raptor::Show(RaptorNetwork const& n, bool byDeparture) const {
  auto name = [&](int32_t stop, int32_t time) {
    size_t t = 0;
    while (t + 1 < bases_.size() && bases_[t + 1] <= stop) ++t;
    return std::to_string(t) + ":" + std::to_string(stop - bases_[t]) + "@" +
           std::to_string(byDeparture ? time : -time);
  };
  std::string line = "  raptor:";
  for (size_t i = 0; i < n.Journey.size(); ++i) {
    // By departure the legs were traced from the end; backward they run
    // from the start, each against the journey.
    Leg const& leg = byDeparture ? n.Journey[n.Journey.size() - 1 - i] : n.Journey[i];
    const std::string from = name(leg.from, leg.departure), to = name(leg.to, leg.arrival);
    line += std::string(" [") +
            (leg.kind == Step::kRide                                  ? "ride "
             : leg.kind == Step::kWalk || leg.kind == Step::kLongWalk ? "walk "
                                                                      : "same ") +
            (byDeparture ? from : to) + " -> " + (byDeparture ? to : from) + "]";
  }
  std::printf("%s%s\n", line.c_str(), n.WaitsTooLong ? " (waits too long)" : "");
}

size_t Raptor::Bytes() const {
  size_t bytes = forward_->Bytes() + backward_->Bytes();
  for (auto const& list : sameStation_) bytes += list.capacity() * sizeof(int32_t);
  return bytes;
}

}  // namespace qo::bench
