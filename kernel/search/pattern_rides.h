#pragma once
// Trains stored as one shared stop pattern call at the same stops with the
// same minutes between them. So of two such trains boarded from one label
// at the same stop, the later one reaches every stop strictly later than
// the earlier one did, for the same journey: where the earlier ride made a
// label the later one cannot improve on it, and where it made none the
// later one makes none either. A label's scan of the departures at its
// station meets many runs of each line; only the first of each pattern
// needs its stops walked.
//
// Kept per timetable, one entry per pattern: the first ride of that pattern
// from the label being scanned, noted only when it walked every stop it
// could reach (a ride ended at an end station or at a ride mark leaves
// stops beyond untested, which a later run might still improve).
#include <algorithm>
#include <cstdint>
#include <vector>

namespace qo {

class PatternRides {
 public:
  // Sized for the timetable's shared patterns; a new size forgets them all.
  void Size(size_t patterns) {
    if (rides_.size() != patterns) rides_.assign(patterns, Ride{});
  }

  // Each label's scan starts afresh.
  void NextLabel() {
    if (++stamp_ != 0) return;
    // After four billion scans the stamps start over: none may match.
    std::fill(rides_.begin(), rides_.end(), Ride{});
    stamp_ = 1;
  }

  // Whether a ride of the pattern boarded at stop word `board` at the time
  // `boarding` follows one noted for this label at the same stop, earlier.
  bool Covers(int32_t pattern, int32_t board, int32_t boarding) const {
    if (pattern < 0 || static_cast<size_t>(pattern) >= rides_.size()) return false;
    Ride const& r = rides_[static_cast<size_t>(pattern)];
    return r.Stamp == stamp_ && r.Board == board && r.Boarding < boarding;
  }

  // Notes a finished ride; the first of the label's scan stays, which
  // boarded earliest.
  void Note(int32_t pattern, int32_t board, int32_t boarding) {
    if (pattern < 0 || static_cast<size_t>(pattern) >= rides_.size()) return;
    Ride& r = rides_[static_cast<size_t>(pattern)];
    if (r.Stamp != stamp_) r = Ride{stamp_, board, boarding};
  }

 private:
  struct Ride {
    uint32_t Stamp = 0;
    int32_t Board = 0;
    int32_t Boarding = 0;
  };
  std::vector<Ride> rides_;
  uint32_t stamp_ = 1;
};

}  // namespace qo
