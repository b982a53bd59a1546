#include "search_speed/generated_network.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <numeric>
#include <queue>
#include <random>
#include <stdexcept>
#include <string>

namespace qo::bench {
namespace {

namespace w = qo::writer;

constexpr uint16_t kFirstDay = w::DayNumberOf(2025, 1, 1);
constexpr uint16_t kLastDay = w::DayNumberOf(2025, 12, 31);
constexpr int kCalendarClasses = 50;

// One mode of transport on its own square grid of stops.
struct ModeShape {
  uint8_t kind;
  char const* name;
  int32_t keyBase;
  double stops;        // at scale 1
  double trips;        // a day, at scale 1
  int tripsPerLine;    // both directions
  int hopMin, hopMax;  // minutes between neighbouring stops
  int dwell;           // minutes at an intermediate stop
  // Long lines along every n-th row and column of the grid, over its whole
  // width, calling at every (rail) or every other place: they join the
  // local lines, and at the places bus and city stops share with rail
  // stations, the grids.
  int longEvery;
  int longStopEvery;
};

constexpr ModeShape kModes[] = {
    {1, "Rail", 1, 6000, 8000, 40, 4, 9, 1, 4, 1},
    {2, "Bus", 100001, 18000, 30000, 40, 2, 5, 0, 8, 2},
    {3, "City", 200001, 6000, 12000, 100, 1, 3, 0, 8, 1},
};

// Trips a day each way on a long line: hourly.
constexpr int kLongTripsPerDirection = 19;

int Weekday(uint16_t day) { return (day + 1) % 7; }  // 0 Sunday .. 6 Saturday

std::vector<w::Calendar> Calendars(std::mt19937& rng) {
  std::vector<w::Calendar> calendars(kCalendarClasses);
  auto byWeekdays = [](w::Calendar& c, unsigned mask, uint16_t from, uint16_t to) {
    for (uint16_t day = from; day <= to; ++day)
      if (mask >> Weekday(day) & 1) c.days.push_back(day);
  };
  byWeekdays(calendars[0], 0x7F, kFirstDay, kLastDay);  // daily
  byWeekdays(calendars[1], 0x3E, kFirstDay, kLastDay);  // working days
  byWeekdays(calendars[2], 0x41, kFirstDay, kLastDay);  // weekends
  byWeekdays(calendars[3], 0x40, kFirstDay, kLastDay);  // Saturdays
  byWeekdays(calendars[4], 0x01, kFirstDay, kLastDay);  // Sundays
  for (int c = 5; c < kCalendarClasses; ++c) {
    // A weekly pattern over part of the year, with a few days left out.
    const unsigned mask = 1 + rng() % 0x7F;
    const uint16_t from = static_cast<uint16_t>(kFirstDay + rng() % 120);
    const uint16_t to = static_cast<uint16_t>(kLastDay - rng() % 120);
    byWeekdays(calendars[static_cast<size_t>(c)], mask, from, to);
    std::vector<uint16_t>& days = calendars[static_cast<size_t>(c)].days;
    for (int k = 0; k < 6 && days.size() > 1; ++k)
      days.erase(days.begin() + static_cast<long>(rng() % days.size()));
    if (days.empty()) days.push_back(from);
  }
  return calendars;
}

int CalendarOf(std::mt19937& rng) {
  const unsigned r = rng() % 100;
  if (r < 50) return -1;  // every day, without a class of its own
  if (r < 75) return 1;
  if (r < 85) return static_cast<int>(rng() % 5);
  return 5 + static_cast<int>(rng() % (kCalendarClasses - 5));
}

// A line: a walk over the grid that does not step back onto its own stops.
std::vector<uint16_t> LineStops(std::mt19937& rng, int side, int count) {
  std::vector<uint16_t> stops;
  int x = static_cast<int>(rng() % static_cast<unsigned>(side));
  int y = static_cast<int>(rng() % static_cast<unsigned>(side));
  stops.push_back(static_cast<uint16_t>(y * side + x));
  const int dx[] = {1, -1, 0, 0, 1, -1}, dy[] = {0, 0, 1, -1, 1, -1};
  int heading = static_cast<int>(rng() % 4);
  while (static_cast<int>(stops.size()) < count) {
    bool moved = false;
    for (int attempt = 0; attempt < 8 && !moved; ++attempt) {
      // Mostly straight on, now and then a turn.
      const int d = attempt == 0 && rng() % 4 != 0 ? heading : static_cast<int>(rng() % 6);
      const int nx = x + dx[d], ny = y + dy[d];
      if (nx < 0 || ny < 0 || nx >= side || ny >= side) continue;
      const uint16_t s = static_cast<uint16_t>(ny * side + nx);
      if (std::find(stops.begin(), stops.end(), s) != stops.end()) continue;
      x = nx;
      y = ny;
      heading = d;
      stops.push_back(s);
      moved = true;
    }
    if (!moved) break;
  }
  return stops;
}

w::TimetableModel ModeTimetable(std::mt19937& rng, ModeShape const& mode, double scale,
                                std::vector<w::Calendar> const& calendars, int railSide) {
  w::TimetableModel m;
  m.id = mode.kind;
  m.kind = mode.kind;
  m.names = {std::string("Generated ") + mode.name};
  m.description = m.names[0];
  m.first_day = m.data_from = kFirstDay;
  m.last_day = m.data_to = kLastDay;
  m.train_types = {{.abbreviation = {mode.name}, .description = {mode.name}}};
  m.calendars = calendars;
  m.search.max_changes = 5;

  const int side = std::max(3, static_cast<int>(std::lround(std::sqrt(mode.stops * scale))));
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x)
      m.stations.push_back(
          {.name = {std::string(mode.name) + " " + std::to_string(x) + "/" + std::to_string(y)},
           .key = mode.keyBase + static_cast<int32_t>(m.stations.size()),
           .type = 0x01});

