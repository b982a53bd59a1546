// Connection searches through the exported interface, as the program makes
// them on every click: random From and To stations, by departure and by
// arrival, direct and with up to five changes, with and without a via
// point, the automatic strategy on and off. Prints the times (median, p95,
// max) per kind of query, what the searches did (windows, labels, rides,
// station events, the split between preparation, rounds and clean-up),
// the peak memory, and the later connections asked five times after a
// search.
//
//   search_speed_bench                          # the national-size network
//   search_speed_bench --network plzen          # the Plzeň feed
//   search_speed_bench --network country        # a generated country's rail feed
//   search_speed_bench --scale 0.02 --queries 40 --csv out.csv
//   search_speed_bench --network plzen --joined   # pairs that trains join
//   search_speed_bench --network plzen --defaults --places   # as the connection window asks
//   search_speed_bench --network plzen --only 861,1949   # those queries alone
//   search_speed_bench --network plzen --only 1141 --repeat 50   # one query, warm, to profile
//   search_speed_bench --feed amtrak.zip --date 2021-09-15 --raptor   # any GTFS feed and day
//
// A missing feed ends the run with code 77 (skipped).
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "Qo.h"
#include "api/search_instance.h"
#include "gtfs/gtfs_import.h"
#include "load/loaded_set.h"
#include "load/timetable_record.h"
#include "search/search_run.h"
#include "search_speed/generated_network.h"
#include "search_speed/kept_memory.h"
#include "search_speed/raptor.h"
#include "writer/timetable_writer.h"

namespace {

namespace w = qo::writer;

struct Options {
  std::string network = "national";
  // A GTFS feed (a .zip file or a folder) imported as qobuild imports it,
  // in place of the network; and the day searched (YYYY-MM-DD).
  std::string feed;
  std::string date;
  double scale = 1.0;
  uint32_t seed = 26;
  int queries = 400;
  std::string csv;
  bool joinedPairs = false;
  // Each end and via point as the program names it: every station of its
  // timetable under the drawn station's name (all platforms of a stop).
  bool places = false;
  // Every query as the connection window asks by default: by departure,
  // with changes, no via point, the fixed strategy.
  bool defaults = false;
  // Query numbers to run alone (the others are made all the same, so that
  // a number names the same query as in a full run).
  std::vector<int> only;
  // The window of departures one pass answers for and the further windows
  // tried when it finds nothing (0 and -1: the kernel's own).
  int window = 0;
  int retries = -1;
  // Each query runs this many times in turn; the last run's figures count.
  int repeat = 1;
  // A plain RAPTOR answers the queries without a via point beside the
  // kernel, one departure (arrival) time each.
  bool raptor = false;
  // With --raptor: a folder where the RAPTOR's network of each direction
  // is written with the queries it answers, for another router, holding
  // the runs of the days from exportBefore before the day searched to
  // exportAfter after it.
  std::string exportTo;
  int exportBefore = 1;
  int exportAfter = 2;
  // The search by coordinates (on by default, as in the kernel).
  bool coordinates = true;
  // Every query by departure with changes from the stations in turn to
  // the station of this key (0: random ends), at this minute (-1: random).
  int32_t toKey = 0;
  int time = -1;
};

struct Place {
  int timetable = 0;
  int station = 0;
};

struct Query {
  Place from, to, via;
  // With --places: the stations of each point (else just the one above).
  std::vector<Place> fromPlace, toPlace, viaPlace;
  bool hasVia = false;
  int time = 0;
  bool byDeparture = true;
  bool changes = true;
  bool autoStrategy = false;
};

struct Outcome {
  double micros = 0;
  int found = 0;
  int error = 0;
  uint64_t digest = 0;  // of the connections found, without their IDs
  // By departure the earliest arrival, by arrival the latest departure
  // (minutes from midnight of the day searched), with the buffer built.
  int best = 0;
  qo::SearchCounters counters;
  // The same query answered by the RAPTOR (with --raptor, no via point).
  bool raptorAsked = false;
  double raptorMicros = 0;
  qo::bench::RaptorAnswer raptor;
  // And with its first ride within the kernel's window (not timed).
  qo::bench::RaptorAnswer raptorInWindow;
  // And once for every departure of the kernel's first window.
  double raptorEachMicros = 0;
  int raptorRuns = 0;
};

double Seconds(std::chrono::steady_clock::time_point since) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - since).count();
}

