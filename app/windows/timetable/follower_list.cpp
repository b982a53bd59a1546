/*
 * Ties a list to the selection of another one: when the follower's delay has passed, it calls the
 * derived list's Refill, and changed remarks go through the same follower.
 */
#include "follower_list.h"

#include "windows/common/app_events.h"

namespace vemo {

FollowerList::FollowerList(wxWindow* parent, CConnDoc& doc, int pane_kind, int delay_ms)
    : CListCtr2(parent, wxID_ANY),
      doc_(doc),
      pane_kind_(pane_kind),
      follower_(delay_ms, [this](CSelTrainRec const& record) { Refill(record); }) {
  Bind(EVT_REMARKS_CHANGED, [this](wxCommandEvent&) { follower().RemarksChanged(); });
}

void FollowerList::OnListFocused() {
  if (GetSelectedItem() < 0 && GetItemCount() > 0) SelectItem(0, 1, false);
}

}  // namespace vemo
