#pragma once
// A plain RAPTOR (round-based public transit routing) over the timetables
// the benchmark writes and the kernel loads: the yardstick the kernel's
// search is measured against, one departure (by arrival: one arrival) time
// per query. The textbook algorithm: routes of trips with the same stops
// and the same minutes between them, one round per trip, the best arrival
// per round and stop (Pareto over arrival and trips), footpaths after each
// round, local and target pruning. The rules are those a traveller is told
// by the kernel's defaults where they are simple to state: a station's
// change time before boarding (after a walk, at its end; after a link
// between timetables none), walks only between rides and never into an
// end (from where a ride arrives, also when a walk came there earlier; one
// longer than 5 minutes a round later, as the kernel takes it), at
// most six rides; the same station of several timetables (one key among
// the timetables merged as one kind and area) is one place where no link
// of its own joins them, with the change time of the timetable boarded
// there (none where the two are one stop), and an end asked for is that
// station in every timetable. It knows nothing of the kernel's longest wait (it only
// tells whether its journey waits longer), windows or clean-up.
#include <cstdint>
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
  // The runs of the days around `searchDay` (a day number), both ways.
  Raptor(std::vector<writer::TimetableModel> const& models, uint16_t searchDay);
  ~Raptor();

  RaptorAnswer Run(RaptorQuery const& q);
  // The bytes its timetable and working state take.
  size_t Bytes() const;

 private:
  void Show(RaptorNetwork const& n, bool byDeparture) const;

  std::vector<int32_t> bases_;  // per timetable its first stop
  // Per stop the same station of the other timetables.
  std::vector<std::vector<int32_t>> sameStation_;
  std::unique_ptr<RaptorNetwork> forward_, backward_;
};

}  // namespace qo::bench
