#include "search/search_corridor.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <functional>
#include <queue>
#include <span>
#include <vector>

#include "calendars/day_type_state.h"
#include "format/stored_bits.h"
#include "links/station_links.h"
#include "load/loaded_set.h"
#include "load/station_grid.h"
#include "load/timetable_record.h"
#include "map/gis_points.h"
#include "search/search_context.h"
#include "search/search_params.h"
#include "search/search_state.h"

namespace qo {
namespace {

constexpr int32_t kUnknown = INT32_MAX;
constexpr int32_t kMinimumDetour = 8000;
// Once the other side is reached, the search goes this far beyond the
// detour, so that the other side's stations all get a distance.
constexpr int32_t kSearchMargin = 10000;
// Longer walks are a change of place, not a way along the graph.
constexpr int32_t kLongestWalk = 29;

int32_t SetNumber(TimetableRecord const& t, int32_t station) {
  std::vector<int32_t> const& numbers = t.SetWide.SetStationNumbers;
  if (station < 0 || static_cast<size_t>(station) >= numbers.size()) return -1;
  return numbers[static_cast<size_t>(station)];
}

// The points of the request in order: From, every via point, To (held
// in place: every search asks for them).
struct RequestPointList {
  std::array<StationSet const*, kMaxViaPoints + 2> Points{};
  size_t Count = 0;
  size_t size() const { return Count; }
  StationSet const* operator[](size_t k) const { return Points[k]; }
};

RequestPointList RequestPoints(SearchRun const& run) {
  RequestPointList points;
  points.Points[points.Count++] = &run.Request.From;
  for (int k = 0; k < std::min(run.Request.ViaCount, kMaxViaPoints); ++k)
    points.Points[points.Count++] = &run.Request.Via[static_cast<size_t>(k)];
  points.Points[points.Count++] = &run.Request.To;
  return points;
}

// Shortest distances over the station graph of the taking-part timetables
// from every station of one side (Dijkstra on set-wide station numbers).
// Once the nearest station of the other side is reached, nothing beyond
// that distance plus its detour and a margin is kept.
class DistanceSearch {
 public:
  void Run(SearchContext const& context, StationSet const& from, StationSet const& to,
           std::vector<int32_t>& dist) {
    context_ = &context;
    SetIndex const& index = context.Index;
    const size_t n = index.StationTimetable.size();
    dist.assign(n, kUnknown);
    target_.assign(n, 0);
    touched_.clear();
    limit_ = kUnknown;
    for (SearchStation const& s : to)
      if (s.timetable && s.station >= 0) {
        const int32_t g = SetNumber(*s.timetable, s.station);
        if (g >= 0 && static_cast<size_t>(g) < n) target_[static_cast<size_t>(g)] = 1;
      }
    for (SearchStation const& s : from)
      if (s.timetable && s.station >= 0 && TakesPart(*s.timetable))
        Reach(dist, SetNumber(*s.timetable, s.station), 0);

    while (!heap_.empty()) {
      const auto [d, g] = heap_.top();
      heap_.pop();
      if (d != dist[static_cast<size_t>(g)]) continue;
      if (d > limit_) break;
      if (target_[static_cast<size_t>(g)] && limit_ == kUnknown)
        limit_ = d + AllowedDetour(context.Run.Settings.Parms, d) + kSearchMargin;
      Relax(dist, g, d);
    }
    heap_ = {};
    for (int32_t g : touched_)
      if (dist[static_cast<size_t>(g)] > limit_) dist[static_cast<size_t>(g)] = kUnknown;
  }

 private:
  void Reach(std::vector<int32_t>& dist, int32_t g, int64_t d) {
    if (g < 0 || static_cast<size_t>(g) >= dist.size() || d > limit_) return;
    int32_t& known = dist[static_cast<size_t>(g)];
    if (d >= known) return;
    if (known == kUnknown) touched_.push_back(g);
    known = static_cast<int32_t>(d);
    heap_.push({known, g});
  }