double PeakMegabytes() {
  struct rusage usage {};
  ::getrusage(RUSAGE_SELF, &usage);
  return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

// The Wednesday on which the most of a feed's trains leave their first
// stop (the earliest of equals). A feed's validity may begin months before
// most of its trips run (a few services of the Amtrak feed start a year
// early), where the Wednesday of its second week finds nothing to search.
int BusiestWednesday(w::TimetableModel const& model) {
  const int first = model.first_day;
  const int last = std::max(first, static_cast<int>(model.last_day));
  std::vector<int64_t> perCalendar(model.calendars.size(), 0);
  int64_t everyDay = 0;
  for (w::Train const& train : model.trains) {
    if (train.calendar >= 0 && static_cast<size_t>(train.calendar) < perCalendar.size())
      ++perCalendar[static_cast<size_t>(train.calendar)];
    else
      ++everyDay;
  }
  std::vector<int64_t> running(static_cast<size_t>(last - first + 1), everyDay);
  for (size_t c = 0; c < model.calendars.size(); ++c)
    for (uint16_t d : model.calendars[c].days)
      if (d >= first && d <= last) running[static_cast<size_t>(d - first)] += perCalendar[c];
  int best = -1;
  for (int d = first; d <= last; ++d)
    if ((d + 1) % 7 == 3 && (best < 0 || running[static_cast<size_t>(d - first)] >
                                             running[static_cast<size_t>(best - first)]))
      best = d;
  if (best < 0) {
    // Shorter than a week: the first Wednesday on from its first day.
    best = first;
    while ((best + 1) % 7 != 3) ++best;
  }
  return best;
}

// A figure of /proc/self/status in MB: VmRSS, the resident memory now,
// or VmHWM, its peak since the process began or since ResetPeak.
double StatusMegabytes(char const* field) {
  FILE* f = std::fopen("/proc/self/status", "r");
  if (!f) return 0;
  char line[256];
  double kb = 0;
  const size_t length = std::strlen(field);
  while (std::fgets(line, sizeof line, f))
    if (std::strncmp(line, field, length) == 0 && line[length] == ':')
      kb = std::atof(line + length + 1);
  std::fclose(f);
  return kb / 1024;
}

// Makes the resident memory now the peak (Linux forgets the higher one),
// so that the next VmHWM is the peak of what follows.
void ResetPeak() {
  ::malloc_trim(0);
  if (FILE* f = std::fopen("/proc/self/clear_refs", "w")) {
    std::fputs("5", f);
    std::fclose(f);
  }
}

// The heap the process holds now: the kernel reads its timetables into
// memory and keeps its search scratch there, so the difference around a
// step is what the kernel keeps for it (the peak above also counts the
// import and the models, which the kernel does not keep).
double HeapMegabytes() {
  const struct mallinfo2 m = ::mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1 << 20);
}

// Writes the models to a folder of their own, each with the map file the
// import made for it (as qobuild writes it beside the timetable), and
// loads them through the exported interface.
bool LoadTimetables(std::vector<w::TimetableModel> const& models,
                    std::vector<w::GisModel> const& maps, w::WriteOptions const& options,
                    std::string const& folder) {
  std::filesystem::create_directories(folder);
  std::vector<std::string> names;
  for (size_t i = 0; i < models.size(); ++i) {
    names.push_back(folder + "/t" + std::to_string(i) + ".qo");
    w::SaveFile(names.back(), w::WriteTimetable(models[i], options).bytes);
    if (i < maps.size() && !maps[i].station_points.empty())
      w::SaveFile(folder + "/t" + std::to_string(i) + qo::gtfs::kMapExtension,
                  w::WriteExtension({.type = w::ExtensionType::kGis,
                                     .owner_id = static_cast<int32_t>(models[i].id),
                                     .gis = maps[i]})
                      .bytes);
  }
  std::vector<char const*> paths;
  for (std::string const& n : names) paths.push_back(n.c_str());
  return QoInit2(paths.data(), static_cast<int>(paths.size()), nullptr) ==
         static_cast<int>(models.size());
}

// Random pairs of stations some train calls at (via points too), in any
// timetables; or with --joined pairs that trains join: To lies one train
// (direct) or one or two trains (with changes) away from From, in the same
// timetable, and a via point is a stop on the way.
class QueryMaker {
 public:
  QueryMaker(std::vector<w::TimetableModel> const& models, uint32_t seed, bool joined)
      : models_(models), rng_(seed), joined_(joined) {
    for (w::TimetableModel const& m : models) {
      trainsAt_.emplace_back(m.stations.size());
      for (size_t t = 0; t < m.trains.size(); ++t)
        for (w::Stop const& stop : m.trains[t].stops)
          trainsAt_.back()[stop.station].push_back(static_cast<int>(t));
    }
  }

  Query Make(int i) {
    Query q;
    // Every combination of the four switches comes round in turn.
    q.byDeparture = (i & 1) == 0;
    q.changes = (i & 2) == 0;
    q.hasVia = (i & 4) != 0;
    q.autoStrategy = (i & 8) != 0;
    q.time = Pick(300, 1260);
    if (!joined_) {
      q.from = RandomPlace();
      do q.to = RandomPlace();
      while (q.to.timetable == q.from.timetable && q.to.station == q.from.station);
      if (q.hasVia) {
        do q.via = RandomPlace();
        while ((q.via.timetable == q.from.timetable && q.via.station == q.from.station) ||
               (q.via.timetable == q.to.timetable && q.via.station == q.to.station));
      }
      return q;
    }
    for (;;) {
      // The rail timetable is asked most, as in the program.
      const int tt =
          models_.size() > 1 && Pick(0, 3) == 0 ? Pick(1, static_cast<int>(models_.size()) - 1) : 0;
      w::TimetableModel const& m = models_[static_cast<size_t>(tt)];
      q.from = {tt, Pick(0, static_cast<int>(m.stations.size()) - 1)};
      const int first = LaterStop(tt, q.from.station, -1);
      if (first < 0) continue;
      const bool twoTrains = q.changes && (q.hasVia || Pick(0, 1) == 1);
      int to = first;
      if (twoTrains) {
        to = LaterStop(tt, first, -1);
      } else if (q.hasVia) {
        to = LaterStop(tt, q.from.station, first);  // on the same train beyond the via point
      }
      if (to < 0 || to == q.from.station || (q.hasVia && to == first)) continue;
      q.to = {tt, to};
      if (q.hasVia) q.via = {tt, first};
      return q;
    }
  }

