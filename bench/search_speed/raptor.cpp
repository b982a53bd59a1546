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
constexpr int32_t kDay = 1440;
// The kernel's default walking limits (minutes): any walk, and one into a
// stop of city transport.
constexpr int32_t kLongestWalk = 60;
constexpr int32_t kLongestCityWalk = 10;
// A journey ends within this many minutes of the start of the day searched
// (by arrival: begins within them of the end of the day after): the
// kernel keeps its times in 16 bits, so it finds no later one.
constexpr int32_t kReach = 0x7FFE;
// A walk up to this long follows a ride at once; a longer one takes a
// round of its own, as a change does.
constexpr int32_t kShortWalk = 5;

constexpr uint16_t kNoAlighting = 0x1000;
constexpr uint16_t kNoBoarding = 0x4000;

int32_t FloorDiv(int32_t a, int32_t b) { return a / b - (a % b != 0 && (a < 0) != (b < 0)); }

// A trip as stored once: its stops and times in minutes from midnight of
// the day of its run (mirrored, by arrival), whether each stop boards and
// alights, and the days it runs on (from the network's first day).
struct TripPattern {
  std::vector<int32_t> stops;
  std::vector<int32_t> arrivals, departures;
  std::vector<uint8_t> boards, alights;
  std::vector<int32_t> days;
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

// A run of a route's trip: its day, its place in the day's list of the
// route's trips, and when it leaves the stop asked about.
struct Run {
  int32_t day = 0;
  uint32_t at = 0;
  int32_t departure = kNever;
};

}  // namespace

struct RaptorNetwork {
  // Routes: the stops of route r from RouteStops[RouteFirst[r]] on, its
  // trips' times per trip and stop from TimeFirst[r] on ([trip * stops +
  // stop], minutes of the run's day), and per day which of its trips run:
  // a list of RunTrips from ListFirst, in the order the trips leave, one
  // for the days that run the same (the route's from RouteLists[r] on).
  // Each stop of a route has the earliest and the latest minute its trips
  // leave there.
  std::vector<int32_t> RouteFirst, RouteCount, TimeFirst;
  std::vector<int32_t> RouteStops;
  std::vector<uint8_t> RouteBoards, RouteAlights;
  std::vector<int32_t> Arrivals, Departures;
  std::vector<int32_t> EarliestLeave, LatestLeave;
  std::vector<uint32_t> RouteLists, ListFirst;
  std::vector<int32_t> RunTrips;
  // Per route and day (DayRuns[r * Days + day]) its list of that day and
  // the first day from it on that it runs at all (Days when none), so that
  // the days it does not run cost nothing: one word, read at once where a
  // route is searched for a run.
  struct DayRun {
    uint16_t List = 0;
    uint16_t Next = 0;
  };
  std::vector<DayRun> DayRuns;
  int32_t Days = 0;
  // Per stop the routes that may be boarded there, and where (StopRoutes
  // from StopFirst).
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
  std::vector<int32_t> Departures_;  // of the sources within a window
  int32_t Stops = 0;
  int Rounds = 0;