  void Relax(std::vector<int32_t>& dist, int32_t g, int32_t d) {
    SetIndex const& index = context_->Index;
    const int tt = index.StationTimetable[static_cast<size_t>(g)];
    const uint16_t station = index.StationIndex[static_cast<size_t>(g)];
    TimetableRecord const* t = context_->At(tt);
    if (!t || station >= t->StationCount) return;

    const bool arcs = t->ArcOffsets.size() == static_cast<int32_t>(t->StationCount) + 1 &&
                      t->ArcLengths.size() == t->ArcStations.size();
    const int32_t first = arcs ? t->ArcOffsets[station] : 0;
    const int32_t end = arcs ? std::min(t->ArcOffsets[station + 1], t->ArcStations.size()) : 0;
    for (int32_t arc = first; arc < end; ++arc) {
      const int32_t length = t->ArcLengths[arc];
      if (length >= 0) Reach(dist, SetNumber(*t, t->ArcStations[arc]), int64_t{d} + length);
    }

    // The same station in the other timetables of its merge group.
    std::vector<int32_t> const& ring = index.MergedStationRing;
    int32_t at = static_cast<size_t>(g) < ring.size() ? ring[static_cast<size_t>(g)] : -1;
    for (size_t steps = 0; at >= 0 && at != g && steps < ring.size(); ++steps) {
      if (static_cast<size_t>(at) >= ring.size()) break;
      TimetableRecord const* other = context_->At(index.StationTimetable[static_cast<size_t>(at)]);
      if (other && TakesPart(*other)) Reach(dist, at, d);
      at = ring[static_cast<size_t>(at)];
    }

    const InternLinkRange walks = InternLinks(*t, station, false);
    for (int32_t i = 0; i < walks.count; ++i) {
      const int32_t minutes = walks.Minutes(i);
      const uint16_t target = walks.Target(i);
      if (minutes < 0 || minutes > kLongestWalk) continue;
      bool byArc = false;
      for (int32_t arc = first; arc < end && !byArc; ++arc) byArc = t->ArcStations[arc] == target;
      if (!byArc) Reach(dist, SetNumber(*t, target), d);
    }

    ExternLinks(*t, station, links_);
    for (size_t i = 0; i < links_.stations.size(); ++i) {
      TimetableRecord const* other = context_->At(links_.timetables[i]);
      if (other && TakesPart(*other)) Reach(dist, SetNumber(*other, links_.stations[i]), d);
    }
  }