 private:
  int Pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }

  // A station some train calls at; the rail timetable is asked most.
  Place RandomPlace() {
    for (;;) {
      const int tt =
          models_.size() > 1 && Pick(0, 3) == 0 ? Pick(1, static_cast<int>(models_.size()) - 1) : 0;
      const int s = Pick(0, static_cast<int>(models_[static_cast<size_t>(tt)].stations.size()) - 1);
      if (!trainsAt_[static_cast<size_t>(tt)][static_cast<size_t>(s)].empty()) return {tt, s};
    }
  }

  // A stop after `station` on a train through it (after `beyond` on that
  // train when given), -1 when there is none.
  int LaterStop(int tt, int station, int beyond) {
    std::vector<int> const& trains =
        trainsAt_[static_cast<size_t>(tt)][static_cast<size_t>(station)];
    if (trains.empty()) return -1;
    w::Train const& train = models_[static_cast<size_t>(tt)].trains[static_cast<size_t>(
        trains[static_cast<size_t>(Pick(0, static_cast<int>(trains.size()) - 1))])];
    size_t at = 0;
    while (train.stops[at].station != station) ++at;
    if (beyond >= 0) {
      size_t b = at + 1;
      while (b < train.stops.size() && train.stops[b].station != beyond) ++b;
      if (b >= train.stops.size()) return -1;
      at = b;
    }
    if (at + 1 >= train.stops.size()) return -1;
    return train
        .stops[static_cast<size_t>(
            Pick(static_cast<int>(at) + 1, static_cast<int>(train.stops.size()) - 1))]
        .station;
  }

  std::vector<w::TimetableModel> const& models_;
  std::mt19937 rng_;
  bool joined_;
  std::vector<std::vector<std::vector<int>>> trainsAt_;
};

// The search by coordinates as the run asks for it.
int searchByCoordinates = 1;

// Changes the kernel's connection parameters in place: the others stay as
// set before.
template <typename Change>
void ChangeParms(Change change) {
  CONNPARMS_REC* current = QoGetConnectionParms();
  if (!current) return;
  CONNPARMS_REC parms{};
  QoCopyConnectionParms(&parms, current);
  change(parms);
  QoSetConnectionParms(&parms);
  QoFreeConnectionParms(&parms);
}

// Once, before the first search (0 and -1: the kernel's own).
void SetWindow(int minutes, int retries) {
  ChangeParms([&](CONNPARMS_REC& parms) {
    if (minutes > 0) parms.window_direct = parms.window_changes = minutes;
    if (retries >= 0) parms.retries_direct = parms.retries_changes = retries;
  });
}

void SetStrategy(bool autoStrategy) {
  ChangeParms([&](CONNPARMS_REC& parms) {
    parms.max_changes = 5;
    parms.auto_strategy = autoStrategy ? 1 : 0;
  });
}

// FNV-1a over the result buffer's records, the connection IDs left out
// (they count over the life of the process): two runs that found the same
// connections have the same digest.
uint64_t Digest(unsigned char const* buffer, int count) {
  uint64_t h = 0xcbf29ce484222325ull;
  auto add = [&](int v) {
    for (int b = 0; b < 4; ++b) {
      h ^= static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * b));
      h *= 0x100000001b3ull;
    }
  };
  if (!buffer) return 0;
  for (int i = 0; i < count; ++i) {
    CONNHEAD_REC head;
    std::memcpy(&head, buffer, sizeof head);
    buffer += sizeof head;
    add(head.legs);
    add(head.distance);
    add(head.duration);
    for (int k = 0; k < head.legs; ++k) {
      CONNLEG_REC leg;
      std::memcpy(&leg, buffer, sizeof leg);
      buffer += sizeof leg;
      for (int v : {leg.timetable, leg.train, leg.departure, leg.arrival, leg.boarding_offset,
                    leg.departure_day, leg.arrival_day, leg.from, leg.to})
        add(v);
    }
  }
  return h;
}

// The connections of a result buffer, leg by leg (QO_BENCH_SHOW=1).
void Show(unsigned char const* buffer, int count) {
  for (int i = 0; buffer && i < count; ++i) {
    CONNHEAD_REC head;
    std::memcpy(&head, buffer, sizeof head);
    buffer += sizeof head;
    std::printf("  connection %d:", i);
    for (int k = 0; k < head.legs; ++k) {
      CONNLEG_REC leg;
      std::memcpy(&leg, buffer, sizeof leg);
      buffer += sizeof leg;
      std::printf(" [train %d: %d:%d@%d -> %d:%d@%d]", leg.train, leg.timetable, leg.from,
                  leg.departure_day * 1440 + leg.departure, leg.timetable, leg.to,
                  leg.arrival_day * 1440 + leg.arrival);
    }
    std::printf("\n");
  }
}

// The earliest arrival (latest departure) of the connections in a result
// buffer.
int Best(unsigned char const* buffer, int count, bool byDeparture) {
  int best = byDeparture ? INT32_MAX : INT32_MIN;
  for (int i = 0; buffer && i < count; ++i) {
    CONNHEAD_REC head;
    std::memcpy(&head, buffer, sizeof head);
    buffer += sizeof head;
    CONNLEG_REC first, last;
    std::memcpy(&first, buffer, sizeof first);
    std::memcpy(&last, buffer + (head.legs - 1) * sizeof last, sizeof last);
    buffer += head.legs * sizeof last;
    best = byDeparture ? std::min(best, last.arrival_day * 1440 + last.arrival)
                       : std::max(best, first.departure_day * 1440 + first.departure);
  }
  return best;
}