  // Walking links to the neighbour on the right, both ways, for a third of
  // the stops.
  for (int y = 0; y < side; ++y)
    for (int x = 0; x + 1 < side; ++x) {
      if (rng() % 3 != 0) continue;
      const uint16_t a = static_cast<uint16_t>(y * side + x), b = static_cast<uint16_t>(a + 1);
      const int8_t minutes = static_cast<int8_t>(2 + rng() % 5);
      m.transfers.push_back({.from = a, .to = b, .minutes = minutes});
      m.transfers.push_back({.from = b, .to = a, .minutes = minutes});
    }

  // Bus and city stops on every other (city: every fourth) place of their
  // grid stand at a rail station: merged with it and linked to it.
  if (mode.kind != 1) {
    const int step = mode.kind == 2 ? 2 : 4;
    const int offset = mode.kind == 2 ? 0 : railSide / 3;
    m.merge_kind = 1;
    w::LinkRecord links{.kind = 1, .area = 0};
    for (int y = 0; y < side; y += step)
      for (int x = 0; x < side; x += step) {
        const int rx = offset + x / step, ry = offset + y / step;
        if (rx >= railSide || ry >= railSide) continue;
        const uint16_t s = static_cast<uint16_t>(y * side + x);
        const int32_t railKey = kModes[0].keyBase + ry * railSide + rx;
        m.stations[s].merge_key = railKey;
        links.entries.push_back(
            {.station = s, .other_key = railKey, .value = static_cast<uint8_t>(2 + rng() % 4)});
      }
    m.links = {links};
  }

  // The long lines first: rows, then columns, at the given spacing. They
  // take their trips out of the mode's number.
  std::vector<std::vector<uint16_t>> longPaths;
  for (int axis = 0; axis < 2; ++axis)
    for (int row = 0; row < side; row += mode.longEvery) {
      std::vector<uint16_t> path;
      for (int along = 0; along < side; along += mode.longStopEvery)
        path.push_back(static_cast<uint16_t>(axis == 0 ? row * side + along : along * side + row));
      if (path.size() >= 2) longPaths.push_back(std::move(path));
    }
  const double longTrips = static_cast<double>(longPaths.size()) * 2 * kLongTripsPerDirection;
  const int localLines =
      std::max(1, static_cast<int>(std::lround(std::max(0.0, mode.trips * scale - longTrips) /
                                               mode.tripsPerLine)));
  const int spread = 19 * 60;  // from 4:30 to 23:30
  const int lines = static_cast<int>(longPaths.size()) + localLines;
  for (int line = 0; line < lines; ++line) {
    const bool isLong = line < static_cast<int>(longPaths.size());
    const std::vector<uint16_t> path =
        isLong ? longPaths[static_cast<size_t>(line)]
               : LineStops(rng, side, 15 + static_cast<int>(rng() % 11));
    if (path.size() < 2) continue;
    // A long line runs fast, without waits.
    const int hopMax = isLong ? mode.hopMin + 1 : mode.hopMax;
    const int dwell = isLong ? 0 : mode.dwell;
    std::vector<int> hops;
    for (size_t i = 1; i < path.size(); ++i)
      hops.push_back((isLong ? mode.longStopEvery : 1) *
                     (mode.hopMin +
                      static_cast<int>(rng() % static_cast<unsigned>(hopMax - mode.hopMin + 1))));
    const int perDirection = isLong ? kLongTripsPerDirection : mode.tripsPerLine / 2;
    const int headway = std::max(1, spread / perDirection);
    const int firstTrip = 270 + static_cast<int>(rng() % static_cast<unsigned>(headway));
    for (int direction = 0; direction < 2; ++direction)
      for (int trip = 0; trip < perDirection; ++trip) {
        w::Train train;
        train.number = std::to_string((line + 1) * 1000 + direction * 500 + trip);
        train.calendar = isLong ? -1 : CalendarOf(rng);
        int minute = firstTrip + trip * headway + direction * (headway / 2);
        for (size_t k = 0; k < path.size(); ++k) {
          const size_t i = direction == 0 ? k : path.size() - 1 - k;
          w::Stop stop{.station = path[i]};
          if (k > 0) {
            minute += hops[direction == 0 ? i - 1 : i];
            stop.arrival = minute;
          }
          if (k + 1 < path.size()) {
            if (k > 0) minute += dwell;
            stop.departure = minute;
          }
          train.stops.push_back(stop);
        }
        m.trains.push_back(std::move(train));
      }
  }
  return m;
}

}  // namespace