  using Entry = std::pair<int32_t, int32_t>;  // distance, set-wide station
  std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> heap_;
  std::vector<uint8_t> target_;
  std::vector<int32_t> touched_;
  ExternLinkList links_;
  int32_t limit_ = kUnknown;
  SearchContext const* context_ = nullptr;
};

}  // namespace

struct CorridorScratch::Memory {
  DistanceSearch Search;
  std::vector<int32_t> FromA, ToB;
};

CorridorScratch::CorridorScratch() : memory_(std::make_unique<Memory>()) {}
CorridorScratch::~CorridorScratch() = default;

namespace {

// One leg of the request: from the stations of `a` to those of `b`.
bool CorridorLeg(SearchContext& context, CorridorScratch::Memory& memory, StationSet const& a,
                 StationSet const& b, bool changesAllowed, int32_t* shortest) {
  std::vector<int32_t>& fromA = memory.FromA;
  std::vector<int32_t>& toB = memory.ToB;
  memory.Search.Run(context, a, b, fromA);
  memory.Search.Run(context, b, a, toB);
  int32_t way = kUnknown;
  for (SearchStation const& s : b)
    if (s.timetable && s.station >= 0) {
      const int32_t g = SetNumber(*s.timetable, s.station);
      if (g >= 0 && static_cast<size_t>(g) < fromA.size())
        way = std::min(way, fromA[static_cast<size_t>(g)]);
    }
  if (way == kUnknown) return false;
  const int64_t allowed = int64_t{way} + AllowedDetour(context.Run.Settings.Parms, way);

  for (TimetableRecord* t : context.Set) {
    if (!TakesPart(*t)) continue;
    SearchMarks& marks = SearchStateOf(*t).Marks;
    for (uint32_t s = 0; s < t->StationCount; ++s) {
      const int32_t g = SetNumber(*t, static_cast<int32_t>(s));
      if (g < 0 || static_cast<size_t>(g) >= fromA.size()) continue;
      const int32_t v = fromA[static_cast<size_t>(g)];
      const int32_t u = toB[static_cast<size_t>(g)];
      if (v == kUnknown || u == kUnknown) continue;
      if (int64_t{v} + u <= allowed && s < marks.Allowed.size()) marks.Allowed[s] = 1;
      if (!changesAllowed || s >= marks.Alighting.size()) continue;
      int16_t& word = marks.Alighting[s];
      if (word == 1) continue;
      const bool stops =
          t->StationTypes.empty() || (t->StationTypes[static_cast<int32_t>(s)] & kStationStop) != 0;
      if (word != 0 || stops) word = 1;
    }
  }
  *shortest += way;
  return true;
}

double Distance(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
  const double dx = static_cast<double>(x1) - x2;
  const double dy = static_cast<double>(y1) - y2;
  return std::sqrt(dx * dx + dy * dy);
}

// The margins by which the straight line between two points is widened
// are in hectometres, the grain of a country's map; the maps keep metres.
// (Taken as metres they leave a city's journeys no room to change a few
// streets off the line.) Short ways get a wider margin for the bends of
// the lines.
constexpr double kMarginUnit = 100;

// Within a town the best journeys keep near the straight line between
// their ends, and the ellipse spares the search the rest of the network.
// Between towns they do not: rail lines bend round hills, coasts and
// borders, and the fast trains change at junctions far off the line. On a
// generated country of 720 x 440 km with lines like that, an ellipse
// narrower than the country cut one journey in a few dozen to one in two,
// and one as wide saved nothing; so a leg longer than a town's ways is not
// restricted at all.
constexpr double kLongestTownWay = 30000;

double Widened(double metres) {
  const double g = metres / kMarginUnit;
  const double margin = g <= 150    ? 100
                        : g <= 300  ? 120
                        : g <= 900  ? 150
                        : g <= 1200 ? 200
                        : g <= 1500 ? 300
                                    : 400;
  return metres + margin * kMarginUnit;
}

bool FirstPoint(StationSet const& set, int32_t* x, int32_t* y) {
  for (SearchStation const& s : set)
    if (s.timetable && s.station >= 0) return GisStationPoint(*s.timetable, s.station, x, y);
  return false;
}

}  // namespace

int32_t AllowedDetour(ConnParms const& p, int32_t metres) {
  if (p.DeltaMaxType == 2) return p.DeltaMaxMetres;
  if (p.DeltaMaxType != 1 || p.DeltaMaxPercent <= 0) return 0;
  const int64_t part = int64_t{metres} * p.DeltaMaxPercent / 100;
  return static_cast<int32_t>(
      std::min<int64_t>(std::max<int64_t>(part, kMinimumDetour), INT32_MAX / 4));
}

bool BuildDistanceCorridor(SearchContext& context, SearchRun const& run, int32_t* shortest) {
  *shortest = 0;
  RequestPointList const points = RequestPoints(run);
  for (size_t k = 0; k + 1 < points.size(); ++k)
    if (!CorridorLeg(context, *context.Corridor.memory_, *points[k], *points[k + 1],
                     run.Request.ChangesAllowed, shortest))
      return false;
  return true;
}

bool RestrictByCoordinates(SearchContext const& context, SearchRun const& run) {
  std::array<Ellipse, kMaxViaPoints + 1> legs;
  RequestPointList const points = RequestPoints(run);
  for (size_t k = 0; k + 1 < points.size(); ++k) {
    int32_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    if (!FirstPoint(*points[k], &x1, &y1) || !FirstPoint(*points[k + 1], &x2, &y2)) return false;
    const double straight = Distance(x1, y1, x2, y2);
    if (straight > kLongestTownWay) return false;
    legs[k] = Ellipse(x1, y1, x2, y2, Widened(straight));
  }
  const std::span<Ellipse const> held(legs.data(), points.size() - 1);
  bool cleared = false;
  for (TimetableRecord* t : context.Set) {
    if (!TakesPart(*t) || !t->Gis) continue;
    SearchMarks& marks = SearchStateOf(*t).Marks;
    if (!t->Gis->Stations.ClearOutside(held, marks.Alighting)) continue;
    marks.AlightingListed = false;
    cleared = true;
  }
  return cleared;
}

}  // namespace qo