  void Build(std::vector<TripPattern> trips, int32_t days,
             std::vector<std::vector<Walk>> const& walks,
             std::vector<std::vector<std::pair<int32_t, uint8_t>>> const& same,
             std::vector<int32_t> changeTime, std::vector<int32_t> longestWait) {
    Stops = static_cast<int32_t>(changeTime.size());
    Days = days;
    ChangeTime = std::move(changeTime);
    LongestWait = std::move(longestWait);
    // Trips with the same stops and the same boarding and alighting, in
    // the order they leave; each joins the first route of those where it
    // overtakes no trip, so that a route's trips keep their order at
    // every stop.
    std::map<std::vector<int32_t>, std::vector<size_t>> sameStops;
    for (size_t i = 0; i < trips.size(); ++i) {
      TripPattern const& t = trips[i];
      std::vector<int32_t> key = t.stops;
      for (size_t j = 0; j < t.stops.size(); ++j) key.push_back(t.boards[j] * 2 + t.alights[j]);
      sameStops[key].push_back(i);
    }
    std::vector<std::vector<size_t>> routes;
    for (auto& [key, list] : sameStops) {
      std::sort(list.begin(), list.end(), [&](size_t a, size_t b) {
        return std::tie(trips[a].departures[0], trips[a].arrivals.back()) <
               std::tie(trips[b].departures[0], trips[b].arrivals.back());
      });
      const size_t first = routes.size();
      for (size_t i : list) {
        auto keepsOrder = [&](size_t last) {
          TripPattern const &a = trips[last], &b = trips[i];
          for (size_t j = 0; j < a.stops.size(); ++j)
            if (a.arrivals[j] > b.arrivals[j] || a.departures[j] > b.departures[j]) return false;
          return true;
        };
        size_t r = first;
        while (r < routes.size() && !keepsOrder(routes[r].back())) ++r;
        if (r == routes.size()) routes.emplace_back();
        routes[r].push_back(i);
      }
    }
    for (std::vector<size_t> const& route : routes) {
      TripPattern const& first = trips[route.front()];
      const auto n = static_cast<int32_t>(first.stops.size());
      RouteFirst.push_back(static_cast<int32_t>(RouteStops.size()));
      RouteCount.push_back(n);
      TimeFirst.push_back(static_cast<int32_t>(Arrivals.size()));
      RouteStops.insert(RouteStops.end(), first.stops.begin(), first.stops.end());
      RouteBoards.insert(RouteBoards.end(), first.boards.begin(), first.boards.end());
      RouteAlights.insert(RouteAlights.end(), first.alights.begin(), first.alights.end());
      for (int32_t j = 0; j < n; ++j) {
        int32_t earliest = kNever, latest = -kNever;
        for (size_t t : route) {
          earliest = std::min(earliest, trips[t].departures[static_cast<size_t>(j)]);
          latest = std::max(latest, trips[t].departures[static_cast<size_t>(j)]);
        }
        EarliestLeave.push_back(earliest);
        LatestLeave.push_back(latest);
      }
      for (size_t t : route) {
        Arrivals.insert(Arrivals.end(), trips[t].arrivals.begin(), trips[t].arrivals.end());
        Departures.insert(Departures.end(), trips[t].departures.begin(), trips[t].departures.end());
      }
      // The trips of each day, one list for the days that run the same.
      std::vector<std::vector<int32_t>> byDay(static_cast<size_t>(days));
      for (size_t k = 0; k < route.size(); ++k)
        for (int32_t d : trips[route[k]].days)
          byDay[static_cast<size_t>(d)].push_back(static_cast<int32_t>(k));
      std::map<std::vector<int32_t>, uint16_t> lists;
      RouteLists.push_back(static_cast<uint32_t>(ListFirst.size()));
      const size_t dayRuns = DayRuns.size();
      for (std::vector<int32_t> const& list : byDay) {
        auto [at, added] =
            lists.emplace(list, static_cast<uint16_t>(ListFirst.size() - RouteLists.back()));
        if (added) {
          ListFirst.push_back(static_cast<uint32_t>(RunTrips.size()));
          RunTrips.insert(RunTrips.end(), list.begin(), list.end());
        }
        DayRuns.push_back({at->second, 0});
      }
      for (int32_t d = days, next = days; d-- > 0;) {
        if (!byDay[static_cast<size_t>(d)].empty()) next = d;
        DayRuns[dayRuns + static_cast<size_t>(d)].Next = static_cast<uint16_t>(next);
      }
    }
    ListFirst.push_back(static_cast<uint32_t>(RunTrips.size()));
    // Where a route may be boarded: not at its last stop.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> at(static_cast<size_t>(Stops));
    for (size_t r = 0; r < RouteFirst.size(); ++r)
      for (int32_t i = 0; i + 1 < RouteCount[r]; ++i)
        if (RouteBoards[static_cast<size_t>(RouteFirst[r] + i)])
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

  // The minutes at which a run that boards at a source leaves it, from
  // `first` to `last`, rising and each once.
  std::vector<int32_t> const& DeparturesWithin(std::vector<int32_t> const& sources, int32_t first,
                                               int32_t last) {
    std::vector<int32_t>& times = Departures_;
    times.clear();
    for (int32_t p : sources) {
      for (int32_t i = StopFirst[static_cast<size_t>(p)]; i < StopFirst[static_cast<size_t>(p) + 1];
           ++i) {
        auto const [route, place] = StopRoutes[static_cast<size_t>(i)];
        const auto r = static_cast<size_t>(route);
        const auto at = static_cast<size_t>(RouteFirst[r] + place);
        const int32_t n = RouteCount[r];
        int32_t const* const leave = Departures.data() + TimeFirst[r] + place;
        for (int32_t day = std::max(0, -FloorDiv(LatestLeave[at] - first, kDay));
             day < Days && day * kDay + EarliestLeave[at] <= last; ++day) {
          const uint32_t list = ListOf(r, day);
          for (uint32_t k = ListFirst[list]; k < ListFirst[list + 1]; ++k) {
            const int32_t t = leave[RunTrips[k] * n] + day * kDay;
            if (t > last) break;
            if (t >= first) times.push_back(t);
          }
        }
      }
    }
    std::sort(times.begin(), times.end());
    times.erase(std::unique(times.begin(), times.end()), times.end());
    return times;
  }

  // The list of route r's trips that run on the day.
  uint32_t ListOf(size_t r, int32_t day) const {
    return RouteLists[r] + DayRuns[r * static_cast<size_t>(Days) + static_cast<size_t>(day)].List;
  }

  // The first run of route r that leaves its stop `place` at `ready` or
  // later and before `before`. A run of day d leaves there at d * 1440 +
  // its trip's minute, so only the days whose trips may leave between the
  // two are looked at: one or two, a few for trips that run for days.
  bool FirstRun(size_t r, int32_t place, int32_t ready, int32_t before, Run& found) const {
    const auto at = static_cast<size_t>(RouteFirst[r] + place);
    const int32_t earliest = EarliestLeave[at];
    const int32_t n = RouteCount[r];
    int32_t const* const leave = Departures.data() + TimeFirst[r] + place;
    DayRun const* const runs = DayRuns.data() + r * static_cast<size_t>(Days);
    bool any = false;
    for (int32_t day = std::max(0, -FloorDiv(LatestLeave[at] - ready, kDay)); day < Days; ++day) {
      day = runs[day].Next;
      if (day >= Days || day * kDay + earliest >= before) break;
      const uint32_t list = RouteLists[r] + runs[day].List;
      int32_t const* lo = RunTrips.data() + ListFirst[list];
      int32_t const* const end = RunTrips.data() + ListFirst[list + 1];
      const int32_t minute = ready - day * kDay;
      // The first trip of the day that leaves at `minute` or later.
      for (ptrdiff_t count = end - lo; count > 0;) {
        const ptrdiff_t half = count / 2;
        if (leave[lo[half] * n] < minute) {
          lo += half + 1;
          count -= half + 1;
        } else {
          count = half;
        }
      }
      if (lo == end) continue;
      const int32_t departure = leave[*lo * n] + day * kDay;
      if (departure >= before) continue;
      found = {day, static_cast<uint32_t>(lo - RunTrips.data()), departure};
      before = departure;
      any = true;
    }
    return any;
  }

  // The earliest arrival at a target of journeys that leave a source at
  // `time` or later and arrive before `tooLate`, kNever when none does.
  int32_t Route(std::vector<int32_t> const& sources, std::vector<int32_t> const& targets,
                int32_t time, int maxTrips, int32_t lastBoarding, int32_t tooLate) {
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
    int32_t bestAtTarget = tooLate;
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
      // A round's labels start as the last round's. In the last round
      // only an end's labels are read again (its own, set when a ride gets
      // there), so only arrivals at an end are kept.
      const bool last = k == maxTrips;
      if (!last) {
        for (int32_t s : Touched) {
          LabelAt(k, s) = LabelAt(k - 1, s);
          ReadyAt(k, s) = ReadyAt(k - 1, s);
          Came[Index(k, s)] = Came[Index(k - 1, s)];
        }
      }
      for (int32_t route : Queued) {
        const auto r = static_cast<size_t>(route);
        const int32_t from = QueueAt[r];
        QueueAt[r] = -1;
        const int32_t n = RouteCount[r];
        // The run ridden: its trip's arrivals and departures, the first
        // minute of its day and its place in the day's list (none yet).
        int32_t const* arrivals = nullptr;
        int32_t const* departures = nullptr;
        int32_t dayStart = 0;
        Run ridden;
        uint32_t dayFirst = 0;
        Step boarded{Step::kRide, -1, 0};
        for (int32_t i = from; i < n; ++i) {
          const auto at = static_cast<size_t>(RouteFirst[r] + i);
          const int32_t p = RouteStops[at];
          if (arrivals && RouteAlights[at] && (!last || IsTarget[static_cast<size_t>(p)])) {
            const int32_t a = arrivals[i] + dayStart;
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
          // A run that leaves earlier than the one ridden, if a change
          // here catches one: only when the run before it on its day, or
          // one of the day before, leaves no earlier than the change.
          const int32_t ready = ReadyAt(k - 1, p);
          Run run;
          if (departures) {
            const int32_t leaves = departures[i] + dayStart;
            if (ready >= leaves) continue;
            if ((ridden.at == dayFirst ||
                 Departures[static_cast<size_t>(TimeFirst[r]) +
                            static_cast<size_t>(RunTrips[ridden.at - 1]) * static_cast<size_t>(n) +
                            static_cast<size_t>(i)] +
                         dayStart <
                     ready) &&
                dayStart - kDay + LatestLeave[at] < ready)
              continue;
            if (!FirstRun(r, i, ready, leaves, run)) continue;
          } else if (!FirstRun(r, i, ready, kNever, run)) {
            continue;
          }
          // A journey leaves its start within the window (whatever the
          // round: a start's label is never bettered).
          if (IsSource[static_cast<size_t>(p)] && run.departure > lastBoarding) continue;
          const size_t times = static_cast<size_t>(TimeFirst[r]) +
                               static_cast<size_t>(RunTrips[run.at]) * static_cast<size_t>(n);
          arrivals = Arrivals.data() + times;
          departures = Departures.data() + times;
          dayStart = run.day * kDay;
          ridden = run;
          dayFirst = ListFirst[ListOf(r, run.day)];
          boarded = {Step::kRide, p, run.departure};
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
      // After the last ride nothing boards again, and neither a walk nor
      // the same station of another timetable leads into an end.
      if (last) break;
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
    if (bestAtTarget == tooLate) bestAtTarget = kNever;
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
    return Size(RouteFirst) + Size(RouteCount) + Size(TimeFirst) + Size(RouteStops) +
           Size(RouteBoards) + Size(RouteAlights) + Size(Arrivals) + Size(Departures) +
           Size(EarliestLeave) + Size(LatestLeave) + Size(RouteLists) + Size(ListFirst) +
           Size(RunTrips) + Size(DayRuns) + Size(StopFirst) + Size(StopRoutes) + Size(WalkFirst) +
           Size(Walks) + Size(SameFirst) + Size(Same) + Size(ChangeTime) + Size(LongestWait) +
           Size(Label) + Size(Ready) + Size(Best) + Size(RideBest) + Size(Marked) + Size(IsTarget) +
           Size(IsSource) + Size(Walked) + Size(RideMarked) + Size(Came) + Size(RideCame) +
           Size(QueueAt);
  }
};

Raptor::Raptor(std::vector<w::TimetableModel> const& models)
    : show_(std::getenv("QO_RAPTOR_SHOW") != nullptr),
      forward_(std::make_unique<RaptorNetwork>()),
      backward_(std::make_unique<RaptorNetwork>()) {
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
  // The days any timetable holds; a train's run belongs to the day it
  // leaves its first stop.
  firstDay_ = INT32_MAX;
  int32_t lastDay = INT32_MIN;
  for (w::TimetableModel const& m : models) {
    firstDay_ = std::min<int32_t>(firstDay_, m.first_day);
    lastDay = std::max<int32_t>(lastDay, m.last_day);
  }
  days_ = models.empty() || lastDay < firstDay_ ? 0 : lastDay - firstDay_ + 1;
  std::vector<TripPattern> trips, reversed;
  for (size_t t = 0; t < models.size(); ++t) {
    w::TimetableModel const& m = models[t];
    // Per calendar the days it runs on, from the first day.
    std::vector<std::vector<int32_t>> calendarDays;
    for (w::Calendar const& c : m.calendars) {
      calendarDays.emplace_back();
      for (uint16_t d : c.days)
        if (d >= m.first_day && d <= m.last_day) calendarDays.back().push_back(d - firstDay_);
      std::sort(calendarDays.back().begin(), calendarDays.back().end());
      calendarDays.back().erase(std::unique(calendarDays.back().begin(), calendarDays.back().end()),
                                calendarDays.back().end());
    }
    std::vector<int32_t> everyDay;
    for (int32_t d = m.first_day; d <= m.last_day; ++d) everyDay.push_back(d - firstDay_);
    for (w::Train const& train : m.trains) {
      if (train.stops.empty()) continue;
      TripPattern p;
      p.days = train.calendar < 0 || static_cast<size_t>(train.calendar) >= calendarDays.size()
                   ? everyDay
                   : calendarDays[static_cast<size_t>(train.calendar)];
      if (p.days.empty()) continue;
      for (w::Stop const& s : train.stops) {
        p.stops.push_back(bases_[t] + s.station);
        p.arrivals.push_back(s.arrival != w::kNoTime ? s.arrival : s.departure);
        p.departures.push_back(s.departure != w::kNoTime ? s.departure : s.arrival);
        p.boards.push_back(!((s.flags & kNoBoarding) && !(s.flags & kNoAlighting)));
        p.alights.push_back(!((s.flags & kNoAlighting) && !(s.flags & kNoBoarding)));
      }
      // Backward: the trip reversed in time and order, its boarding and
      // alighting swapped, its days counted from the last.
      TripPattern b;
      for (size_t j = p.stops.size(); j-- > 0;) {
        b.stops.push_back(p.stops[j]);
        b.arrivals.push_back(-p.departures[j]);
        b.departures.push_back(-p.arrivals[j]);
        b.boards.push_back(p.alights[j]);
        b.alights.push_back(p.boards[j]);
      }
      for (size_t j = p.days.size(); j-- > 0;) b.days.push_back(days_ - 1 - p.days[j]);
      trips.push_back(std::move(p));
      reversed.push_back(std::move(b));
    }
  }
  forward_->Build(std::move(trips), days_, walks, same, changeTime, longestWait);
  backward_->Build(std::move(reversed), days_, walksBack, same, std::move(changeTime),
                   std::move(longestWait));
}

Raptor::~Raptor() = default;

int32_t Raptor::Stop(RaptorStop s) const {
  return bases_[static_cast<size_t>(s.timetable)] + s.station;
}

RaptorAnswer Raptor::Run(RaptorQuery const& q) { return Run(q, nullptr); }

int Raptor::RunEachDeparture(RaptorQuery const& q, int32_t window) {
  int runs = 0;
  Run(q, &runs, window);
  return runs;
}

RaptorAnswer Raptor::Run(RaptorQuery const& q, int* runs, int32_t window) {
  RaptorNetwork& n = q.byDeparture ? *forward_ : *backward_;
  // A station asked for is also the same station of the other timetables.
  auto stops = [&](std::vector<RaptorStop> const& asked,
                   std::vector<int32_t>& out) -> std::vector<int32_t> const& {
    out.clear();
    for (RaptorStop const& s : asked) {
      const int32_t stop = Stop(s);
      out.push_back(stop);
      for (int32_t other : sameStation_[static_cast<size_t>(stop)])
        if (std::find(out.begin(), out.end(), other) == out.end()) out.push_back(other);
    }
    return out;
  };
  std::vector<int32_t> const& sources = stops(q.byDeparture ? q.from : q.to, sources_);
  std::vector<int32_t> const& targets = stops(q.byDeparture ? q.to : q.from, targets_);
  // Minutes from the first day on, mirrored by arrival: from the end of the
  // last.
  const int32_t dayStart = (static_cast<int32_t>(q.day) - firstDay_) * kDay;
  const int32_t mirror = (days_ - 1) * kDay;
  const int32_t start = q.byDeparture ? dayStart + q.time : mirror - (dayStart + q.time);
  const int32_t tooLate =
      q.byDeparture ? dayStart + kReach + 1 : mirror - (dayStart + 2 * kDay - kReach) + 1;
  if (runs) {
    // Once for every time a run leaves a source within the window: what
    // answering each departure of a window on its own costs.
    for (int32_t departure : n.DeparturesWithin(sources, start, start + window)) {
      n.Route(sources, targets, departure, q.maxTrips, kNever, tooLate);
      ++*runs;
    }
    return {};
  }
  const int32_t best = n.Route(sources, targets, start, q.maxTrips,
                               q.window > 0 ? start + q.window : kNever, tooLate);
  if (best != kNever && show_) Show(n, q.byDeparture, dayStart);
  if (best == kNever) return {};
  return {true, (q.byDeparture ? best : mirror - best) - dayStart, n.WaitsTooLong};
}

// The journey found, leg by leg from the start (timetable:station@minute),
// as the benchmark prints the kernel's.
void Raptor::Show(RaptorNetwork const& n, bool byDeparture, int32_t dayStart) const {
  const int32_t mirror = (days_ - 1) * kDay;
  auto name = [&](int32_t stop, int32_t time) {
    size_t t = 0;
    while (t + 1 < bases_.size() && bases_[t + 1] <= stop) ++t;
    return std::to_string(t) + ":" + std::to_string(stop - bases_[t]) + "@" +
           std::to_string((byDeparture ? time : mirror - time) - dayStart);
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

bool Raptor::Export(char const* path, std::vector<RaptorQuery> const& queries, bool byDeparture,
                    uint16_t day, int before, int after) const {
  RaptorNetwork const& n = byDeparture ? *forward_ : *backward_;
  const int32_t mirror = (days_ - 1) * kDay;
  // The days of the runs on the network's scale, and the minute that
  // counts as 0 in the file: the first a run written there has.
  const int32_t from =
      byDeparture ? day - firstDay_ - before : days_ - 1 - (day - firstDay_) - after;
  const int32_t to = from + before + after;
  auto forEachRun = [&](auto&& f) {
    for (size_t r = 0; r < n.RouteFirst.size(); ++r)
      for (int32_t d = std::max(from, 0); d <= std::min(to, n.Days - 1); ++d) {
        const uint32_t list = n.ListOf(r, d);
        for (uint32_t k = n.ListFirst[list]; k < n.ListFirst[list + 1]; ++k)
          f(r, d,
            static_cast<size_t>(n.TimeFirst[r]) +
                static_cast<size_t>(n.RunTrips[k]) * static_cast<size_t>(n.RouteCount[r]));
      }
  };
  int32_t zero = kNever;
  size_t runs = 0;
  forEachRun([&](size_t, int32_t d, size_t times) {
    zero = std::min(zero, n.Arrivals[times] + d * kDay);
    ++runs;
  });
  if (zero == kNever) zero = 0;
  FILE* f = std::fopen(path, "w");
  if (!f) return false;
  // Where the day searched begins in the file's minutes (by arrival, where
  // it ends: minutes there run back from it).
  const int32_t dayStart = (static_cast<int32_t>(day) - firstDay_) * kDay;
  std::fprintf(f, "day %d\n", (byDeparture ? dayStart : mirror - dayStart) - zero);
  std::fprintf(f, "stops %d\n", n.Stops);
  for (int32_t s = 0; s < n.Stops; ++s)
    std::fprintf(f, "%d\n", n.ChangeTime[static_cast<size_t>(s)]);
  std::fprintf(f, "trips %zu\n", runs);
  forEachRun([&](size_t r, int32_t d, size_t times) {
    const int32_t count = n.RouteCount[r];
    std::fprintf(f, "%d\n", count);
    for (int32_t i = 0; i < count; ++i)
      std::fprintf(f, "%d %d %d\n", n.RouteStops[static_cast<size_t>(n.RouteFirst[r] + i)],
                   n.Arrivals[times + static_cast<size_t>(i)] + d * kDay - zero,
                   n.Departures[times + static_cast<size_t>(i)] + d * kDay - zero);
  });
  std::fprintf(f, "walks %zu\n", n.Walks.size());
  for (int32_t s = 0; s < n.Stops; ++s)
    for (int32_t i = n.WalkFirst[static_cast<size_t>(s)];
         i < n.WalkFirst[static_cast<size_t>(s) + 1]; ++i)
      std::fprintf(f, "%d %d %d\n", s, n.Walks[static_cast<size_t>(i)].To,
                   n.Walks[static_cast<size_t>(i)].Minutes);
  size_t asked = 0;
  for (RaptorQuery const& q : queries)
    asked += q.byDeparture == byDeparture && q.from.size() == 1 && q.to.size() == 1 ? 1 : 0;
  std::fprintf(f, "queries %zu\n", asked);
  for (RaptorQuery const& q : queries) {
    if (q.byDeparture != byDeparture || q.from.size() != 1 || q.to.size() != 1) continue;
    const int32_t at = (static_cast<int32_t>(q.day) - firstDay_) * kDay + q.time;
    std::fprintf(f, "%d %d %d %d\n", Stop(byDeparture ? q.from[0] : q.to[0]),
                 Stop(byDeparture ? q.to[0] : q.from[0]), (byDeparture ? at : mirror - at) - zero,
                 q.maxTrips);
  }
  return std::fclose(f) == 0;
}

size_t Raptor::Bytes() const {
  size_t bytes = forward_->Bytes() + backward_->Bytes();
  for (auto const& list : sameStation_) bytes += list.capacity() * sizeof(int32_t);
  return bytes;
}

}  // namespace qo::bench