// With `digest` the result buffer is built too, and its digest kept.
Outcome Run(Query const& q, int day, int month, int year, bool digest = false) {
  SetStrategy(q.autoStrategy);
  // The arrays of one point: its stations, each a station (list -1); a
  // via point's first entry starts it (bit 31 of the timetable).
  struct Point {
    std::vector<int> items, lists, timetables;
    Point(Place one, std::vector<Place> const& place, bool via) {
      for (Place const& p : place.empty() ? std::vector<Place>{one} : place) {
        items.push_back(p.station);
        lists.push_back(-1);
        timetables.push_back(p.timetable);
      }
      if (via) timetables[0] |= static_cast<int>(0x80000000u);
    }
    int Count() const { return static_cast<int>(items.size()); }
  };
  const Point from(q.from, q.fromPlace, false), to(q.to, q.toPlace, false),
      via(q.via, q.viaPlace, true);
  qo::TheSearch().Counters = {};
  Outcome out;
  int count = 0;
  unsigned char* buffer = nullptr;
  auto start = std::chrono::steady_clock::now();
  QoConnectionExt2(from.items.data(), from.lists.data(), from.timetables.data(), nullptr,
                   from.Count(), to.items.data(), to.lists.data(), to.timetables.data(), nullptr,
                   to.Count(), q.hasVia ? via.items.data() : nullptr, via.lists.data(),
                   via.timetables.data(), q.hasVia ? via.Count() : 0, nullptr, nullptr, nullptr, 0,
                   q.time, day, month, year, q.changes ? 1 : 0, q.byDeparture ? 1 : 0, nullptr,
                   &count, digest ? &buffer : nullptr);
  out.micros = Seconds(start) * 1e6;
  out.error = QoError();
  out.found = count;
  out.digest = Digest(buffer, count);
  out.best = Best(buffer, count, q.byDeparture);
  if (std::getenv("QO_BENCH_SHOW")) Show(buffer, count);
  out.counters = qo::TheSearch().Counters;
  return out;
}

// The RAPTOR's answer to the same query, timed like the kernel's.
qo::bench::RaptorQuery RaptorQueryOf(Query const& q, uint16_t day) {
  qo::bench::RaptorQuery r;
  for (Place p : q.fromPlace.empty() ? std::vector<Place>{q.from} : q.fromPlace)
    r.from.push_back({p.timetable, p.station});
  for (Place p : q.toPlace.empty() ? std::vector<Place>{q.to} : q.toPlace)
    r.to.push_back({p.timetable, p.station});
  r.day = day;
  r.time = q.time;
  r.byDeparture = q.byDeparture;
  r.maxTrips = q.changes ? 6 : 1;
  return r;
}

// `window` is the kernel's first window for the query: the RAPTOR is also
// run once for each departure within it, and asked for its best journey
// that leaves within it.
void RunRaptor(qo::bench::Raptor& raptor, Query const& q, uint16_t day, int window, Outcome& out) {
  if (q.hasVia) return;
  qo::bench::RaptorQuery r = RaptorQueryOf(q, day);
  auto start = std::chrono::steady_clock::now();
  out.raptor = raptor.Run(r);
  out.raptorMicros = Seconds(start) * 1e6;
  out.raptorAsked = true;
  start = std::chrono::steady_clock::now();
  out.raptorRuns = raptor.RunEachDeparture(r, window);
  out.raptorEachMicros = Seconds(start) * 1e6;
  r.window = window;
  out.raptorInWindow = raptor.Run(r);
}

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  size_t at = static_cast<size_t>(p * static_cast<double>(v.size() - 1) + 0.5);
  return v[std::min(at, v.size() - 1)];
}

void PrintGroup(char const* name, std::vector<Query> const& queries,
                std::vector<Outcome> const& outcomes, bool (*in)(Query const&)) {
  std::vector<double> times;
  qo::SearchCounters sum;
  int found = 0;
  for (size_t i = 0; i < queries.size(); ++i) {
    if (!in(queries[i])) continue;
    Outcome const& o = outcomes[i];
    times.push_back(o.micros);
    found += o.found > 0 ? 1 : 0;
    sum.Windows += o.counters.Windows;
    sum.Labels += o.counters.Labels;
    sum.Rides += o.counters.Rides;
    sum.Events += o.counters.Events;
    sum.PrepareNanoseconds += o.counters.PrepareNanoseconds;
    sum.RoundsNanoseconds += o.counters.RoundsNanoseconds;
    sum.CleanUpNanoseconds += o.counters.CleanUpNanoseconds;
  }
  if (times.empty()) return;
  const double n = static_cast<double>(times.size());
  const double split =
      static_cast<double>(sum.PrepareNanoseconds + sum.RoundsNanoseconds + sum.CleanUpNanoseconds);
  auto share = [&](int64_t part) {
    return split > 0 ? 100.0 * static_cast<double>(part) / split : 0;
  };
  std::printf(
      "%-22s %5zu %5d %10.0f %10.0f %10.0f %6.2f %9.0f %9.0f %10.0f %5.0f%% %5.0f%% %5.0f%%\n",
      name, times.size(), found, Percentile(times, 0.5), Percentile(times, 0.95),
      *std::max_element(times.begin(), times.end()), static_cast<double>(sum.Windows) / n,
      static_cast<double>(sum.Labels) / n, static_cast<double>(sum.Rides) / n,
      static_cast<double>(sum.Events) / n, share(sum.PrepareNanoseconds),
      share(sum.RoundsNanoseconds), share(sum.CleanUpNanoseconds));
}

