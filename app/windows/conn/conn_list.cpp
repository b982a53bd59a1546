/*
 * Shows the found connections as a virtual list over rows_, a snapshot that Fill builds from the
 * document. Commands act on the selected row: they change the document's connections first, then
 * call Fill when the rows may have changed, because row numbers hold just for the snapshot they
 * came from. Marks and locks need only a repaint, as DrawRow reads them from the connection
 * itself. Mouse handlers put their command off until the list has moved its selection. CPanelC
 * stacks this list, the splitter and the remarks list, which follows the selection, and loads and
 * saves the split and column widths.
 */
#include "conn_list.h"

#include <wx/dc.h>
#include <wx/menu.h>
#include <wx/settings.h>

#include <algorithm>

#include "doc/conn_doc.h"
#include "doc/search_run.h"
#include "shell/command_ids.h"
#include "shell/profile.h"
#include "shell/text_formats.h"
#include "windows/timetable/remarks_list.h"
#include "windows/common/app_events.h"
#include "windows/common/list_images.h"
#include "windows/common/small_controls.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

constexpr int kColumnsText = 1019, kAirColumnsText = 1020;
constexpr int kWindowSection = 4014;
constexpr int kMarkImage = 6, kLockImage = 10, kKeptLockImage = 11;
constexpr int kSplitterId = 6000;

