#include "kernel/search/feed_router.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <tuple>

namespace qo::test {
namespace {

namespace w = qo::writer;

constexpr int8_t kNotBoarded = INT8_MAX;
constexpr int32_t kNone = INT32_MAX;

// One hop of one run of a train, on the scan's time scale: forward
// minutes from midnight of the day searched, backward those negated with
// the hop reversed, so that one scan serves both directions.
struct Hop {
  int32_t Departure = 0;
  int32_t Arrival = 0;
  int32_t Run = 0;
  uint16_t From = 0;
  uint16_t To = 0;
  bool Boards = false;   // a traveller may board at From
  bool Alights = false;  // and alight at To
};

struct Walk {
  uint16_t To = 0;
  int32_t Minutes = 0;
};

// A station reached: a ride from it may board from `First` to `Last` as
// ride number `Round` (0 the first).
struct Reached {
  int32_t First = 0;
  int32_t Last = 0;
  int8_t Round = 0;
  bool Passed = true;  // past the via place (always, without one)
  int32_t Hop = -1;    // the hop alighted from (index into Hops)
  int32_t Slot = -1;   // and the ride it was (see Riding)
  int32_t Origin = 0;  // when the journey boarded its first ride
};

// A journey on a run of a train: which ride it is, the hop it boarded at,
// the reach it boarded from and when it boarded its first ride.
struct Ride {
  int8_t Round = kNotBoarded;
  int32_t At = -1;
  int32_t FromHop = -1;
  int32_t FromSlot = -1;
  int32_t Origin = 0;
};

bool RunsOn(w::TimetableModel const& m, w::Train const& train, int32_t day) {
  if (day < m.first_day || day > m.last_day) return false;
  if (train.calendar < 0) return true;
  auto const& days = m.calendars[static_cast<size_t>(train.calendar)].days;
  return std::find(days.begin(), days.end(), day) != days.end();
}

}  // namespace

struct FeedNetwork {
  bool Backward = false;
  int32_t Day = -1;
  std::vector<Hop> Hops;  // by departure
  int32_t Runs = 0;
  std::vector<std::vector<Walk>> Walks;  // per station, on the scan's direction
  std::vector<int32_t> ChangeTime;       // per station
  int32_t MaxWait = 0;
  bool City = false;
  // Scratch of one scan. The reaches per station, layer (past the via
  // place or not) and ride number, each by `First`: a boarding asks only
  // the latest of each that has begun, and those before it while they may
  // still be open.
  std::vector<std::vector<Reached>> At;
  int32_t Rounds = 0;
  std::vector<uint16_t> Touched;
  std::vector<uint8_t> IsTouched;
  // Per run two journeys on it: one not yet past the via place (slot
  // 2 x run) and one past it (2 x run + 1), each with the fewest rides.
  std::vector<Ride> Riding;
  std::vector<int32_t> BoardedRuns;
  int32_t BestOrigin = 0;
  int32_t BestHop = -1;
  int32_t BestSlot = -1;
  std::vector<uint8_t> IsOrigin, IsEnd, IsVia;
  bool WithVia = false;