// The kernel beside the RAPTOR per set of queries (without a via point,
// where both answered), their ratios, and the queries where the two
// disagree on the best time: by departure the earliest arrival, by arrival
// the latest departure. Asked for one time, the RAPTOR may find a journey
// that leaves after the kernel's window; one that leaves within it and is
// better than the kernel's, or a kernel answer better than the RAPTOR's,
// is a fault in one of them.
void CompareWithRaptor(std::vector<Query> const& queries, std::vector<int> const& numbers,
                       std::vector<Outcome> const& outcomes, int day, int month, int year) {
  struct Set {
    char const* name;
    bool (*in)(Query const&);
  };
  const Set sets[] = {
      {"all without via", [](Query const&) { return true; }},
      {"by departure", [](Query const& q) { return q.byDeparture; }},
      {"by arrival", [](Query const& q) { return !q.byDeparture; }},
      {"dep, changes", [](Query const& q) { return q.byDeparture && q.changes; }},
  };
  // Beside one RAPTOR run (one departure time), and beside the RAPTOR run
  // once for each departure of the kernel's first window, as a router that
  // answers one time would answer the window.
  std::printf("\n%-18s %5s %22s %22s %13s %22s %13s\n", "kernel vs RAPTOR", "n",
              "kernel med/p95/max us", "RAPTOR once", "ratio", "RAPTOR per departure", "ratio");
  for (Set const& set : sets) {
    std::vector<double> kernel, once, each;
    for (size_t i = 0; i < queries.size(); ++i) {
      if (!outcomes[i].raptorAsked || !set.in(queries[i])) continue;
      kernel.push_back(outcomes[i].micros);
      once.push_back(outcomes[i].raptorMicros);
      each.push_back(outcomes[i].raptorEachMicros);
    }
    if (kernel.empty()) continue;
    auto figures = [](std::vector<double> const& v) {
      char text[64];
      std::snprintf(text, sizeof text, "%6.0f/%7.0f/%7.0f", Percentile(v, 0.5), Percentile(v, 0.95),
                    *std::max_element(v.begin(), v.end()));
      return std::string(text);
    };
    auto ratio = [&](std::vector<double> const& v) {
      const double m = Percentile(v, 0.5), p = Percentile(v, 0.95);
      char text[64];
      std::snprintf(text, sizeof text, "%5.2f/%6.2f", m > 0 ? Percentile(kernel, 0.5) / m : 0,
                    p > 0 ? Percentile(kernel, 0.95) / p : 0);
      return std::string(text);
    };
    std::printf("%-18s %5zu %22s %22s %13s %22s %13s\n", set.name, kernel.size(),
                figures(kernel).c_str(), figures(once).c_str(), ratio(once).c_str(),
                figures(each).c_str(), ratio(each).c_str());
  }
  // The kernel's best must lie between the RAPTOR's over every departure
  // (it cannot beat the timetable) and the RAPTOR's over those within the
  // window (it must find what the window holds), unless the RAPTOR's
  // journey waits for a change longer than the kernel lets a journey wait.
  int asked = 0, answered = 0, sameAsWindow = 0, between = 0, waitsLonger = 0, corridor = 0;
  std::string listed;
  for (size_t i = 0; i < queries.size(); ++i) {
    Outcome const& r = outcomes[i];
    Query const& q = queries[i];
    if (!r.raptorAsked || !q.changes) continue;
    ++asked;
    if (!r.raptorInWindow.found && r.found == 0) continue;
    ++answered;
    auto noLater = [&](int a, int b) { return q.byDeparture ? a <= b : a >= b; };
    if (r.found > 0 && r.raptorInWindow.found && r.best == r.raptorInWindow.best) {
      ++sameAsWindow;
      continue;
    }
    if (r.found > 0 && noLater(r.raptor.best, r.best) &&
        (!r.raptorInWindow.found || noLater(r.best, r.raptorInWindow.best))) {
      ++between;
      continue;
    }
    if (r.raptorInWindow.waitsTooLong) {
      ++waitsLonger;
      continue;
    }
    // The search by coordinates leaves no train outside an ellipse around
    // the two ends, which the RAPTOR does not model: asked without it, the
    // kernel must find the RAPTOR's journey.
    QoSetSearchCoors(0);
    const Outcome free = Run(q, day, month, year, true);
    QoSetSearchCoors(searchByCoordinates);
    if (free.found > 0 && r.raptorInWindow.found && free.best == r.raptorInWindow.best) {
      ++corridor;
      continue;
    }
    char line[160];
    std::snprintf(line, sizeof line, " %d(%s kernel %s, RAPTOR %s, in the window %s)", numbers[i],
                  q.byDeparture ? "dep" : "arr", r.found ? std::to_string(r.best).c_str() : "-",
                  r.raptor.found ? std::to_string(r.raptor.best).c_str() : "-",
                  r.raptorInWindow.found ? std::to_string(r.raptorInWindow.best).c_str() : "-");
    if (listed.size() < 3000) listed += line;
  }
  std::printf(
      "with changes: %d asked, %d answered within the window by either, %d with the "
      "RAPTOR's best time within the window, %d better (a journey of the slack), "
      "%d where the RAPTOR's journey waits longer than the longest wait, %d where it leaves "
      "the search by coordinates' ellipse, %d disagree\n",
      asked, answered, sameAsWindow, between, waitsLonger, corridor,
      answered - sameAsWindow - between - waitsLonger - corridor);
  if (!listed.empty()) std::printf("disagree:%s\n", listed.c_str());
}

// Later connections five times after each of a few searches that found
// something by departure.
void NextConnections(std::vector<Query> const& queries, std::vector<Outcome> const& outcomes,
                     int day, int month, int year) {
  std::vector<double> times;
  int asked = 0;
  for (size_t i = 0; i < queries.size() && asked < 20; ++i) {
    if (outcomes[i].found == 0 || !queries[i].byDeparture) continue;
    Run(queries[i], day, month, year);
    ++asked;
    for (int k = 0; k < 5; ++k) {
      int first = 0, count = 0;
      auto start = std::chrono::steady_clock::now();
      QoNextConnection(0, &first, &count, nullptr);
      times.push_back(Seconds(start) * 1e6);
      QoError();
    }
  }
  if (times.empty()) {
    std::printf("QoNextConnection x5: no search found anything\n");
    return;
  }
  std::printf("QoNextConnection x5 after %d searches: median %.0f us, p95 %.0f us, max %.0f us\n",
              asked, Percentile(times, 0.5), Percentile(times, 0.95),
              *std::max_element(times.begin(), times.end()));
}

