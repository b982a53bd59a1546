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
  int32_t Via = -1;    // the hop alighted from (index into Hops)
  int32_t Origin = 0;  // when the journey boarded its first ride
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
  // Scratch of one scan.
  std::vector<std::vector<Reached>> At;
  std::vector<uint16_t> Touched;
  std::vector<int8_t> Boarded;
  std::vector<int32_t> BoardedAt;  // per run: the hop boarded, and the reach it came from
  std::vector<int32_t> BoardedFrom;
  std::vector<int32_t> BoardedOrigin;
  int32_t BestOrigin = 0;
  int32_t BestHop = -1;
  std::vector<int32_t> BoardedRuns;
  std::vector<uint8_t> IsOrigin, IsEnd;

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
    At.assign(stations, {});
    Boarded.assign(static_cast<size_t>(Runs), kNotBoarded);
    BoardedAt.assign(static_cast<size_t>(Runs), -1);
    BoardedFrom.assign(static_cast<size_t>(Runs), -1);
    BoardedOrigin.assign(static_cast<size_t>(Runs), 0);
    IsOrigin.assign(stations, 0);
    IsEnd.assign(stations, 0);
  }

  void Reach(uint16_t station, Reached r) {
    if (At[station].empty()) Touched.push_back(station);
    At[station].push_back(r);
  }

  // A journey alights at `station` at `time` from ride `round`.
  void Alighted(uint16_t station, int32_t time, int8_t round, FeedRules const& rules, int32_t via,
                int32_t origin) {
    const int8_t next = static_cast<int8_t>(round + 1);
    if (next > rules.MaxChanges) return;
    const int32_t change = Backward ? ChangeTime[station] : 0;
    Reach(station, {time + ChangeTime[station], time + MaxWait, next, via, origin});
    if (IsOrigin[station]) return;
    for (Walk const& walk : Walks[station]) {
      if (walk.Minutes > (City ? rules.CityWalkLimit : rules.WalkLimit) || IsEnd[walk.To]) continue;
      const int8_t after = static_cast<int8_t>(next + (walk.Minutes > rules.ShortWalk ? 1 : 0));
      if (after > rules.MaxChanges) continue;
      // The change time is that of the station where the next ride
      // boards: forward the walk's end, backward its start.
      const int32_t reached = time + walk.Minutes;
      Reach(walk.To, {reached + (Backward ? change : ChangeTime[walk.To]), reached + MaxWait, after,
                      via, origin});
    }
  }

  // The best arrival on the scan's scale of a journey that boards its
  // first ride at an origin from `first` to `last`; kNone when none does.
  int32_t Scan(int32_t first, int32_t last, FeedRules const& rules) {
    for (uint16_t s : Touched) At[s].clear();
    Touched.clear();
    for (int32_t r : BoardedRuns) Boarded[static_cast<size_t>(r)] = kNotBoarded;
    BoardedRuns.clear();
    int32_t best = kNone;
    BestHop = -1;
    auto hop = std::lower_bound(Hops.begin(), Hops.end(), first,
                                [](Hop const& h, int32_t t) { return h.Departure < t; });
    for (; hop != Hops.end(); ++hop) {
      if (hop->Departure >= best || hop->Departure > last + rules.Days * 1440) break;
      int8_t& boarded = Boarded[static_cast<size_t>(hop->Run)];
      if (hop->Boards) {
        int8_t round = boarded;
        int32_t from = -1;
        int32_t origin = hop->Departure;
        if (IsOrigin[hop->From] && hop->Departure >= first && hop->Departure <= last) round = 0;
        for (Reached const& r : At[hop->From])
          if (r.Round < round && r.First <= hop->Departure && hop->Departure <= r.Last) {
            round = r.Round;
            from = r.Via;
            origin = r.Origin;
          }
        if (round < boarded) {
          if (boarded == kNotBoarded) BoardedRuns.push_back(hop->Run);
          boarded = round;
          BoardedAt[static_cast<size_t>(hop->Run)] = static_cast<int32_t>(hop - Hops.begin());
          BoardedFrom[static_cast<size_t>(hop->Run)] = from;
          BoardedOrigin[static_cast<size_t>(hop->Run)] = origin;
        }
      }
      if (boarded == kNotBoarded || !hop->Alights) continue;
      if (IsEnd[hop->To]) {
        if (hop->Arrival < best) {
          BestHop = static_cast<int32_t>(hop - Hops.begin());
          BestOrigin = BoardedOrigin[static_cast<size_t>(hop->Run)];
        }
        best = std::min(best, hop->Arrival);
        continue;
      }
      Alighted(hop->To, hop->Arrival, boarded, rules, static_cast<int32_t>(hop - Hops.begin()),
               BoardedOrigin[static_cast<size_t>(hop->Run)]);
    }
    return best;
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

FeedAnswer FeedRouter::Answer(FeedQuery const& q) {
  std::unique_ptr<FeedNetwork>& n = q.ByDeparture ? forward_ : backward_;
  if (!n) n = std::make_unique<FeedNetwork>();
  if (n->Day != q.Day) n->Build(model_, q.Day, !q.ByDeparture, rules_);
  std::vector<uint16_t> const& origins = q.ByDeparture ? q.From : q.To;
  std::vector<uint16_t> const& ends = q.ByDeparture ? q.To : q.From;
  for (uint16_t s : origins) n->IsOrigin[s] = 1;
  for (uint16_t s : ends) n->IsEnd[s] = 1;
  FeedAnswer answer;
  const int32_t start = q.ByDeparture ? q.Time : -q.Time;
  // The window's journeys, and those that leave within its slack after it
  // where they beat all of them (or, in the last window, where it has none).
  const int32_t slack = std::min(rules_.Window / 2, 120);
  for (int32_t k = 0; k <= rules_.Retries; ++k) {
    const int32_t first = start + k * rules_.Window;
    const int32_t last = first + rules_.Window;
    if (n->Scan(first, last, rules_) == kNone && k < rules_.Retries) continue;
    const int32_t best = n->Scan(first, last + slack, rules_);
    if (best == kNone) continue;
    answer = {k, q.ByDeparture ? best : -best, q.ByDeparture ? n->BestOrigin : -n->BestOrigin};
    if (Tracing(q)) {
      // The rides back from the best arrival, on the scan's scale.
      for (int32_t h = n->BestHop; h >= 0;) {
        Hop const& end = n->Hops[static_cast<size_t>(h)];
        const int32_t at = n->BoardedAt[static_cast<size_t>(end.Run)];
        Hop const& start = n->Hops[static_cast<size_t>(at)];
        std::printf("    ride %d: station %d at %d -> station %d at %d\n", end.Run, start.From,
                    start.Departure, end.To, end.Arrival);
        h = n->BoardedFrom[static_cast<size_t>(end.Run)];
      }
    }
    break;
  }
  for (uint16_t s : origins) n->IsOrigin[s] = 0;
  for (uint16_t s : ends) n->IsEnd[s] = 0;
  return answer;
}

}  // namespace qo::test