  void Build(w::TimetableModel const& m, int32_t day, bool backward, FeedRules const& rules) {
    Backward = backward;
    Day = day;
    Hops.clear();
    Runs = 0;
    const size_t stations = m.stations.size();
    const bool own = std::any_of(m.stations.begin(), m.stations.end(),
                                 [](w::Station const& s) { return s.change_time >= 0; });
    ChangeTime.clear();
    for (w::Station const& s : m.stations)
      ChangeTime.push_back(own && s.change_time >= 0
                               ? s.change_time
                               : static_cast<int32_t>(m.search.min_change_time));
    MaxWait = static_cast<int32_t>(m.search.max_change_time);
    City = m.kind == 3;
    Walks.assign(stations, {});
    for (w::Transfer const& t : m.transfers) {
      if (t.minutes < 0 || t.from == t.to) continue;
      if (backward)
        Walks[t.to].push_back({t.from, t.minutes});
      else
        Walks[t.from].push_back({t.to, t.minutes});
    }
    for (size_t t = 0; t < m.trains.size(); ++t) {
      w::Train const& train = m.trains[t];
      for (int32_t k = -rules.Days; k <= rules.Days; ++k) {
        if (!RunsOn(m, train, day + k)) continue;
        const int32_t run = Runs++;
        for (size_t i = 0; i + 1 < train.stops.size(); ++i) {
          w::Stop const& a = train.stops[i];
          w::Stop const& b = train.stops[i + 1];
          const int32_t leaves = k * 1440 + (a.departure != w::kNoTime ? a.departure : a.arrival);
          const int32_t arrives = k * 1440 + (b.arrival != w::kNoTime ? b.arrival : b.departure);
          const bool boards = !(a.flags & kStopNoBoarding);
          const bool alights = !(b.flags & kStopNoAlighting);
          if (backward)
            Hops.push_back({-arrives, -leaves, run, b.station, a.station, alights, boards});
          else
            Hops.push_back({leaves, arrives, run, a.station, b.station, boards, alights});
        }
      }
    }
    std::sort(Hops.begin(), Hops.end(), [](Hop const& a, Hop const& b) {
      return std::tie(a.Departure, a.Arrival) < std::tie(b.Departure, b.Arrival);
    });
    Rounds = rules.MaxChanges + 1;
    At.assign(stations * 2 * static_cast<size_t>(Rounds), {});
    IsTouched.assign(stations, 0);
    Riding.assign(2 * static_cast<size_t>(Runs), Ride{});
    IsOrigin.assign(stations, 0);
    IsEnd.assign(stations, 0);
    IsVia.assign(stations, 0);
  }

  void Reach(uint16_t station, Reached r) {
    if (!IsTouched[station]) Touched.push_back(station);
    IsTouched[station] = 1;
    std::vector<Reached>& list = Reaches(station, r.Passed, r.Round);
    auto at = list.end();
    while (at != list.begin() && (at - 1)->First > r.First) --at;
    list.insert(at, r);
  }

  std::vector<Reached>& Reaches(uint16_t station, size_t passed, int8_t round) {
    return At[(2 * static_cast<size_t>(station) + passed) * static_cast<size_t>(Rounds) +
              static_cast<size_t>(round)];
  }

  // The reach of the fewest rides below `below` from which a ride may
  // board at `station` at `time`, if any.
  Reached const* Open(uint16_t station, size_t passed, int8_t below, int32_t time) {
    for (int8_t round = 0; round < std::min<int32_t>(below, Rounds); ++round) {
      std::vector<Reached> const& list = Reaches(station, passed, round);
      auto at = std::upper_bound(list.begin(), list.end(), time,
                                 [](int32_t t, Reached const& r) { return t < r.First; });
      // None waits longer than the longest wait from where it begins.
      while (at != list.begin() && (at - 1)->First >= time - MaxWait)
        if ((--at)->Last >= time) return &*at;
    }
    return nullptr;
  }

  // A journey alights at `station` at `time` from ride `round`, hop `hop`
  // of its ride `slot`.
  void Alighted(uint16_t station, int32_t time, int8_t round, FeedRules const& rules, int32_t hop,
                int32_t slot, int32_t origin, bool passed) {
    const int8_t next = static_cast<int8_t>(round + 1);
    if (next > rules.MaxChanges) return;
    const int32_t change = Backward ? ChangeTime[station] : 0;
    Reach(station, {time + ChangeTime[station], time + MaxWait, next, passed, hop, slot, origin});
    if (IsOrigin[station]) return;
    for (Walk const& walk : Walks[station]) {
      if (walk.Minutes > (City ? rules.CityWalkLimit : rules.WalkLimit) || IsEnd[walk.To]) continue;
      const int8_t after = static_cast<int8_t>(next + (walk.Minutes > rules.ShortWalk ? 1 : 0));
      if (after > rules.MaxChanges) continue;
      // The change time is that of the station where the next ride
      // boards: forward the walk's end, backward its start.
      const int32_t reached = time + walk.Minutes;
      // The traveller stands at the walk's end: a via station there is
      // passed (backward it is where the walk starts, after a ride into it).
      Reach(walk.To, {reached + (Backward ? change : ChangeTime[walk.To]), reached + MaxWait, after,
                      passed || IsVia[walk.To] != 0, hop, slot, origin});
    }
  }

