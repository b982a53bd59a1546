/*
 * Debounces and filters refills: Notice keeps the newest fetch and restarts the timer, TimerFired
 * fetches and compares, and Show stores the record before refilling.
 */
#include "sel_train.h"

namespace vemo {

void SelectionFollower::Notice(Fetch fetch) {
  fetch_ = std::move(fetch);
  timer_.Start(delay_ms_);
}

void SelectionFollower::TimerFired() {
  if (busy_ && busy_()) {
    timer_.Start(delay_ms_);
    return;
  }
  if (!fetch_) return;
  CSelTrainRec record;
  ++fetches_;
  if (!fetch_(&record)) {
    // A source that is gone is dropped, so later timer runs stop asking it.
    fetch_ = nullptr;
    return;
  }
  // A source without a selection leaves the follower as it is.
  if (!record.valid || record == shown_) return;
  Show(record);
}

void SelectionFollower::RemarksChanged() {
  CSelTrainRec record = shown_;
  shown_.valid = 0;
  if (record.valid) Show(record);
}

void SelectionFollower::Show(CSelTrainRec const& record) {
  shown_ = record;
  ++refills_;
  refill_(record);
}

}  // namespace vemo