bool ParseOptions(int argc, char** argv, Options& o) {
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    auto value = [&]() -> char const* { return i + 1 < argc ? argv[++i] : nullptr; };
    char const* v = nullptr;
    if (a == "--network" && (v = value())) {
      o.network = v;
    } else if (a == "--scale" && (v = value())) {
      o.scale = std::atof(v);
    } else if (a == "--seed" && (v = value())) {
      o.seed = static_cast<uint32_t>(std::strtoul(v, nullptr, 10));
    } else if (a == "--queries" && (v = value())) {
      o.queries = std::atoi(v);
    } else if (a == "--csv" && (v = value())) {
      o.csv = v;
    } else if (a == "--joined") {
      o.joinedPairs = true;
    } else if (a == "--defaults") {
      o.defaults = true;
    } else if (a == "--places") {
      o.places = true;
    } else if (a == "--window" && (v = value())) {
      o.window = std::atoi(v);
    } else if (a == "--retries" && (v = value())) {
      o.retries = std::atoi(v);
      if (o.retries < 0) return false;
    } else if (a == "--raptor") {
      o.raptor = true;
    } else if (a == "--to" && (v = value())) {
      o.toKey = std::atoi(v);
    } else if (a == "--time" && (v = value())) {
      int hours = 0, minutes = 0;
      if (std::sscanf(v, "%d:%d", &hours, &minutes) != 2) return false;
      o.time = hours * 60 + minutes;
    } else if (a == "--feed" && (v = value())) {
      o.feed = v;
    } else if (a == "--date" && (v = value())) {
      o.date = v;
    } else if (a == "--export" && (v = value())) {
      o.exportTo = v;
    } else if (a == "--export-days" && (v = value())) {
      if (std::sscanf(v, "%d,%d", &o.exportBefore, &o.exportAfter) != 2) return false;
    } else if (a == "--no-coordinates") {
      o.coordinates = false;
    } else if (a == "--repeat" && (v = value())) {
      o.repeat = std::atoi(v);
    } else if (a == "--only" && (v = value())) {
      for (char const* at = v; *at;) {
        char* end = nullptr;
        o.only.push_back(static_cast<int>(std::strtol(at, &end, 10)));
        if (end == at) return false;
        at = *end == ',' ? end + 1 : end;
      }
    } else {
      std::fprintf(stderr,
                   "usage: search_speed_bench [--network national|plzen|country | --feed GTFS] "
                   "[--date YYYY-MM-DD] [--scale S] [--seed N] [--queries N] [--joined] "
                   "[--places] [--defaults] [--window MINUTES] [--retries N] [--only N,N,...] "
                   "[--repeat N] [--raptor [--export FOLDER [--export-days BEFORE,AFTER]]] "
                   "[--no-coordinates] [--to KEY] [--time HH:MM] [--csv FILE]\n");
      return false;
    }
  }
  return (o.network == "national" || o.network == "plzen" || o.network == "country") &&
         o.scale > 0 && o.queries > 0 && (o.exportTo.empty() || o.raptor) && o.exportBefore >= 0 &&
         o.exportAfter >= 0 && (o.window == 0 || (o.window >= 60 && o.window <= 1440)) &&
         o.retries <= 32 && o.repeat >= 1;
}

}  // namespace