GeneratedNetwork GenerateNetwork(uint32_t seed, double scale) {
  std::mt19937 rng(seed);
  GeneratedNetwork net;
  const std::vector<w::Calendar> calendars = Calendars(rng);
  const int railSide =
      std::max(3, static_cast<int>(std::lround(std::sqrt(kModes[0].stops * scale))));
  for (ModeShape const& mode : kModes)
    net.timetables.push_back(ModeTimetable(rng, mode, scale, calendars, railSide));
  net.options.share_stop_patterns = true;
  return net;
}

namespace {

// The country lies on a plane in kilometres, its corner at this latitude
// and longitude: central Europe, well inside the map's area.
constexpr double kCountryWidth = 720;
constexpr double kCountryHeight = 440;
constexpr double kSouth = 47.6;
constexpr double kWest = 9.0;
constexpr double kPi = 3.14159265358979323846;

struct Point {
  double x = 0, y = 0;
};

double Length(Point a, Point b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A line between two stations: the stations it passes in order, with
// their kilometres along the track from the first.
struct Track {
  int from = 0, to = 0;
  std::vector<int> stations;
  std::vector<double> km;
};

class CountryBuilder {
 public:
  CountryBuilder(uint32_t seed, double scale) : rng_(seed), scale_(scale) {}

  void Build() {
    PlaceTowns();
    JoinTowns();
    for (auto const& [a, b] : joins_) tracks_.push_back(Lay(a, b, 12, 25));
    AddBranches();
  }

  void Write(std::string const& folder) {
    std::filesystem::create_directories(folder);
    Table agency(folder, "agency.txt", "agency_id,agency_name,agency_url,agency_timezone");
    std::fprintf(agency.f, "R,Country Rail,https://example.invalid,Europe/Prague\n");
    Table stops(folder, "stops.txt", "stop_id,stop_name,stop_lat,stop_lon");
    for (size_t s = 0; s < points_.size(); ++s) {
      const double lat = kSouth + points_[s].y / 111.2;
      const double lon = kWest + points_[s].x / (111.32 * std::cos(lat * kPi / 180));
      std::fprintf(stops.f, "%zu,%s %zu,%.5f,%.5f\n", s + 1,
                   static_cast<int>(s) < towns_ ? "Town" : "Halt", s + 1, lat, lon);
    }
    Table calendar(folder, "calendar.txt",
                   "service_id,monday,tuesday,wednesday,thursday,friday,saturday,sunday,"
                   "start_date,end_date");
    std::fprintf(calendar.f, "D,1,1,1,1,1,1,1,20250101,20251231\n");
    std::fprintf(calendar.f, "W,1,1,1,1,1,0,0,20250101,20251231\n");
    // A change at a town takes longer than the feed's default.
    Table transfers(folder, "transfers.txt",
                    "from_stop_id,to_stop_id,transfer_type,min_transfer_time");
    for (int s = 0; s < towns_; ++s) std::fprintf(transfers.f, "%d,%d,2,240\n", s + 1, s + 1);
    routes_ = std::make_unique<Table>(folder, "routes.txt",
                                      "route_id,agency_id,route_short_name,route_type");
    trips_ = std::make_unique<Table>(folder, "trips.txt", "route_id,service_id,trip_id");
    times_ = std::make_unique<Table>(folder, "stop_times.txt",
                                     "trip_id,arrival_time,departure_time,stop_id,stop_sequence");
    RegionalTrains();
    LongTrains();
    routes_.reset();
    trips_.reset();
    times_.reset();
  }

 private:
  struct Table {
    Table(std::string const& folder, char const* name, char const* header)
        : f(std::fopen((folder + "/" + name).c_str(), "wb")) {
      if (!f) throw std::runtime_error(std::string("cannot write ") + name);
      std::fprintf(f, "%s\n", header);
    }
    ~Table() { std::fclose(f); }
    std::FILE* f;
  };

  double Uniform(double lo, double hi) {
    return std::uniform_real_distribution<double>(lo, hi)(rng_);
  }
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
  bool Inside(Point p) const {
    return p.x >= 0 && p.y >= 0 && p.x <= kCountryWidth && p.y <= kCountryHeight;
  }

  // Towns at least a day's walk apart, fewer where the country is full.
  void PlaceTowns() {
    const int wanted = std::max(6, static_cast<int>(std::lround(24 * scale_)));
    const double spacing = 80 / std::sqrt(scale_);
    for (int attempt = 0; attempt < 20000 && static_cast<int>(points_.size()) < wanted; ++attempt) {
      const Point p{Uniform(0, kCountryWidth), Uniform(0, kCountryHeight)};
      if (std::all_of(points_.begin(), points_.end(),
                      [&](Point q) { return Length(p, q) >= spacing; }))
        points_.push_back(p);
    }
    towns_ = static_cast<int>(points_.size());
  }

  // A tree of the shortest joins, so that every town is reached, and the
  // joins to each town's nearest neighbours: a mesh whose ways between far
  // towns go round by junctions off the straight line.
  void JoinTowns() {
    struct Join {
      double length;
      int a, b;
    };
    std::vector<Join> candidates;
    for (int a = 0; a < towns_; ++a)
      for (int b = a + 1; b < towns_; ++b)
        candidates.push_back({Length(points_[a], points_[b]), a, b});
    std::sort(candidates.begin(), candidates.end(),
              [](Join const& x, Join const& y) { return x.length < y.length; });
    std::vector<int> group(static_cast<size_t>(towns_));
    std::iota(group.begin(), group.end(), 0);
    std::function<int(int)> root = [&](int a) {
      return group[a] == a ? a : group[a] = root(group[a]);
    };
    // The three nearest towns of each, for the extra joins.
    auto near = [&](int a, int b) {
      int closer = 0;
      for (int c = 0; c < towns_; ++c)
        closer += c != a && Length(points_[a], points_[c]) < Length(points_[a], points_[b]);
      return closer < 3;
    };
    for (Join const& j : candidates) {
      if (root(j.a) != root(j.b)) {
        group[root(j.a)] = root(j.b);
        joins_.push_back({j.a, j.b});
      } else if (j.length < 220 && (near(j.a, j.b) || near(j.b, j.a)) && Uniform(0, 1) < 0.8) {
        joins_.push_back({j.a, j.b});
      }
    }
  }

  // A track from station `a` to `b` (a new terminus when b is -1, at
  // `end`), bent to one side, with halts every `lo` to `hi` km.
  Track Lay(int a, int b, double lo, double hi, Point end = {}) {
    const Point p = points_[static_cast<size_t>(a)];
    const Point q = b >= 0 ? points_[static_cast<size_t>(b)] : end;
    const double length = Length(p, q);
    // The bend: a quadratic curve through a point beside the middle.
    const double side = Uniform(-0.3, 0.3) * length;
    const Point mid{(p.x + q.x) / 2 - side * (q.y - p.y) / length,
                    (p.y + q.y) / 2 + side * (q.x - p.x) / length};
    auto at = [&](double t) {
      const double u = 1 - t;
      return Point{u * u * p.x + 2 * u * t * mid.x + t * t * q.x,
                   u * u * p.y + 2 * u * t * mid.y + t * t * q.y};
    };
    constexpr int kSteps = 64;
    std::vector<Point> curve;
    std::vector<double> along{0};
    for (int i = 0; i <= kSteps; ++i) {
      curve.push_back(at(static_cast<double>(i) / kSteps));
      if (i > 0) along.push_back(along.back() + Length(curve[i - 1], curve[i]));
    }
    Track track;
    track.from = a;
    track.stations.push_back(a);
    track.km.push_back(0);
    const double total = along.back();
    for (double km = Uniform(lo, hi); km < total - lo / 2; km += Uniform(lo, hi)) {
      const size_t i =
          static_cast<size_t>(std::upper_bound(along.begin(), along.end(), km) - along.begin() - 1);
      const double t = (km - along[i]) / std::max(1e-9, along[i + 1] - along[i]);
      const Point s{curve[i].x + t * (curve[i + 1].x - curve[i].x),
                    curve[i].y + t * (curve[i + 1].y - curve[i].y)};
      points_.push_back(Inside(s) ? s
                                  : Point{std::clamp(s.x, 0.0, kCountryWidth),
                                          std::clamp(s.y, 0.0, kCountryHeight)});
      track.stations.push_back(static_cast<int>(points_.size()) - 1);
      track.km.push_back(km);
    }
    if (b < 0) {
      points_.push_back(q);
      b = static_cast<int>(points_.size()) - 1;
    }
    track.to = b;
    track.stations.push_back(b);
    track.km.push_back(total);
    return track;
  }

  // Branches from towns to termini in the country.
  void AddBranches() {
    const int wanted = static_cast<int>(std::lround(12 * scale_));
    for (int made = 0, attempt = 0; made < wanted && attempt < 1000; ++attempt) {
      const int town = Pick(0, towns_ - 1);
      const double angle = Uniform(0, 2 * kPi);
      const double length = Uniform(30, 100);
      const Point end{points_[static_cast<size_t>(town)].x + length * std::cos(angle),
                      points_[static_cast<size_t>(town)].y + length * std::sin(angle)};
      if (!Inside(end)) continue;
      branches_.push_back(Lay(town, -1, 10, 20, end));
      ++made;
    }
  }

  // The ways between towns over the tracks of the joins, by kilometres.
  std::vector<int> Way(int from, int to, double* km) {
    std::vector<double> dist(static_cast<size_t>(towns_), 1e18);
    std::vector<int> via(static_cast<size_t>(towns_), -1);
    using Entry = std::pair<double, int>;
    std::priority_queue<Entry, std::vector<Entry>, std::greater<Entry>> queue;
    dist[static_cast<size_t>(from)] = 0;
    queue.push({0, from});
    while (!queue.empty()) {
      auto [d, a] = queue.top();
      queue.pop();
      if (d > dist[static_cast<size_t>(a)]) continue;
      for (size_t k = 0; k < tracks_.size(); ++k) {
        Track const& t = tracks_[k];
        if (t.from != a && t.to != a) continue;
        const int b = t.from == a ? t.to : t.from;
        if (d + t.km.back() < dist[static_cast<size_t>(b)]) {
          dist[static_cast<size_t>(b)] = d + t.km.back();
          via[static_cast<size_t>(b)] = static_cast<int>(k);
          queue.push({dist[static_cast<size_t>(b)], b});
        }
      }
    }
    *km = dist[static_cast<size_t>(to)];
    std::vector<int> tracks;
    for (int at = to; at != from && via[static_cast<size_t>(at)] >= 0;) {
      Track const& t = tracks_[static_cast<size_t>(via[static_cast<size_t>(at)])];
      tracks.push_back(via[static_cast<size_t>(at)]);
      at = t.from == at ? t.to : t.from;
    }
    std::reverse(tracks.begin(), tracks.end());
    return tracks;
  }

  // One stop of a trip: a station, its kilometres from the trip's start
  // and whether the trip stops there.
  struct Call {
    int station;
    double km;
  };

  // The calls of the tracks joined into one way from `from`, every one or
  // only the towns.
  std::vector<Call> Calls(std::vector<int> const& tracks, int from, bool towns) {
    std::vector<Call> calls;
    double base = 0;
    int at = from;
    for (int k : tracks) {
      Track const& t = tracks_[static_cast<size_t>(k)];
      const bool forward = t.from == at;
      const size_t n = t.stations.size();
      for (size_t i = calls.empty() ? 0 : 1; i < n; ++i) {
        const size_t j = forward ? i : n - 1 - i;
        const double km = base + (forward ? t.km[j] : t.km.back() - t.km[j]);
        if (!towns || t.stations[j] < towns_ || i == n - 1 || calls.empty())
          calls.push_back({t.stations[j], km});
      }
      base += t.km.back();
      at = forward ? t.to : t.from;
    }
    return calls;
  }

  static void Time(std::FILE* f, int minutes) {
    std::fprintf(f, "%02d:%02d:00", minutes / 60, minutes % 60);
  }

  // Trips of one route over the calls, each way, from `first` every
  // `headway` minutes up to `last`; `speed` in km/h, `dwell` minutes at
  // every stop between the ends (at towns `townDwell`).
  void Route(char const* prefix, std::vector<Call> const& calls, int first, int last, int headway,
             double speed, int dwell, int townDwell, bool weekdays) {
    const int route = ++routeCount_;
    std::fprintf(routes_->f, "%s%d,R,%s%d,2\n", prefix, route, prefix, route);
    for (int direction = 0; direction < 2; ++direction) {
      const int offset = direction * Pick(0, std::min(headway - 1, std::max(0, last - first)));
      for (int start = first + offset; start <= last; start += headway) {
        const int trip = ++tripCount_;
        std::fprintf(trips_->f, "%s%d,%s,T%d\n", prefix, route,
                     weekdays && trip % 3 == 0 ? "W" : "D", trip);
        double minute = start;
        const size_t n = calls.size();
        for (size_t i = 0; i < n; ++i) {
          Call const& c = calls[direction == 0 ? i : n - 1 - i];
          if (i > 0) {
            Call const& p = calls[direction == 0 ? i - 1 : n - i];
            minute += std::max(1.0, std::abs(c.km - p.km) / speed * 60);
          }
          const int arrival = static_cast<int>(std::lround(minute));
          if (i > 0 && i + 1 < n) minute += c.station < towns_ ? townDwell : dwell;
          const int departure = static_cast<int>(std::lround(minute));
          std::fprintf(times_->f, "T%d,", trip);
          Time(times_->f, arrival);
          std::fputc(',', times_->f);
          Time(times_->f, departure);
          std::fprintf(times_->f, ",%d,%zu\n", c.station + 1, i + 1);
        }
      }
    }
  }

  // Every track and branch has its stopping trains, hourly or every two
  // hours through the day; some run on working days only.
  void RegionalTrains() {
    for (Track const& t : tracks_) {
      std::vector<Call> calls;
      for (size_t i = 0; i < t.stations.size(); ++i) calls.push_back({t.stations[i], t.km[i]});
      Route("R", calls, 300 + Pick(0, 59), 1350, Pick(0, 1) ? 60 : 120, 65, 1, 2, true);
    }
    for (Track const& t : branches_) {
      std::vector<Call> calls;
      for (size_t i = 0; i < t.stations.size(); ++i) calls.push_back({t.stations[i], t.km[i]});
      Route("B", calls, 330 + Pick(0, 59), 1290, 120, 55, 1, 1, false);
    }
  }

  // Expresses between far towns, calling at the towns on their way, and
  // night trains over the longest ways, which wait at some towns to reach
  // the far end in the morning.
  void LongTrains() {
    const int expresses = static_cast<int>(std::lround(12 * scale_));
    const int nights = std::max(2, static_cast<int>(std::lround(5 * scale_)));
    for (int made = 0, attempt = 0; made < expresses + nights && attempt < 5000; ++attempt) {
      const int a = Pick(0, towns_ - 1), b = Pick(0, towns_ - 1);
      const bool night = made >= expresses;
      if (a == b || Length(points_[a], points_[b]) < (night ? 400 : 250)) continue;
      double km = 0;
      std::vector<int> const way = Way(a, b, &km);
      if (way.empty()) continue;
      const std::vector<Call> calls = Calls(way, a, true);
      if (night) {
        // Through the night at a slow pace, with long halts at the towns.
        Route("EN", calls, 1200 + Pick(0, 150), 1380, 1440, 80, 2, 12, false);
      } else {
        Route("EX", calls, 360 + Pick(0, 59), 1200, Pick(0, 1) ? 120 : 180, 120, 2, 3, false);
      }
      ++made;
    }
  }

  std::mt19937 rng_;
  double scale_;
  std::vector<Point> points_;  // the stations: towns first
  int towns_ = 0;
  std::vector<std::pair<int, int>> joins_;
  std::vector<Track> tracks_, branches_;
  std::unique_ptr<Table> routes_, trips_, times_;
  int routeCount_ = 0, tripCount_ = 0;
};

}  // namespace

void WriteCountryFeed(std::string const& folder, uint32_t seed, double scale) {
  CountryBuilder builder(seed, scale);
  builder.Build();
  builder.Write(folder);
}

}  // namespace qo::bench