  // The best arrival on the scan's scale of a journey that boards its
  // first ride at an origin from `first` to `last` (and has passed the via
  // place); kNone when none does.
  int32_t Scan(int32_t first, int32_t last, FeedRules const& rules) {
    for (uint16_t s : Touched) {
      for (size_t p = 0; p < 2; ++p)
        for (int8_t round = 0; round < Rounds; ++round) Reaches(s, p, round).clear();
      IsTouched[s] = 0;
    }
    Touched.clear();
    for (int32_t r : BoardedRuns)
      Riding[2 * static_cast<size_t>(r)] = Riding[2 * static_cast<size_t>(r) + 1] = Ride{};
    BoardedRuns.clear();
    int32_t best = kNone;
    BestHop = BestSlot = -1;
    // Without a via place every journey starts past it.
    const size_t start = WithVia ? 0 : 1;
    auto hop = std::lower_bound(Hops.begin(), Hops.end(), first,
                                [](Hop const& h, int32_t t) { return h.Departure < t; });
    for (; hop != Hops.end(); ++hop) {
      if (hop->Departure >= best || hop->Departure > last + rules.Days * 1440) break;
      const int32_t index = static_cast<int32_t>(hop - Hops.begin());
      const size_t base = 2 * static_cast<size_t>(hop->Run);
      Ride* const riding = &Riding[base];
      if (hop->Boards) {
        Ride board[2];
        if (IsOrigin[hop->From] && hop->Departure >= first && hop->Departure <= last)
          board[start] = {0, index, -1, -1, hop->Departure};
        for (size_t p = 0; p < 2 && IsTouched[hop->From]; ++p)
          if (Reached const* r =
                  Open(hop->From, p, std::min(board[p].Round, riding[p].Round), hop->Departure))
            board[p] = {r->Round, index, r->Hop, r->Slot, r->Origin};
        for (size_t p = 0; p < 2; ++p) {
          if (board[p].Round >= riding[p].Round) continue;
          if (riding[0].Round == kNotBoarded && riding[1].Round == kNotBoarded)
            BoardedRuns.push_back(hop->Run);
          riding[p] = board[p];
        }
      }
      // The train calls at a via station after the journey boarded it.
      if (IsVia[hop->To] && riding[0].Round < riding[1].Round) riding[1] = riding[0];
      if (!hop->Alights) continue;
      for (size_t p = 0; p < 2; ++p) {
        Ride const& ride = riding[p];
        if (ride.Round == kNotBoarded) continue;
        const int32_t slot = static_cast<int32_t>(base + p);
        if (IsEnd[hop->To] && p == 1) {
          if (hop->Arrival < best) {
            BestHop = index;
            BestSlot = slot;
            BestOrigin = ride.Origin;
          }
          best = std::min(best, hop->Arrival);
          continue;
        }
        Alighted(hop->To, hop->Arrival, ride.Round, rules, index, slot, ride.Origin, p == 1);
      }
    }
    return best;
  }