wxColour FromColorref(uint32_t value) {
  // Red is in the lowest byte: 0x0000FF gives red and 0xFF0000 gives blue.
  return wxColour(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

}  // namespace

CListConn::CListConn(wxWindow* parent, CConnDoc& doc)
    : CListCtr2(parent, wxID_ANY, kVirtual | kShowSelectionAlways), doc_(doc) {
  rows_window()->Bind(wxEVT_LEFT_DOWN, &CListConn::OnClick, this);
  rows_window()->Bind(wxEVT_LEFT_DCLICK, &CListConn::OnDoubleClick, this);
  // Colours and marks chosen in the options reach the open list at once:
  // the striping is asked for as rows are drawn, the marks are in the rows'
  // texts, made anew.
  Bind(EVT_COLORS_CHANGED, [this](wxCommandEvent&) {
    if (doc_.context().settings) SetAltLineColour(doc_.context().settings->alt_line_colour);
    Refresh();
  });
  Bind(EVT_REMARKS_CHANGED, [this](wxCommandEvent& event) {
    event.Skip();
    // Before the first Fill, and while one is running, there are no finished rows to make anew.
    if (!filled_) return;
    Refill(GetSelectedItem());
  });
}

void CListConn::Setup(bool air_only) {
  SetImageList(SmallImageList());
  LoadColumns(air_only ? kAirColumnsText : kColumnsText);
  if (doc_.context().settings) SetAltLineColour(doc_.context().settings->alt_line_colour);
}

// Gives null for a row of no connection, and for an index the document no longer has, which can
// happen while rows_ is older than the document. Callers rely on this instead of checking ranges
// themselves.
CConn* CListConn::ConnectionAt(int row, int* row_in_connection) const {
  int e = rows_.ConnectionOfRow(row, row_in_connection);
  if (e < 0 || e >= doc_.connection_count()) return nullptr;
  return doc_.connections()[e].get();
}

void CListConn::Fill(int row, int position, bool force) {
  // Stays false until rows, item count and column widths agree again, so that a remarks change
  // arriving in between does not start a second Fill.
  filled_ = false;
  SetRedraw(false);
  rows_ = BuildConnRows(doc_, FormatDayMonth(doc_.last_query().date));
  // The list hands out the rows' texts as it draws them.
  DeleteAllItems();
  SetItemCount(static_cast<int>(rows_.rows.size()));
  // A date of another day and the notes may be wider than their titles.
  static constexpr int kFitted[] = {kColDate, kColNotes};
  WidenColumnsToTexts(kFitted);
  filled_ = true;
  // Callers pass -1 after selecting a connection in the document, and its first row is then used.
  // A row past the end is treated alike: with 12 rows, row 12 falls back and row 11 is kept.
  SelectItem(row < 0 || row >= GetItemCount() ? rows_.selected_first_row : row, position, force);
  // With no rows there is nothing to select, so the change is announced by hand.
  if (GetItemCount() == 0) NotifySelectionChanged();
  SetRedraw(true);
}

// Empties the rows and the document before announcing the change, so that whoever reacts finds
// both empty. An emptied list still counts as filled.
void CListConn::Clear() {
  filled_ = false;
  DeleteAllItems();
  rows_ = ConnRows{};
  doc_.DeleteAllConnections();
  filled_ = true;
  NotifySelectionChanged();
}

int CListConn::GetSelectedConnection(int* row_in_connection) const {
  return rows_.ConnectionOfRow(GetSelectedItem(), row_in_connection);
}

bool CListConn::CanExpandCollapse(bool expand) const {
  int in = 0;
  CConn* conn = ConnectionAt(GetSelectedItem(), &in);
  // The qualified name picks the free function of the model; the bare name would find this member.
  return conn && vemo::CanExpandCollapse(*conn, in, expand);
}

// Rebuilds while keeping the row at its height on the page: row 14 under top row 10 goes back to
// position 4. A row above the top gives a negative distance, which becomes 0.
void CListConn::Refill(int selected_row) {
  int position = std::max(selected_row - GetTopItem(), 0);
  Fill(selected_row, position, true);
}

// Works on the selected connection. Its index and the row within it are taken from the old rows
// before the document changes, since they are needed to find the selection again.
void CListConn::ExpandCollapse(bool expand, bool whole) {
  int in = 0;
  int e = GetSelectedConnection(&in);
  CConn* conn = ConnectionAt(GetSelectedItem());
  if (!conn) return;
  int before = conn->GetRowCount();
  if (!vemo::ExpandCollapse(*conn, in, expand, whole)) {
    if (beep) beep();
    return;
  }
  // An equal row count is taken as nothing to rebuild, except when the whole connection was asked
  // for.
  if (conn->GetRowCount() == before && !whole) return;
  // The selection stays on the connection's row, or its last one.
  int first = rows_.FirstRowOfConnection(e);
  // rows_ is still the old snapshot, but the connection's first row holds, since only rows after
  // it move. For a connection starting at row 20, with its row 4 selected, a collapse to 2 rows
  // gives 20 + min(4, 1) = 21.
  int keep = first + std::min(in, conn->GetRowCount() - 1);
  int position = std::max(GetSelectedItem() - GetTopItem(), 0);
  Fill(keep, position, true);
}

void CListConn::ShowChangesForAll(bool on) {
  // The connection is remembered by index because the row numbers change; Fill(-1) then goes to
  // its first row by way of the document's selection.
  int e = GetSelectedConnection();
  vemo::ShowChangesForAll(doc_, on);
  if (e >= 0) doc_.SelectRow(e);
  Fill(-1, 0, false);
}

// One compact connection is enough to expand all; they collapse only when every one already shows
// its legs.
void CListConn::ToggleShowChangesForAll() {
  bool any_compact =
      std::ranges::any_of(doc_.connections(), [](auto const& conn) { return !conn->show_legs; });
  ShowChangesForAll(any_compact);
}

bool CListConn::DiffersFromState(bool on) const { return vemo::DiffersFromState(doc_, on); }

void CListConn::ToggleWholeConnection() {
  // Expanding comes first, so the connection collapses only when the selected row has nothing left
  // to expand. The Enter key in OnKeyDown tries the two in the opposite order.
  if (CanExpandCollapse(true))
    ExpandCollapse(true, true);
  else if (CanExpandCollapse(false))
    ExpandCollapse(false, true);
}

void CListConn::TogglePrintMark() {
  if (CConn* conn = ConnectionAt(GetSelectedItem())) {
    conn->marked = !conn->marked;
    Refresh();
    NotifySelectionChanged();
  }
}

// Sets the flag on all connections if any lacks it, and clears it on all otherwise. With 3 of 5
// marked, the first call marks all 5 and the second clears all 5.
void CListConn::ToggleFlagOfAll(bool CConn::*flag) {
  bool any_off =
      std::ranges::any_of(doc_.connections(), [&](auto const& conn) { return !((*conn).*flag); });
  for (auto& conn : doc_.connections()) (*conn).*flag = any_off;
  Refresh();
  NotifySelectionChanged();
}

void CListConn::ToggleAllPrintMarks() { ToggleFlagOfAll(&CConn::marked); }

void CListConn::ToggleLock() {
  if (CConn* conn = ConnectionAt(GetSelectedItem())) {
    conn->ToggleLock();
    Refresh();
  }
}

void CListConn::ToggleAllLocks() { ToggleFlagOfAll(&CConn::locked); }

void CListConn::DeleteSelected() {
  int e = GetSelectedConnection();
  if (e < 0) return;
  int position = std::max(GetSelectedItem() - GetTopItem(), 0);
  doc_.DeleteConnection(e);
  int count = doc_.connection_count();
  // The connection after the deleted one moves into its index and becomes selected. Deleting the
  // last of 5 (index 4) leaves 4, and min(4, 3) selects index 3; deleting the only one passes -1.
  doc_.SelectRow(std::min(e, count - 1));
  Fill(-1, position, true);
}

void CListConn::ConnectionChanged(int connection, int row_in_connection) {
  int first = rows_.FirstRowOfConnection(connection);
  // A connection the rows do not hold is ignored before its number is used as an index below.
  if (first < 0) return;
  int position = std::max(GetSelectedItem() - GetTopItem(), 0);
  int count = doc_.connections()[connection]->GetRowCount();
  // Keeps the row within the connection's new size: row 5 of a connection now 3 rows long becomes
  // row 2. The inner max keeps the upper bound from falling below 0.
  Fill(first + std::clamp(row_in_connection, 0, std::max(count - 1, 0)), position, true);
}

void CListConn::SelectNextConnection() {
  int e = GetSelectedConnection();
  int count = doc_.connection_count();
  if (count == 0) return;
  int page = std::max(GetCountPerPage(), 1);
  if (e + 1 < count) {
    int rows = doc_.connections()[e + 1]->GetRowCount();
    // Places the next connection so that all its rows fit on the page with one to spare: 5 rows on
    // a page of 20 start at position 14 and end at 18. One as long as the page or longer starts at
    // the top.
    int position = rows < page ? page - rows - 1 : 0;
    SelectItem(rows_.FirstRowOfConnection(e + 1), std::max(position, 0), false);
  } else {
    // On the last connection the selection goes to the very last row, at the bottom of the page.
    SelectItem(GetItemCount() - 1, page - 1, false);
  }
}

void CListConn::SelectPreviousConnection() {
  int e = GetSelectedConnection();
  // From any row of a connection this goes to the one before, not first to the top of its own.
  if (e <= 0)
    SelectItem(0, 1, false);
  else
    SelectItem(rows_.FirstRowOfConnection(e - 1), 0, false);
}

std::string CListConn::GetStatusText() {
  // While a search is pending the document is not asked for a status text.
  if (SearchGate::Instance().pending() > 0) return {};
  return ConnStatusText(doc_, GetSelectedConnection());
}

void CListConn::GetSelTrain(CSelTrainRec* record) {
  *record = SelectedTrainRecord(doc_, rows_, GetSelectedItem());
}

std::unique_ptr<wxMenu> CListConn::GetContextMenu() {
  CSelTrainRec record;
  GetSelTrain(&record);
  // Cleared before the early return too, so that the choices of an earlier menu cannot be taken
  // for those of this one.
  change_choices.clear();
  if (!record.valid || record.connection < 0) return nullptr;
  auto menu = std::make_unique<wxMenu>();
  if (prepare_menu) prepare_menu(menu.get());
  return menu;
}

void CListConn::DrawRow(wxDC& dc, int row, wxRect const& rect) {
  uint32_t data = GetItemData(row);
  bool selected = row == GetSelectedItem();
  wxColour window = wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX);
  // An unselected end row is just a line from the date column to the train column, on the plain
  // list colour without striping. When selected, it is drawn further down like other rows, so that
  // the selection can be seen.
  if ((data & row_flags::kGenerationEnd) && !selected) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(window));
    dc.DrawRectangle(rect);
    wxRect line = CellRect(rect, kColDate);
    line.SetRight(CellRect(rect, kColTrain).GetRight());
    DrawEtchedLine(dc, line);
    return;
  }
  // All bits of kSummary must be set; a row with only some of them is no summary.
  if ((data & row_flags::kSummary) == row_flags::kSummary) {
    // The summary runs on over the columns after the station's.
    wxColour text, background;
    GetStripedItemColors(row, &text, &background);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(rect);
    dc.SetFont(GetFont());
    dc.SetTextForeground(text);
    int left = CellRect(rect, kColStation).x + 6;
    // GetRight is the last pixel inside the rectangle, hence the + 1: for a row from 0 to 299 and
    // a left edge of 106 the width is 194.
    DrawCellText(dc, GetItemText(row, kColStation),
                 wxRect(left, rect.y, rect.GetRight() + 1 - left, rect.height), kColStation);
    return;
  }
  CListCtr2::DrawRow(dc, row, rect);
  int in = 0;
  CConn* conn = ConnectionAt(row, &in);
  // Mark and lock belong to the whole connection and are shown on its first row only.
  if (!conn || in != 0) return;
  auto icon = [&](int column, int image) {
    wxRect cell = CellRect(rect, column);
    wxColour text, background;
    GetStripedItemColors(row, &text, &background);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    // Paints over what the base class drew in the cell; with image -1 the cell is left blank.
    dc.DrawRectangle(cell);
    if (image < 0) return;
    // Centres the image in the column: a cell 40 wide shifts it by 2 + 10 = 12 pixels.
    cell.x += 2 + (cell.width - 20) / 2;
    DrawImage(dc, image, cell, false);
  };
  icon(kColMark, conn->marked ? kMarkImage : -1);
  icon(kColLock, conn->locked ? (conn->kept_from > 0 ? kKeptLockImage : kLockImage) : -1);
}

