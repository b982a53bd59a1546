#pragma once
// The first event of a station's list at or after a minute (the count
// when none). A chain's labels come by arrival, so the scans of one
// station mostly ask for minutes near the one before: the search gallops
// from where that one was found, toward the new minute, before it halves.
#include <cstdint>

#include "trains/station_events.h"

namespace qo {

// It knows a list by its address and length, which hold only while the
// timetable stays loaded: a finder lives for one engine pass, never longer.
class EventFinder {
 public:
  int32_t FirstAtOrAfter(StationEventList const& events, int32_t minute) {
    int32_t lo = 0, hi = events.count;
    if (events.data == data_ && events.count == count_) {
      if (minute >= minute_) {
        lo = at_;
        for (int32_t step = 1;; step *= 2) {
          const int32_t probe = lo + step - 1;
          if (probe >= hi) break;
          if (events.At(probe).minute >= minute) {
            hi = probe;
            break;
          }
          lo = probe + 1;
        }
      } else {
        hi = at_;
        for (int32_t step = 1;; step *= 2) {
          const int32_t probe = hi - step;
          if (probe < lo) break;
          if (events.At(probe).minute < minute) {
            lo = probe + 1;
            break;
          }
          hi = probe;
        }
      }
    }
    while (lo < hi) {
      const int32_t mid = lo + (hi - lo) / 2;
      if (events.At(mid).minute < minute)
        lo = mid + 1;
      else
        hi = mid;
    }
    data_ = events.data;
    count_ = events.count;
    minute_ = minute;
    at_ = lo;
    return lo;
  }

 private:
  uint8_t const* data_ = nullptr;
  int32_t count_ = 0;
  int32_t minute_ = 0;
  int32_t at_ = 0;
};

}  // namespace qo
