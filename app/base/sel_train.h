#pragma once
// Following the selection: a source list (found connections, a board, the
// trains, a stop timetable) tells the follower lists of its pane that its
// selection changed; each follower waits for its own one-shot timer, so
// that a run of changes (a held arrow key) costs one refill, then fetches
// the selected-train record from the source and refills only when the
// record differs from the one it shows.
#include <cstdint>
#include <cstring>
#include <functional>

#include "Qo.h"

namespace vemo {

// The selected-train record, 16 words, compared byte for byte. Every word
// starts at 0 on both sides, so that a source that writes only a few
// words (the empty connection list) never leaves stray bytes to compare.
struct CSelTrainRec {
  int32_t valid = 0;             // the source has a selection to show
  int32_t whole_connection = 0;  // a connection of several legs, or the empty connection list
  int32_t departures = 0;        // the source is a departures board
  int32_t connection = 0;        // in the connection list; -1 when it is empty
  int32_t leg = 0;               // leg index; for a whole connection 1 past its first row
  int32_t shown_train = 0;       // the train to show (a leg's train mapped to the date)
  int32_t row_in_leg = 0;
  // From here, for a leg, a copy of its CONNLEG_REC.
  int32_t timetable = 0;
  int32_t train = 0;
  int32_t minute = 0;  // at the selected stop (a leg: departure)
  int32_t arrival_minute = 0;
  int32_t day_offset = 0;  // of the selected stop from the train's first day
  int32_t departure_day = 0;
  int32_t arrival_day = 0;
  int32_t station = 0;         // of the selected stop (a leg: boarding)
  int32_t second_station = 0;  // a second station to mark, -1 none (a leg: alighting)

  bool operator==(CSelTrainRec const& other) const {
    return std::memcmp(this, &other, sizeof *this) == 0;
  }
  // Words 7 to 15 from a leg of a found connection.
  void SetLeg(CONNLEG_REC const& leg) { std::memcpy(&timetable, &leg, sizeof leg); }
};
static_assert(sizeof(CSelTrainRec) == 64);
static_assert(sizeof(CONNLEG_REC) == 36);

// A one-shot timer; Start restarts it when it runs.
class IOneShotTimer {
 public:
  virtual ~IOneShotTimer() = default;
  virtual void Start(int milliseconds) = 0;
  virtual void Stop() = 0;
};

// The follower's side of the protocol.
class SelectionFollower {
 public:
  // Asks the source that told last for its record; false when that source
  // is gone.
  using Fetch = std::function<bool(CSelTrainRec*)>;
  using Refill = std::function<void(CSelTrainRec const&)>;

  SelectionFollower(IOneShotTimer& timer, int delay_ms, Refill refill)
      : timer_(timer), delay_ms_(delay_ms), refill_(std::move(refill)) {}

  // A source changed its selection: remembered, and the timer restarted.
  void Notice(Fetch fetch);
  // The timer ran out: fetch, compare, refill. While `busy` says the
  // kernel takes no call (a search runs), the timer starts again instead.
  void TimerFired();
  // The remark options changed: refill what is shown, though it is equal.
  void RemarksChanged();
  // The list was emptied: the next valid record refills, whatever it is.
  void Forget() { shown_.valid = 0; }

  void set_busy(std::function<bool()> busy) { busy_ = std::move(busy); }
  CSelTrainRec const& shown() const { return shown_; }
  // How often the record was fetched and the list refilled: what a window
  // test waits for.
  int fetches() const { return fetches_; }
  int refills() const { return refills_; }

 private:
  void Show(CSelTrainRec const& record);

  IOneShotTimer& timer_;
  int delay_ms_;
  Refill refill_;
  Fetch fetch_;
  std::function<bool()> busy_;
  CSelTrainRec shown_;
  int fetches_ = 0, refills_ = 0;
};

}  // namespace vemo
