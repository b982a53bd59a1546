/*
 * Fills the three lists of the pane and keeps them in step through the one model that the stop
 * list holds. Setting a direction fills the stops; selecting a stop passes it to the model and
 * rewrites the minutes column. The followers learn of the new selection, wait on their timers and
 * then ask that model whether to refill. The followers and the stop list point at one another, so
 * they have to be linked before keys or clearing can reach across, and they must go away together.
 */
#include "stop_timetable_lists.h"

#include <cstdio>

#include "doc/search_run.h"
#include "models/timetable/remarks_list_model.h"
#include "windows/common/list_images.h"

namespace vemo {
namespace {

constexpr int kStopsCityArea = 1013, kStopsOtherArea = 1014, kTimesColumns = 1015,
              kRemarksColumns = 1016;
constexpr int kCityArea = 3;

// Focus to a list that selects row 0 when it has no selection.
void FocusTo(CListCtr2* list) {
  if (list) list->FocusList();
}

}  // namespace

// ---- The stop list ----

CListZJR::CListZJR(wxWindow* parent, wxWindowID id, CConnDoc& doc)
    : CListCtr2(parent, id, kShowSelectionAlways), doc_(doc), model_(doc) {
  // The model gets a function instead of a value, so a later change of the setting needs no call
  // here. Without settings the answer is true.
  model_.set_low_floor(
      [this] { return doc_.context().settings ? doc_.context().settings->low_deck : true; });
  Bind(wxEVT_LIST_ITEM_SELECTED, &CListZJR::OnItemSelected, this);
}

void CListZJR::SetupList() {
  LoadColumns(doc_.current_area() == kCityArea ? kStopsCityArea : kStopsOtherArea);
}

void CListZJR::SetFollowers(CListZJRT* times, CListZJRR* remarks) {
  times_ = times;
  remarks_ = remarks;
  // The stored pointers serve the direct calls for focus, clearing and refilling; the registration
  // lets the base class tell the followers about a changed selection.
  AddFollower(times);
  AddFollower(remarks);
}

void CListZJR::SetDirection(CDirectionRec const& direction, int train, unsigned mask, bool week,
                            std::string const& line_name) {
  wxBusyCursor busy;
  // The model goes first, because the loop below copies its rows into the list.
  model_.SetDirection(direction, train, mask, week, line_name);
  SetRedraw(false);
  DeleteAllItems();
  for (StopRow const& row : model_.rows()) {
    // The row's flags travel as item data, where IsStyledRow tests them.
    int at = InsertItem(GetItemCount(), row.minutes, -1, row.data);
    SetItemText(at, 1, row.name);
    SetItemText(at, 2, row.zone);
  }
  SetRedraw(true);
  if (model_.row_count() > 0) {
    SelectItem(model_.preselect(), 1, true);
    // After the command that searched is done with the focus (a key in
    // a combo box, a button).
    CallAfter([this] { FocusList(); });
  }
  if (title_notice_) title_notice_();
}

void CListZJR::DeleteAllRows() {
  // The model is emptied before the notice at the end, so the title is made from the empty state.
  model_.DeleteAllRows();
  DeleteAllItems();
  if (times_) times_->DeleteAllItems();
  if (remarks_) remarks_->DeleteAllItems();
  if (title_notice_) title_notice_();
}

void CListZJR::SelectGroup(int group) {
  // A tab change skips the follower's timer; when the model answers false the hours stay as they
  // are.
  if (model_.SelectGroup(group) && times_) times_->Refill();
}

// The model may move a selection to another row. That correction is put off until this event is
// over, and this pass returns before the model takes the refused row as its stop.
void CListZJR::OnItemSelected(wxListEvent& event) {
  int row = static_cast<int>(event.GetIndex());
  int adjusted = model_.AdjustSelection(row);
  if (adjusted != row) {
    CallAfter([this, adjusted] { SelectItem(adjusted, 1, false); });
    return;
  }
  if (!model_.SelectStop(row)) return;
  SetRedraw(false);
  // The minutes depend on the selected stop, so column 0 is rewritten for the whole list while
  // names and zones stay.
  for (int i = 0; i < model_.row_count(); ++i) SetItemText(i, 0, model_.rows()[i].minutes);
  SetRedraw(true);
  if (title_notice_) title_notice_();
}

bool CListZJR::IsStyledRow(int row) { return GetItemData(row) & kZjrSymbols; }

std::string CListZJR::GetCellTooltip(int row, int column) {
  // Tooltips belong to the name column; a row outside the model gives an empty text.
  if (column != 1 || row < 0 || row >= model_.row_count()) return {};
  return model_.rows()[row].tooltip;
}

void CListZJR::OnKeyDown(wxKeyEvent& event) {
  switch (event.GetKeyCode()) {
    case WXK_LEFT:
      // An empty remarks list is passed over, so Left then leads to the times.
      if (remarks_ && remarks_->GetItemCount() > 0)
        FocusTo(remarks_);
      else
        FocusTo(times_);
      return;
    case WXK_RIGHT:
      FocusTo(times_);
      return;
    default:
      CListCtr2::OnKeyDown(event);
  }
}

// ---- The followers ----

StopFollowerList::StopFollowerList(wxWindow* parent, wxWindowID id, CListZJR* stops,
                                   StopListModel::Follower kind, int delay_ms)
    : CListCtr2(parent, id, kShowSelectionAlways),
      stops_(stops),
      kind_(kind),
      delay_ms_(delay_ms),
      timer_([this] { Follow(); }) {}

// Starting a running timer restarts it, so stepping quickly through the stops leads to one
// question after the last step.
void StopFollowerList::OnListSelChange(CListCtr2*) { timer_.StartOnce(delay_ms_); }

void StopFollowerList::Follow() {
  // The kernel answers one thread at a time: while a search holds it, the
  // follower asks again later.
  if (SearchGate::Instance().pending() > 0) {
    timer_.StartOnce(delay_ms_);
    return;
  }
  // The model is asked for this follower's kind; on a false answer the old rows stay.
  if (stops_->model().GetSelTrain(kind_)) Refill();
}

void StopFollowerList::OnListFocused() {
  if (GetSelectedItem() < 0 && GetItemCount() > 0) SelectItem(0, 1, false);
}

CListZJRT::CListZJRT(wxWindow* parent, wxWindowID id, CListZJR* stops)
    : StopFollowerList(parent, id, stops, StopListModel::kTimes, kDelayMs) {}

void CListZJRT::SetupList() { LoadColumns(kTimesColumns); }

void CListZJRT::Refill() {
  ++refills_;
  SetRedraw(false);
  // The 24 hour rows are built once and then rewritten in place, which keeps the selected hour
  // when the stop changes.
  if (GetItemCount() != 24) {
    DeleteAllItems();
    for (int hour = 0; hour < 24; ++hour) {
      char text[8];
      std::snprintf(text, sizeof text, " %2d", hour);
      InsertItem(hour, text);
    }
  }
  std::vector<uint32_t> data;
  // Both vectors must hold 24 entries, as the loop indexes them by hour without a check.
  std::vector<std::string> cells = stops_->model().TimesCells(&data);
  for (int hour = 0; hour < 24; ++hour) {
    SetItemText(hour, 1, cells[hour]);
    SetItemData(hour, data[hour]);
  }
  if (preselect_minute_ >= 0) {
    // A minute past midnight wraps: 1510 / 60 is 25, and 25 % 24 selects hour 1. The value is then
    // set back to -1, so later refills leave the selection alone.
    SelectItem(preselect_minute_ / 60 % 24, 1, true);
    preselect_minute_ = -1;
  }
  SetRedraw(true);
}

bool CListZJRT::IsStyledRow(int row) { return GetItemData(row) & kZjrSymbols; }

void CListZJRT::OnKeyDown(wxKeyEvent& event) {
  int key = event.GetKeyCode();
  // With no remarks to go to, Right falls through to the next test and returns to the stops.
  if (key == WXK_RIGHT && remarks_ && remarks_->GetItemCount() > 0) return FocusTo(remarks_);
  if (key == WXK_LEFT || key == WXK_RIGHT) return stops_->SetFocus();
  CListCtr2::OnKeyDown(event);
}

CListZJRR::CListZJRR(wxWindow* parent, wxWindowID id, CListZJR* stops)
    : StopFollowerList(parent, id, stops, StopListModel::kRemarks, kDelayMs) {
  SetWrapEnabled(true);
}

void CListZJRR::SetupList() {
  SetImageList(SmallImageList());
  LoadColumns(kRemarksColumns);
}

void CListZJRR::Refill() {
  ++refills_;
  SetRedraw(false);
  // The number of remarks varies from stop to stop, so these rows are built anew instead of being
  // rewritten.
  DeleteAllItems();
  for (RemarkRow const& row : stops_->model().RemarkRows())
    InsertItemWrapped(GetItemCount(), row.text, row.image, row.data);
  SetRedraw(true);
}

bool CListZJRR::IsStyledRow(int row) { return GetItemData(row) & kRemStyled; }

void CListZJRR::OnKeyDown(wxKeyEvent& event) {
  switch (event.GetKeyCode()) {
    case WXK_RIGHT:
      return FocusTo(times_);
    case WXK_LEFT:
      return stops_->SetFocus();
    default:
      CListCtr2::OnKeyDown(event);
  }
}

}  // namespace vemo
