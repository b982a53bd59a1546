#pragma once
// The follower's half of following a selection, on a list: its own
// one-shot timer, and the source list that told it last, asked for its
// record when the timer runs out.
#include <wx/timer.h>
#include <wx/weakref.h>

#include "base/sel_train.h"
#include "report_list.h"

namespace vemo {

class ListFollower : private IOneShotTimer {
 public:
  ListFollower(int delay_ms, SelectionFollower::Refill refill)
      : timer_(this), follower_(*this, delay_ms, std::move(refill)) {}

  // WM_LISTSELCHANGE: the source is kept and the timer starts again.
  void Notice(CListCtr2* source) {
    wxWeakRef<CListCtr2> kept(source);
    follower_.Notice([kept](CSelTrainRec* record) {
      if (!kept) return false;
      kept->GetSelTrain(record);
      return true;
    });
  }
  SelectionFollower& model() { return follower_; }

 private:
  class Timer : public wxTimer {
   public:
    explicit Timer(ListFollower* owner) : owner_(owner) {}
    void Notify() override { owner_->follower_.TimerFired(); }

   private:
    ListFollower* owner_;
  };

  void Start(int milliseconds) override { timer_.StartOnce(milliseconds); }
  void Stop() override { timer_.Stop(); }

  Timer timer_;
  SelectionFollower follower_;
};

}  // namespace vemo