wxFont const* CListConn::GetRowFont(int row) {
  return (GetItemData(row) & row_flags::kStationRow) ? &GetBoldFont() : nullptr;
}

wxColour CListConn::GetCellTextColour(int row, int column) {
  uint32_t data = GetItemData(row);
  // Stands in when the document has no settings, so the reference below is always bound.
  AppSettings defaults;
  AppSettings const& settings = doc_.context().settings ? *doc_.context().settings : defaults;
  switch (column) {
    case kColDate:
      if (data & row_flags::kOtherDate) return FromColorref(settings.date_colour);
      break;
    case kColStation:
      if (data & row_flags::kFareMarked) return FromColorref(settings.opposite_route_colour);
      break;
    case kColArrival:
    case kColDeparture: {
      uint32_t secondary =
          column == kColArrival ? row_flags::kSecondaryArrival : row_flags::kSecondaryDeparture;
      // The secondary colour wins over the one for an alternative change. Summary rows are kept
      // from the first but can still get the second.
      if ((data & row_flags::kSummary) != row_flags::kSummary && (data & secondary))
        return FromColorref(settings.arrdep_colour);
      if (data & row_flags::kAlternativeChange) return FromColorref(settings.date_colour);
      break;
    }
    default:
      break;
  }
  return wxNullColour;
}

