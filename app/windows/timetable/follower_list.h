#pragma once
// What the follower lists of a pane share: the window's search state, the
// pane they sit in and its other lists, their own timer, and the refill
// from a changed selected-train record.
#include "doc/conn_doc.h"
#include "windows/common/list_follower.h"
#include "windows/common/report_list.h"

namespace vemo {

class FollowerList : public CListCtr2 {
 public:
  // The panes: found connections, arrivals/departures, trains.
  static constexpr int kConnectionPane = 1, kArrDepPane = 2, kTrainsPane = 3;

  // The pane's source list and its other follower, where Left and Right
  // go.
  void SetPaneLists(CListCtr2* source, CListCtr2* other) {
    source_list_ = source;
    other_ = other;
  }
  SelectionFollower& follower() { return follower_.model(); }
  virtual void Refill(CSelTrainRec const& record) = 0;

  void OnListSelChange(CListCtr2* source) override { follower_.Notice(source); }

 protected:
  FollowerList(wxWindow* parent, CConnDoc& doc, int pane_kind, int delay_ms);
  // Row 0 is selected when the list takes the focus without a selection.
  void OnListFocused() override;

  CConnDoc& doc_;
  int pane_kind_;
  CListCtr2* source_list_ = nullptr;
  CListCtr2* other_ = nullptr;

 private:
  ListFollower follower_;
};

}  // namespace vemo
