#pragma once
// The first event of a station's list at or after a minute (the count
// when none). A chain's labels come by arrival, so the scans of one
// station mostly ask for minutes near the one before: the search gallops
// from where that one was found, toward the new minute, before it halves.
#include <cstdint>

#include "search/gallop_search.h"
#include "trains/station_events.h"

namespace qo {

// It knows a list by its address and length, which hold only while the
// timetable stays loaded: a finder lives for one engine pass, never longer.
class EventFinder {
 public:
  int32_t FirstAtOrAfter(StationEventList const& events, int32_t minute) {
    // Another list starts afresh, from its start.
    const size_t from =
        events.data == data_ && events.count == count_ ? static_cast<size_t>(at_) : 0;
    at_ = static_cast<int32_t>(GallopFirstNotBelow(
        static_cast<size_t>(events.count), from,
        [&](size_t i) { return events.At(static_cast<int32_t>(i)).minute < minute; }));
    data_ = events.data;
    count_ = events.count;
    return at_;
  }

 private:
  uint8_t const* data_ = nullptr;
  int32_t count_ = 0;
  int32_t at_ = 0;
};

}  // namespace qo