std::string_view CListConn::OnGetItemText(int row, int column) const {
  // The row is checked against rows_ and not the item count, because Fill replaces rows_ before it
  // resets the count.
  if (row < 0 || row >= static_cast<int>(rows_.rows.size()) || column < 0 || column >= kConnColumns)
    return {};
  return rows_.rows[row].cells[column];
}

uint32_t CListConn::OnGetItemData(int row) const {
  return row >= 0 && row < static_cast<int>(rows_.rows.size()) ? rows_.rows[row].data : 0;
}

int CListConn::OnGetItemImage(int, int) const { return -1; }

std::string CListConn::GetCellTooltip(int row, int column) {
  if (row < 0 || row >= static_cast<int>(rows_.rows.size())) return {};
  if (column != kColStation && column != kColNotes && column != kColTrain) return {};
  if (GetItemText(row, column).empty()) return {};
  return rows_.rows[row].tips[column];
}

// Shows the sizing cursor where a double click would do something: arrival collapses and departure
// expands, the same pairing as in OnDoubleClick and OnHeaderClick.
wxStockCursor CListConn::GetCellCursor(int row, int column) {
  int in = 0;
  CConn* conn = ConnectionAt(row, &in);
  if (!conn) return wxCURSOR_NONE;
  if (column == kColArrival && vemo::CanExpandCollapse(*conn, in, false)) return wxCURSOR_SIZENS;
  if (column == kColDeparture && vemo::CanExpandCollapse(*conn, in, true)) return wxCURSOR_SIZENS;
  return wxCURSOR_NONE;
}

void CListConn::OnHeaderClick(int column) {
  if (GetItemCount() == 0) return;
  switch (column) {
    case kColMark:
      ToggleAllPrintMarks();
      break;
    case kColArrival:
      ShowChangesForAll(false);
      break;
    case kColDeparture:
      ShowChangesForAll(true);
      break;
    case kColLock:
      ToggleAllLocks();
      break;
    default:
      ToggleShowChangesForAll();
      break;
  }
}

void CListConn::OnKeyDown(wxKeyEvent& event) {
  bool ctrl = event.ControlDown();
  switch (event.GetKeyCode()) {
    case WXK_SPACE:
      ctrl ? ToggleAllPrintMarks() : TogglePrintMark();
      return;
    case WXK_INSERT:
      ctrl ? ToggleAllLocks() : ToggleLock();
      return;
    case WXK_DELETE:
      if (!ctrl) DeleteSelected();
      return;
    case WXK_RIGHT:
    case WXK_LEFT: {
      bool expand = event.GetKeyCode() == WXK_RIGHT;
      if (ctrl) {
        // Skips the rebuild of all rows when every connection is already in the wanted state.
        if (DiffersFromState(expand)) ShowChangesForAll(expand);
      } else if (CanExpandCollapse(expand)) {
        ExpandCollapse(expand, false);
      }
      return;
    }
    case WXK_DOWN:
      if (ctrl) return SelectNextConnection();
      // Without Ctrl the arrow keys go on to the base class below.
      break;
    case WXK_UP:
      if (ctrl) return SelectPreviousConnection();
      break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      if (ctrl)
        ToggleShowChangesForAll();
      else if (CanExpandCollapse(false))
        ExpandCollapse(false, false);
      else if (CanExpandCollapse(true))
        ExpandCollapse(true, false);
      return;
    default:
      break;
  }
  CListCtr2::OnKeyDown(event);
}

