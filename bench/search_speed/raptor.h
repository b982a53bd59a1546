#pragma once
// A plain RAPTOR (round-based public transit routing) over the timetables
// the benchmark writes and the kernel loads: the yardstick the kernel's
// search is measured against, one departure (by arrival: one arrival) time
// per query. The textbook algorithm: routes of trips with the same stops
// that never overtake one another, one round per trip, the best arrival
// per round and stop (Pareto over arrival and trips), footpaths after each
// round, local and target pruning. It holds every day of the timetables'
// validity: a trip is stored once, and each route lists per day the trips
// that run on it, so a journey may use a train that left days before the
// day searched or wait days for one. The rules are those a traveller is
// told by the kernel's defaults where they are simple to state: a
// station's change time before boarding (after a walk, at its end; after a
// link between timetables none), walks only between rides and never into
// an end (from where a ride arrives, also when a walk came there earlier;
// one longer than 5 minutes a round later, as the kernel takes it), at
// most six rides; the same station of several timetables (one key among
// the timetables merged as one kind and area) is one place where no link
// of its own joins them, with the change time of the timetable boarded
// there (none where the two are one stop), and an end asked for is that
// station in every timetable. It knows nothing of the kernel's longest
// wait (it only tells whether its journey waits longer), windows or
// clean-up.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <vector>

#include "writer/timetable_model.h"

namespace qo::bench {

struct RaptorStop {
  int timetable = 0;
  int station = 0;
};

struct RaptorQuery {
  std::vector<RaptorStop> from, to;
  uint16_t day = 0;  // the day searched (a day number)
  int32_t time = 0;  // minute of the day searched
  bool byDeparture = true;
  int maxTrips = 6;
  // With a window above 0 the first ride leaves a source no later than
  // `time` + window (by arrival: the last one arrives no earlier than
  // `time` - window), as a window of the kernel's answers.
  int32_t window = 0;
};

struct RaptorAnswer {
  bool found = false;
  // By departure the earliest arrival, by arrival the latest departure:
  // minutes from midnight of the day searched.
  int32_t best = 0;
  // The journey of `best` waits longer for a change than the longest
  // wait, which this search knows nothing of.
  bool waitsTooLong = false;
};

struct RaptorNetwork;

class Raptor {
 public:
  explicit Raptor(std::vector<writer::TimetableModel> const& models);
  ~Raptor();

  RaptorAnswer Run(RaptorQuery const& q);
  // Runs the query once for every departure from a source within
  // `window` minutes of its time (by arrival: every arrival at an end
  // within them before it), as a router that answers one departure time
  // answers a window; returns how many runs that took.
  int RunEachDeparture(RaptorQuery const& q, int32_t window);
  // The bytes its timetable and working state take.
  size_t Bytes() const;
  // Writes one direction's network as plain text for another router to
  // answer the same queries on: its stops' change times, every run of the
  // days from `before` days before the day searched to `after` days after
  // it as a trip of its own (stop, arrival, departure), the footpaths, and
  // the queries of that direction with one stop at each end (source,
  // target, time, most trips). Times are minutes, mirrored by arrival (a
  // later time is earlier in the day), all counted from one start so that
  // none is negative; the file opens with the minute at which the day
  // searched begins there. False when the file cannot be written.
  bool Export(char const* path, std::vector<RaptorQuery> const& queries, bool byDeparture,
              uint16_t day, int before, int after) const;

 private:
  RaptorAnswer Run(RaptorQuery const& q, int* runs, int32_t window = 0);
  int32_t Stop(RaptorStop s) const;
  void Show(RaptorNetwork const& n, bool byDeparture, int32_t base) const;

  std::vector<int32_t> bases_;  // per timetable its first stop
  // Per stop the same station of the other timetables.
  std::vector<std::vector<int32_t>> sameStation_;
  // The first day any timetable holds, and how many days follow.
  int32_t firstDay_ = 0;
  int32_t days_ = 0;
  // Whether each journey found is printed (QO_RAPTOR_SHOW), asked once:
  // a query that finds nothing quickly takes about a microsecond.
  bool show_ = false;
  // The stops of the ends of the query running, kept for the next one.
  std::vector<int32_t> sources_, targets_;
  std::unique_ptr<RaptorNetwork> forward_, backward_;
};

}  // namespace qo::bench