int main(int argc, char** argv) {
  Options o;
  if (!ParseOptions(argc, argv, o)) return 2;
  const std::string folder =
      (std::filesystem::temp_directory_path() / ("qo-search-speed-" + std::to_string(::getpid())))
          .string();
  auto start = std::chrono::steady_clock::now();
  std::vector<w::TimetableModel> models;
  std::vector<w::GisModel> maps;
  w::WriteOptions options;
  int day = 11, month = 6, year = 2025;
  std::string name = o.network;
  if (o.network == "plzen" && o.feed.empty()) {
    o.feed = std::string(QO_SHARED_DATA_DIR) + "/plzen-city-gtfs.zip";
    if (!std::filesystem::exists(o.feed)) {
      std::printf("the Plzeň feed is absent: %s\n", o.feed.c_str());
      return 77;
    }
    month = 3;
    year = 2026;  // 11 March 2026, a Wednesday of the feed
  }
  if (!o.feed.empty()) {
    if (!std::filesystem::exists(o.feed)) {
      std::printf("the feed is absent: %s\n", o.feed.c_str());
      return 77;
    }
    qo::gtfs::ImportResult imported;
    try {
      imported = qo::gtfs::ImportFeed(o.feed);
    } catch (std::exception const& e) {
      std::fprintf(stderr, "%s: %s\n", o.feed.c_str(), e.what());
      return 1;
    }
    models.push_back(std::move(imported.model));
    maps.push_back(std::move(imported.map));
    options = imported.options;
    name = std::filesystem::path(o.feed).filename().string();
    if (o.network != "plzen") {
      QoDateToDMY(BusiestWednesday(models.front()), &day, &month, &year);
    }
  } else if (o.network == "country") {
    // Imported as a user imports a feed, with the map the import makes.
    const std::string feed = folder + "-feed";
    qo::bench::WriteCountryFeed(feed, o.seed, o.scale);
    qo::gtfs::ImportResult imported = qo::gtfs::ImportFeed(feed);
    std::filesystem::remove_all(feed);
    models.push_back(std::move(imported.model));
    maps.push_back(std::move(imported.map));
    options = imported.options;
  } else {
    qo::bench::GeneratedNetwork net = qo::bench::GenerateNetwork(o.seed, o.scale);
    models = std::move(net.timetables);
    options = net.options;
  }
  if (!o.date.empty() && std::sscanf(o.date.c_str(), "%d-%d-%d", &year, &month, &day) != 3) {
    std::fprintf(stderr, "--date takes YYYY-MM-DD: %s\n", o.date.c_str());
    return 2;
  }
  const auto searchDay = static_cast<uint16_t>(QoDMYToDate(day, month, year));
  if (searchDay == 0) {
    std::fprintf(stderr, "no such day: %d-%d-%d\n", year, month, day);
    return 2;
  }
  size_t stations = 0, trains = 0, stops = 0;
  for (w::TimetableModel const& m : models) {
    stations += m.stations.size();
    trains += m.trains.size();
    for (w::Train const& t : m.trains) stops += t.stops.size();
  }
  const double heapBeforeLoad = HeapMegabytes();
  const bool loaded = LoadTimetables(models, maps, options, folder);
  const double timetableHeap = HeapMegabytes() - heapBeforeLoad;
  std::filesystem::remove_all(folder);
  if (!loaded) {
    std::fprintf(stderr, "the timetables did not load (error %d)\n", QoError());
    return 1;
  }
  std::printf(
      "%s network: %zu timetables, %zu stations, %zu trains, %zu stops; built and loaded "
      "in %.1f s; searched on %04d-%02d-%02d\n",
      name.c_str(), static_cast<size_t>(QoQoCount()), stations, trains, stops, Seconds(start), year,
      month, day);

  std::vector<Query> queries;
  std::vector<int> numbers;
  QueryMaker maker(models, o.seed, o.joinedPairs);
  // Per timetable, the stations of each name.
  std::vector<std::map<std::string, std::vector<int>>> named(models.size());
  for (size_t t = 0; t < models.size(); ++t)
    for (size_t s = 0; s < models[t].stations.size(); ++s)
      named[t][models[t].stations[s].name.empty() ? std::string() : models[t].stations[s].name[0]]
          .push_back(static_cast<int>(s));
  auto placeOf = [&](Place p) {
    std::vector<Place> place;
    w::TimetableModel const& m = models[static_cast<size_t>(p.timetable)];
    auto const& name = m.stations[static_cast<size_t>(p.station)].name;
    // A station without a name is a place of its own.
    if (name.empty() || name[0].empty()) return std::vector<Place>{p};
    for (int s : named[static_cast<size_t>(p.timetable)][name[0]])
      place.push_back({p.timetable, s});
    return place;
  };
  // The station of --to.
  Place toStation{-1, -1};
  for (size_t t = 0; o.toKey != 0 && t < models.size(); ++t)
    for (size_t s = 0; s < models[t].stations.size(); ++s)
      if (models[t].stations[s].key == o.toKey && toStation.station < 0)
        toStation = {static_cast<int>(t), static_cast<int>(s)};
  if (o.toKey != 0 && toStation.station < 0) {
    std::fprintf(stderr, "no station has the key %d\n", o.toKey);
    return 2;
  }
  for (int i = 0, from = 0; i < o.queries; ++i) {
    Query q = maker.Make(i);
    if (o.toKey != 0) {
      // From the stations in turn, over every timetable.
      for (;; ++from) {
        size_t t = 0;
        int s = from % static_cast<int>(stations);
        while (s >= static_cast<int>(models[t].stations.size()))
          s -= static_cast<int>(models[t++].stations.size());
        q.from = {static_cast<int>(t), s};
        if (q.from.timetable != toStation.timetable || q.from.station != toStation.station) break;
      }
      ++from;
      q.to = toStation;
    }
    if (o.defaults || o.toKey != 0) {
      q.byDeparture = q.changes = true;
      q.hasVia = q.autoStrategy = false;
    }
    if (o.time >= 0) q.time = o.time;
    if (o.places) {
      q.fromPlace = placeOf(q.from);
      q.toPlace = placeOf(q.to);
      if (q.hasVia) q.viaPlace = placeOf(q.via);
    }
    if (!o.only.empty() && std::find(o.only.begin(), o.only.end(), i) == o.only.end()) continue;
    queries.push_back(q);
    numbers.push_back(i);
  }
  SetWindow(o.window, o.retries);
  searchByCoordinates = QoSetSearchCoors(o.coordinates ? 1 : 0);
  // The kernel's searches first, then the RAPTOR's (built after them), so
  // that each runs alone and each phase's memory is its own: the resident
  // memory's peak above what was resident before the phase.
  std::vector<Outcome> outcomes;
  outcomes.reserve(queries.size());
  const bool buffers = !o.csv.empty() || o.raptor;
  const double heapBeforeRuns = HeapMegabytes();
  ResetPeak();
  const double residentBeforeRuns = StatusMegabytes("VmRSS");
  for (Query const& q : queries) {
    for (int r = 1; r < o.repeat; ++r) Run(q, day, month, year, buffers);
    outcomes.push_back(Run(q, day, month, year, buffers));
  }
  const double heapAfterRuns = HeapMegabytes();
  const std::vector<qo::bench::KeptPart> kept = qo::bench::KeptMemoryByPart(qo::TheSearch());
  const double kernelPeak = StatusMegabytes("VmHWM") - residentBeforeRuns;
  const double kernelGrowth = StatusMegabytes("VmRSS") - residentBeforeRuns;

  std::unique_ptr<qo::bench::Raptor> raptor;
  double raptorPeak = 0;
  if (o.raptor) {
    raptor = std::make_unique<qo::bench::Raptor>(models);
    if (!o.exportTo.empty()) {
      std::vector<qo::bench::RaptorQuery> asked;
      for (Query const& q : queries)
        if (!q.hasVia) asked.push_back(RaptorQueryOf(q, searchDay));
      std::filesystem::create_directories(o.exportTo);
      for (bool byDeparture : {true, false}) {
        const std::string path = o.exportTo + (byDeparture ? "/forward.txt" : "/backward.txt");
        if (!raptor->Export(path.c_str(), asked, byDeparture, searchDay, o.exportBefore,
                            o.exportAfter)) {
          std::fprintf(stderr, "cannot write %s\n", path.c_str());
          return 1;
        }
      }
    }
    CONNPARMS_REC const* parms = QoGetConnectionParms();
    ResetPeak();
    const double before = StatusMegabytes("VmRSS");
    for (size_t i = 0; i < queries.size(); ++i) {
      Query const& q = queries[i];
      const int window = q.changes ? parms->window_changes : parms->window_direct;
      for (int r = 1; r < o.repeat; ++r) RunRaptor(*raptor, q, searchDay, window, outcomes[i]);
      RunRaptor(*raptor, q, searchDay, window, outcomes[i]);
    }
    raptorPeak = StatusMegabytes("VmHWM") - before;
  }
  models.clear();

  std::printf("%-22s %5s %5s %10s %10s %10s %6s %9s %9s %10s %6s %6s %6s\n", "queries", "n",
              "found", "median us", "p95 us", "max us", "windw", "labels", "rides", "events",
              "prep", "rounds", "clean");
  PrintGroup("all", queries, outcomes, [](Query const&) { return true; });
  PrintGroup("by departure", queries, outcomes, [](Query const& q) { return q.byDeparture; });
  PrintGroup("by arrival", queries, outcomes, [](Query const& q) { return !q.byDeparture; });
  PrintGroup("direct", queries, outcomes, [](Query const& q) { return !q.changes; });
  PrintGroup("up to 5 changes", queries, outcomes, [](Query const& q) { return q.changes; });
  PrintGroup("with a via point", queries, outcomes, [](Query const& q) { return q.hasVia; });
  PrintGroup("without a via point", queries, outcomes, [](Query const& q) { return !q.hasVia; });
  PrintGroup("automatic strategy", queries, outcomes,
             [](Query const& q) { return q.autoStrategy; });
  PrintGroup("fixed strategy", queries, outcomes, [](Query const& q) { return !q.autoStrategy; });
  PrintGroup("dep, changes, no via", queries, outcomes,
             [](Query const& q) { return q.byDeparture && q.changes && !q.hasVia; });
  if (raptor) CompareWithRaptor(queries, numbers, outcomes, day, month, year);
  NextConnections(queries, outcomes, day, month, year);
  std::printf("peak memory %.0f MB, %ld cores\n", PeakMegabytes(), ::sysconf(_SC_NPROCESSORS_ONLN));
  std::printf("kernel heap: %.1f MB of loaded timetables, %.1f MB more after the searches\n",
              timetableHeap, heapAfterRuns - heapBeforeRuns);
  qo::bench::PrintKeptMemory(kept, size_t{1} << 16);
  std::printf(
      "resident memory while searching: the kernel's peak %.1f MB above what was resident before "
      "(%.1f MB after)",
      kernelPeak, kernelGrowth);
  if (raptor)
    std::printf("; the RAPTOR's %.1f MB of routes, trips and state, its peak %.1f MB above them",
                static_cast<double>(raptor->Bytes()) / (1 << 20), raptorPeak);
  std::printf("\n");

  if (!o.csv.empty()) {
    FILE* f = std::fopen(o.csv.c_str(), "w");
    if (!f) {
      std::fprintf(stderr, "cannot write %s\n", o.csv.c_str());
      return 1;
    }
    std::fprintf(f,
                 "query,from_timetable,from_station,to_timetable,to_station,via_timetable,"
                 "via_station,time,by_departure,changes,auto_strategy,micros,connections,error,"
                 "windows,labels,rides,events,digest,raptor_micros,raptor_best,late_labels,"
                 "look_steps\n");
    for (size_t i = 0; i < queries.size(); ++i) {
      Query const& q = queries[i];
      Outcome const& r = outcomes[i];
      std::fprintf(
          f,
          "%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%d,%.1f,%d,%d,%lld,%lld,%lld,%lld,%016llx,%.1f,%d,%lld,%"
          "lld\n",
          numbers[i], q.from.timetable, q.from.station, q.to.timetable, q.to.station,
          q.hasVia ? q.via.timetable : -1, q.hasVia ? q.via.station : -1, q.time, q.byDeparture,
          q.changes, q.autoStrategy, r.micros, r.found, r.error,
          static_cast<long long>(r.counters.Windows), static_cast<long long>(r.counters.Labels),
          static_cast<long long>(r.counters.Rides), static_cast<long long>(r.counters.Events),
          static_cast<unsigned long long>(r.digest), r.raptorAsked ? r.raptorMicros : -1.0,
          r.raptorAsked && r.raptor.found ? r.raptor.best : -1,
          static_cast<long long>(r.counters.LateLabels),
          static_cast<long long>(r.counters.LookSteps));
    }
    std::fclose(f);
  }
  while (QoQoCount() > 0) QoCloseQo(QoQoCount() - 1, 0);
  // A smoke run fails when the searches fault or none finds anything.
  int faults = 0, found = 0;
  for (Outcome const& r : outcomes) {
    faults += r.error == 31 ? 1 : 0;
    found += r.found > 0 ? 1 : 0;
  }
  if (faults > 0 || found == 0) {
    std::fprintf(stderr, "%d searches faulted, %d found connections\n", faults, found);
    return 1;
  }
  return 0;
}