void CListConn::OnClick(wxMouseEvent& event) {
  event.Skip();
  int column = -1;
  // The event counts from the rows window, while HitTest is given list coordinates, so the
  // window's offset is added: with the rows starting at y 24, a click at y 10 becomes 34.
  int row = HitTest(event.GetPosition() + rows_window()->GetPosition(), &column);
  if (row < 0 || (column != kColMark && column != kColLock)) return;
  // After the list's own handling has selected the row.
  CallAfter([this, column] { column == kColMark ? TogglePrintMark() : ToggleLock(); });
}

void CListConn::OnDoubleClick(wxMouseEvent& event) {
  event.Skip();
  int column = -1;
  int row = HitTest(event.GetPosition() + rows_window()->GetPosition(), &column);
  if (row < 0 || (column != kColArrival && column != kColDeparture)) return;
  bool expand = column == kColDeparture;
  CallAfter([this, expand] {
    // Asked when the deferred call runs, for the row selected by then. ExpandCollapse would beep
    // with nothing to do; this check keeps the double click silent.
    if (CanExpandCollapse(expand)) ExpandCollapse(expand, false);
  });
}

// ---- CPanelC ----

CPanelC::CPanelC(wxWindow* parent, CConnDoc& doc, Profile* profile, bool air_only)
    : wxPanel(parent, wxID_ANY), profile_(profile) {
  // The three child windows belong to this panel, and wx destroys them with it; the members only
  // point to them.
  list_ = new CListConn(this, doc);
  remarks_ = new CListRem(this, doc, CListRem::kConnectionPane);
  splitter_ = new CSplit(true);
  splitter_->Create(this, kSplitterId);
  splitter_->SetRange(3333, 0);
  list_->Setup(air_only);
  remarks_->SetupList();
  list_->AddFollower(remarks_);
  remarks_->SetPaneLists(list_, nullptr);
  // While a search owns the kernel the remarks wait for it.
  remarks_->follower().set_busy([] { return SearchGate::Instance().pending() > 0; });
  if (profile_) {
    split_ = profile_->GetProfileIntKeyText(kWindowSection, "Split", kDefaultSplit);
    // The split is the list's share in ten-thousandths, so a stored value outside 0 to 10000 is
    // replaced by the default.
    if (split_ < 0 || split_ > 10000) split_ = kDefaultSplit;
    list_->LoadColumnWidths(*profile_, kWindowSection, "Header");
  }
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    Layout2();
  });
  Bind(EVT_SPLIT_MOVED, [this](wxCommandEvent& event) {
    if (event.GetEventObject() != splitter_) return;
    split_ = event.GetInt();
    Layout2();
  });
}

void CPanelC::Layout2() {
  wxSize size = GetClientSize();
  int bar = CSplit::kBarWidth;
  // For 600 pixels without the bar, a split of 6666 gives 600 * 6666 / 10000 = 399 for the list
  // and leaves 201 for the remarks. A panel lower than the bar gives 0 and no negative height.
  int height = std::max((size.y - bar) * split_ / 10000, 0);
  list_->SetSize(0, 0, size.x, height);
  splitter_->SetSize(0, height, size.x, bar);
  remarks_->SetSize(0, height + bar, size.x, std::max(size.y - height - bar, 0));
  // The track is in screen coordinates and spans both lists. It is read in a later call, once the
  // new sizes are set.
  CallAfter([this] {
    wxRect track(list_->GetScreenPosition(), remarks_->GetScreenRect().GetBottomRight());
    splitter_->SetTrack(track);
  });
}

// Uses the same section and keys that the constructor reads; without a profile nothing is kept.
void CPanelC::SaveLayout() {
  if (!profile_) return;
  profile_->WriteProfileIntKeyText(kWindowSection, "Split", split_);
  list_->SaveColumnWidths(*profile_, kWindowSection, "Header");
}

}  // namespace vemo
