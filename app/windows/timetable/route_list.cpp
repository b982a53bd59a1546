/*
 * Shows the stops of the followed train and answers questions about the selected one. Refill keeps
 * the built rows in `rows_`, and the tooltips, the context menu and the selected-object event all
 * look up the list's row number there. The row indexes of the list and of `rows_` must therefore
 * stay equal.
 */
#include "route_list.h"

#include "shell/command_ids.h"
#include "shell/selection.h"
#include "windows/common/app_events.h"
#include "windows/common/document_frame.h"
#include "windows/common/vemo_app.h"

namespace vemo {

CListRoute::CListRoute(wxWindow* parent, CConnDoc& doc, int pane_kind)
    : FollowerList(parent, doc, pane_kind, kDelayMs) {
  Bind(EVT_GET_SELECTED_OBJECT, [this](wxCommandEvent& event) {
    auto* record = static_cast<SelectedObject*>(event.GetClientData());
    int row = GetSelectedItem();
    if (!record || row < 0 || row >= static_cast<int>(rows_.route.size())) return;
    // The stop is the board's From for its departures, its To for its
    // arrivals.
    int station = rows_.route[row].station;
    // For station 57 the record gets 57 and -1 for departures, or -1 and 57 for arrivals. With no
    // stop selected the caller's record stays untouched.
    bool arrivals = event.GetInt() != 0;
    *record = {1, doc_.current_timetable(), arrivals ? -1 : station, arrivals ? station : -1,
               0, follower().shown().train};
  });
}

void CListRoute::SetupList() { LoadColumns(); }

void CListRoute::LoadColumns() { CListCtr2::LoadColumns(RouteColumnSpecId(doc_.current_kind())); }

void CListRoute::Refill(CSelTrainRec const& record) {
  SetRedraw(false);
  DeleteAllItems();
  MarkTexts texts = doc_.Marks();
  // The rows are built for the current number of columns, so the columns must be loaded before a
  // refill.
  rows_ = BuildRouteRows(doc_.kernel(), texts, doc_.context().language_letter, record,
                         GetColumnCount());
  SetItemCount(static_cast<int>(rows_.rows.size()));
  for (size_t i = 0; i < rows_.rows.size(); ++i) {
    RouteRow const& row = rows_.rows[i];
    int index = InsertItem(static_cast<int>(i), row.cells[0], -1, row.data);
    // Column 0 was set by the insertion. The second bound keeps the index inside `cells` if the
    // list has more columns than a row has texts.
    for (int column = 1; column < GetColumnCount() && column < kRouteColumns; ++column)
      SetItemText(index, column, row.cells[column]);
  }
  // A negative row means that no stop is marked, and then nothing is selected. Otherwise the list
  // goes to the top first, and the marked row is placed by a position that depends on the rows per
  // page.
  if (rows_.marked_row >= 0) {
    ScrollToRow(0);
    SelectItem(rows_.marked_row, MarkedRowPosition(record, GetCountPerPage()), true);
  }
  SetRedraw(true);
}

bool CListRoute::IsStyledRow(int row) { return GetItemData(row) & kRouteSymbols; }

wxFont const* CListRoute::GetRowFont(int row) {
  return (GetItemData(row) & kRouteMarked) ? &GetBoldFont() : nullptr;
}

std::string CListRoute::GetCellTooltip(int row, int column) {
  // Just the first two columns have tooltips.
  if (row < 0 || row >= static_cast<int>(rows_.rows.size()) || column < 0 || column > 1) return {};
  return rows_.rows[row].tips[column];
}

std::unique_ptr<wxMenu> CListRoute::GetContextMenu() {
  int row = GetSelectedItem();
  // The check is against `route`, since the station is read from there; without a valid stop there
  // is no menu.
  if (row < 0 || row >= static_cast<int>(rows_.route.size())) return nullptr;
  CSelTrainRec const& shown = follower().shown();
  int station = rows_.route[row].station;
  std::string name = GetDisplayStationName(doc_.kernel(), shown.timetable, station);
  std::unique_ptr<wxMenu> menu(MakeMenu(RouteContextMenu(doc_.current_kind(), name), {}));
  FitInfoPageItems(menu.get(), shown.timetable, shown.shown_train, station, 0);
  return menu;
}

void CListRoute::OnKeyDown(wxKeyEvent& event) {
  bool pane = pane_kind_ == kArrDepPane || pane_kind_ == kTrainsPane;
  // Right enters the remarks only if they have rows, because an empty list has nothing to select;
  // otherwise it goes to the source list, as Left does. In the connection pane both keys keep
  // their usual meaning.
  int key = event.GetKeyCode();
  // The other follower is the remarks list.
  if (pane && key == WXK_RIGHT && other_ && other_->GetItemCount() > 0) {
    other_->FocusList();
    return;
  }
  if (pane && (key == WXK_LEFT || key == WXK_RIGHT) && source_list_) {
    source_list_->SetFocus();
    return;
  }
  CListCtr2::OnKeyDown(event);
}

}  // namespace vemo