  // The rides of the last scan's best journey, last first: the hops each
  // boarded and alighted at.
  std::vector<std::pair<int32_t, int32_t>> BestRides() const {
    std::vector<std::pair<int32_t, int32_t>> rides;
    for (int32_t h = BestHop, slot = BestSlot; h >= 0;) {
      Ride const& ride = Riding[static_cast<size_t>(slot)];
      rides.emplace_back(ride.At, h);
      h = ride.FromHop;
      slot = ride.FromSlot;
    }
    return rides;
  }
};

// QO_FEED_TRACE=F,T prints the rides of the queries whose first From
// station is F and first To station T, last first, on the scan's scale.
bool Tracing(FeedQuery const& q) {
  char const* pair = std::getenv("QO_FEED_TRACE");
  int from = -1, to = -1;
  return pair && std::sscanf(pair, "%d,%d", &from, &to) == 2 && !q.From.empty() && !q.To.empty() &&
         q.From[0] == from && q.To[0] == to;
}

FeedRouter::FeedRouter(w::TimetableModel const& model, FeedRules rules)
    : model_(model), rules_(rules) {}

FeedRouter::~FeedRouter() = default;

FeedNetwork& FeedRouter::Network(FeedQuery const& q) {
  std::unique_ptr<FeedNetwork>& n = q.ByDeparture ? forward_ : backward_;
  if (!n) n = std::make_unique<FeedNetwork>();
  if (n->Day != q.Day) n->Build(model_, q.Day, !q.ByDeparture, rules_);
  for (uint16_t s : q.ByDeparture ? q.From : q.To) n->IsOrigin[s] = 1;
  for (uint16_t s : q.ByDeparture ? q.To : q.From) n->IsEnd[s] = 1;
  for (uint16_t s : q.Via) n->IsVia[s] = 1;
  n->WithVia = !q.Via.empty();
  return *n;
}

void FeedRouter::Unmark(FeedNetwork& n, FeedQuery const& q) {
  for (uint16_t s : q.From) n.IsOrigin[s] = n.IsEnd[s] = 0;
  for (uint16_t s : q.To) n.IsOrigin[s] = n.IsEnd[s] = 0;
  for (uint16_t s : q.Via) n.IsVia[s] = 0;
}

FeedAnswer FeedRouter::Answer(FeedQuery const& q) {
  FeedNetwork* const n = &Network(q);
  FeedAnswer answer;
  const int32_t start = q.ByDeparture ? q.Time : -q.Time;
  // The window's journeys, and those that leave within its slack after it
  // where they beat all of them (or, in the last window, where it has none).
  const int32_t slack = Slack();
  for (int32_t k = 0; k <= rules_.Retries; ++k) {
    const int32_t first = start + k * rules_.Window;
    const int32_t last = first + rules_.Window;
    if (n->Scan(first, last, rules_) == kNone && k < rules_.Retries) continue;
    const int32_t best = n->Scan(first, last + slack, rules_);
    if (best == kNone) continue;
    answer = {k, q.ByDeparture ? best : -best, q.ByDeparture ? n->BestOrigin : -n->BestOrigin};
    if (Tracing(q)) {
      // The rides back from the best arrival, on the scan's scale.
      for (auto const& [at, end] : n->BestRides()) {
        Hop const& boarded = n->Hops[static_cast<size_t>(at)];
        Hop const& left = n->Hops[static_cast<size_t>(end)];
        std::printf("    ride %d: station %d at %d -> station %d at %d\n", left.Run, boarded.From,
                    boarded.Departure, left.To, left.Arrival);
      }
    }
    break;
  }
  Unmark(*n, q);
  return answer;
}

int32_t FeedRouter::Best(FeedQuery const& q, int32_t window, int32_t from) {
  FeedNetwork& n = Network(q);
  const int32_t first = (q.ByDeparture ? q.Time : -q.Time) + window * rules_.Window;
  const int32_t last = first + rules_.Window + Slack();
  const int32_t start = std::max(first, q.ByDeparture ? from : -from);
  const int32_t best = start <= last ? n.Scan(start, last, rules_) : kNone;
  Unmark(n, q);
  if (best == kNone) return q.ByDeparture ? INT32_MAX : INT32_MIN;
  return q.ByDeparture ? best : -best;
}

}  // namespace qo::test
