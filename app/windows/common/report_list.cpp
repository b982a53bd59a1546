/*
 * Draws a report list in a scrolled window of its own under a header control. Rows are stored in
 * rows_ or, with kVirtual, only counted here and supplied by overrides of the OnGet methods. The
 * two inner windows pass their events to the list, which holds the columns, the selection and the
 * wrapping. A new size or column set goes through Relayout, which fits the columns first because
 * the rows are then wrapped to the fitted width. SetSelection sends the list events at once, while
 * followers hear of the change by a posted call.
 */
#include "report_list.h"

#include <wx/dcbuffer.h>
#include <wx/dcmemory.h>
#include <wx/listbase.h>
#include <wx/renderer.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/utils.h>
#include <wx/vscroll.h>

#include <algorithm>
#include <set>

#include "shell/command_ids.h"
#include "shell/information_target.h"
#include "shell/kernel_api.h"
#include "shell/profile.h"
#include "shell/string_table.h"
#include "shell/font_check.h"
#include "default_button.h"
#include "wx_text.h"

namespace vemo {
namespace {

// The least height of the rows in which GTK fits a vertical scroll bar.
constexpr int kMinScrollHeight = 48;

}  // namespace

// Widths through the window's fonts, or a paint's DC.
class CListCtr2::Metrics : public TextMetrics {
 public:
  // The base font is held by value, so it may come from a temporary. The DC is not owned; null
  // sends the measuring to the list's own memory DC.
  Metrics(CListCtr2 const& list, wxFont base, wxDC* dc = nullptr)
      : list_(list), base_(std::move(base)), dc_(dc) {}
  int RunWidth(std::string_view text, RunFont font) const override {
    if (text.empty()) return 0;
    wxFont const& chosen = FontOf(font);
    // Symbol text is converted before it is measured, as it is before it is drawn: its glyphs have
    // other code points and so other widths than the plain letters.
    wxString shown = font == RunFont::kSymbol ? list_.SymbolText(text) : U8(text);
    wxCoord width = 0, height = 0;
    // In a paint the DC holds the row's font already: no font switched
    // for the common run.
    if (dc_ && font == RunFont::kList)
      dc_->GetTextExtent(shown, &width, &height);
    else
      (dc_ ? *dc_ : list_.MeasureDC())
          .GetTextExtent(shown, &width, &height, nullptr, nullptr, &chosen);
    return width;
  }
  // A symbol run without a symbol font uses the base font, matching SymbolText, which then returns
  // the plain text. The bold font comes from a cache of one entry, so the reference holds only
  // until bold is asked for another base.
  wxFont const& FontOf(RunFont font) const {
    if (font == RunFont::kSymbol && list_.symbol_font_) return *list_.symbol_font_;
    if (font == RunFont::kBold) return list_.BoldOf(base_);
    return base_;
  }

 private:
  CListCtr2 const& list_;
  wxFont base_;
  wxDC* dc_;
};

namespace detail {

// The header: its columns are the list's.
class ReportHeader : public wxHeaderCtrl {
 public:
  // Style 0 leaves out the reordering that the default style allows, so header positions and the
  // list's column indices stay the same.
  explicit ReportHeader(CListCtr2* owner)
      : wxHeaderCtrl(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize, 0), owner_(owner) {
    Bind(wxEVT_HEADER_CLICK, [this](wxHeaderCtrlEvent& event) {
      // A click with Ctrl or Shift restores the proportions, as a double click does.
      if (wxGetKeyState(WXK_CONTROL) || wxGetKeyState(WXK_SHIFT))
        owner_->OnHeaderDoubleClick();
      else
        owner_->OnHeaderClick(event.GetColumn());
    });
    Bind(wxEVT_HEADER_DCLICK, [this](wxHeaderCtrlEvent&) { owner_->OnHeaderDoubleClick(); });
    // Handled during the drag as well as at its end, so the other columns and the wrapped rows
    // follow the pointer.
    Bind(wxEVT_HEADER_RESIZING, [this](wxHeaderCtrlEvent& event) {
      owner_->OnHeaderResize(event.GetColumn(), event.GetWidth());
    });
    Bind(wxEVT_HEADER_END_RESIZE, [this](wxHeaderCtrlEvent& event) {
      owner_->OnHeaderResize(event.GetColumn(), event.GetWidth());
    });
  }

 protected:
  // Returns the one shared column_, refilled at each call, so a reference from an earlier call
  // then describes the newer column.
  wxHeaderColumn const& GetColumn(unsigned int index) const override {
    int column = static_cast<int>(index);
    column_.SetTitle(U8(owner_->GetColumnTitle(column)));
    column_.SetWidth(std::max(owner_->GetColumnWidth(column), 1));
    // Taken from the definition itself: the title of column 0 can be aligned right or centred,
    // although GetColumnFormat keeps its cells at the left.
    int format = column < owner_->GetColumnCount()
                     ? static_cast<int>(owner_->columns_.defs()[column].align)
                     : 0;
    column_.SetAlignment(format == 1 ? wxALIGN_RIGHT : format == 2 ? wxALIGN_CENTRE : wxALIGN_LEFT);
    column_.SetMinWidth(0);
    return column_;
  }
  // A double click on a column's edge is no request to fit it.
  bool UpdateColumnWidthToFit(unsigned int, int) override { return false; }

 private:
  CListCtr2* owner_;
  mutable wxHeaderColumnSimple column_{wxString()};
};

// The rows: drawn by the list, scrolled a whole row at a time.
class ReportBody : public wxVScrolledWindow {
 public:
  explicit ReportBody(CListCtr2* owner)
      : wxVScrolledWindow(owner, wxID_ANY, wxDefaultPosition, wxDefaultSize,
                          wxWANTS_CHARS | wxFULL_REPAINT_ON_RESIZE | wxBORDER_NONE),
        owner_(owner) {
    // Needed by the buffered DC of OnPaint, which covers the whole window itself.
    SetBackgroundStyle(wxBG_STYLE_PAINT);
    Bind(wxEVT_PAINT, &ReportBody::OnPaint, this);
    Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) { owner_->OnKeyDown(event); });
    Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
      // The colours of the selected row and its focus frame depend on the focus, so the rows are
      // drawn again when it comes and when it goes.
      Refresh();
      event.Skip();
      owner_->OnListFocused();
    });
    Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
      Refresh();
      event.Skip();
    });
    Bind(wxEVT_LEFT_DOWN, &ReportBody::OnLeftDown, this);
    Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) {
      int row = owner_->HitTest(ToList(event.GetPosition()));
      if (row >= 0) owner_->SendListEvent(wxEVT_LIST_ITEM_ACTIVATED, row);
    });
    Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) {
      SetFocus();
      wxPoint point = ToList(event.GetPosition());
      int row = owner_->HitTest(point);
      // The row under the pointer is selected first, so the menu applies to it. A click below the
      // last row leaves the selection, and the menu opens for that.
      if (row >= 0) owner_->MoveSelection(row);
      owner_->ShowContextMenu(point);
    });
    Bind(wxEVT_CONTEXT_MENU, [this](wxContextMenuEvent& event) {
      // The keyboard's request; the mouse's came as its button.
      if (event.GetPosition() == wxDefaultPosition) owner_->OnContextMenuKey();
    });
    Bind(wxEVT_MOTION, [this](wxMouseEvent& event) {
      owner_->UpdateHoverCell(ToList(event.GetPosition()));
      event.Skip();
    });
    Bind(wxEVT_LEAVE_WINDOW, [this](wxMouseEvent& event) {
      // A point outside every cell clears the hover state, and with it the tooltip and cursor.
      owner_->UpdateHoverCell(wxPoint(-1, -1));
      event.Skip();
    });
  }

  wxCoord OnGetRowHeight(size_t) const override { return owner_->row_height_; }

  // GTK lays a scroll bar out in any height it is given and complains of
  // one lower than its own minimum: rows in less room than that (a list
  // not yet given its size, as on a sheet's later page) scroll by the keys
  // alone.
  void SetScrollbar(int orient, int position, int thumb, int range, bool refresh) override {
    if (orient == wxVERTICAL && GetClientSize().y < kMinScrollHeight) thumb = range = 0;
    wxVScrolledWindow::SetScrollbar(orient, position, thumb, range, refresh);
  }
  // The body lies below the header, so its points are shifted into the list's coordinates; HitTest
  // takes the shift off again.
  wxPoint ToList(wxPoint point) const { return point + GetPosition(); }

 private:
  void OnPaint(wxPaintEvent&) {
    wxAutoBufferedPaintDC dc(this);
    owner_->DrawVisibleRows(dc);
  }

  void OnLeftDown(wxMouseEvent& event) {
    SetFocus();
    wxPoint point = ToList(event.GetPosition());
    int row = owner_->HitTest(point);
    // A click below the last row takes the focus but leaves the selection alone.
    if (row < 0) return;
    if (owner_->list_style_ & CListCtr2::kCheckBoxes) {
      wxSize box = wxRendererNative::Get().GetCheckBoxSize(this);
      // The box is drawn 2 pixels into the row, so the strip that toggles reaches 2 pixels past
      // it: for a box 16 wide, x from 0 to 19. The toggle comes before the selection moves, so a
      // handler of the check event still sees the old selection.
      if (event.GetPosition().x < box.x + 4) owner_->ToggleCheck(row);
    }
    owner_->MoveSelection(row);
  }

  CListCtr2* owner_;
};

}  // namespace detail

CListCtr2::CListCtr2(wxWindow* parent, wxWindowID id, long list_style)
    : wxPanel(parent, id, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_THEME),
      list_style_(list_style) {
  header_ = new detail::ReportHeader(this);
  // Hidden rather than left out, so the column code can address the header without a test.
  if (list_style_ & kNoHeader) header_->Hide();
  body_ = new detail::ReportBody(this);
  // Text height plus 4, but at least 18: a height of 20 gives 24, a height of 12 gives 18.
  row_height_ = std::max(body_->GetCharHeight() + 4, 18);
  Bind(wxEVT_SIZE, &CListCtr2::OnSize, this);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { OnContextMenuKey(); },
      cmd::ToWxId(cmd::kContextMenuKey));
}

CListCtr2::~CListCtr2() = default;

wxWindow* CListCtr2::rows_window() const { return body_; }

wxDC& CListCtr2::MeasureDC() const {
  // Measured in a DC of its own: the list need not be on the screen yet.
  if (!measure_dc_) {
    // A memory DC needs a bitmap selected before it can measure; one pixel is enough, as nothing
    // is drawn. The bitmap is a member because it must last as long as the DC.
    measure_bitmap_ = wxBitmap(1, 1);
    measure_dc_ = std::make_unique<wxMemoryDC>(measure_bitmap_);
  }
  return *measure_dc_;
}

// ---- Columns ----

void CListCtr2::LoadColumns(int string_id) { SetColumns(LoadResString(string_id)); }

void CListCtr2::SetColumns(std::string_view titles) {
  Metrics metrics(*this, GetFont());
  columns_.Set(ParseColumnTitles(titles, metrics));
  // Rows already present are padded to the new column count and never cut, so texts past the last
  // column are kept.
  for (ReportRow& row : rows_.rows())
    row.texts.resize(std::max<size_t>(row.texts.size(), columns_.count()));
  header_->SetColumnCount(columns_.count());
  Relayout();
}

int CListCtr2::GetColumnWidth(int column) const {
  return column >= 0 && column < columns_.count() ? columns_.widths()[column] : 0;
}

std::string CListCtr2::GetColumnTitle(int column) const {
  return column >= 0 && column < columns_.count() ? columns_.defs()[column].title : std::string();
}

int CListCtr2::GetColumnFormat(int column) const {
  // Column 0 is drawn from the left whatever its definition says.
  if (column <= 0 || column >= columns_.count()) return 0;
  return static_cast<int>(columns_.defs()[column].align);
}

void CListCtr2::FitColumnsToClient() {
  // With a frozen layout the widths stay as they are; Relayout still goes on to the wrapping.
  if (layout_frozen_) return;
  columns_.Fit(UsableWidth(), in_header_change_);
  ApplyColumnWidths();
}

void CListCtr2::DistributeColumnWidths(int target, int reference_total,
                                       std::span<const int> reference,
                                       std::span<const int> stretch) {
  columns_.Distribute(target, reference_total, reference, stretch);
  ApplyColumnWidths();
}

int CListCtr2::GetTotalColumnWidth(std::vector<int>* widths) const {
  // Appended to what the caller's vector already holds.
  if (widths) widths->insert(widths->end(), columns_.widths().begin(), columns_.widths().end());
  return columns_.Total();
}

void CListCtr2::SaveColumnWidths(Profile& profile, int section_id,
                                 std::string const& value_name) const {
  std::string text = columns_.WidthString();
  // With no width text the value stored earlier stays in the profile.
  if (!text.empty()) profile.WriteProfileStringKeyText(section_id, value_name, text);
}

bool CListCtr2::LoadColumnWidths(Profile const& profile, int section_id,
                                 std::string const& value_name) {
  // The result tells whether the stored text was taken; the header and the wrapped rows are
  // brought up to date either way.
  bool stored =
      columns_.ApplyWidthString(profile.GetProfileStringKeyText(section_id, value_name, ""));
  ApplyColumnWidths();
  Rewrap();
  return stored;
}

int CListCtr2::UsableWidth() const {
  // With a bar 16 wide, a body of 300 gives 284 both before the bar shows (300 - 16) and after it,
  // when the client area itself is 284. The columns therefore need no new fit when it appears.
  int width = body_->GetClientSize().x;
  // Room for a scroll bar that may come, so that it never pushes the last
  // column out of sight.
  if (!body_->HasScrollbar(wxVERTICAL))
    width -= wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, body_);
  return std::max(width, 0);
}

void CListCtr2::WidenColumnsToTexts(std::span<const int> columns) {
  // Made before anything is measured: without it symbol runs would be measured as plain text in
  // the base font and the widths would not suit what is drawn.
  CreateSymbolFont();
  bool changed = false;
  // The rows of a column repeat few texts (a connection's marks, the date
  // of its first row): each is measured once per font, the rest are only
  // looked up. Kept as copies: a list may hand out its texts from a cache
  // that the next row's text overwrites.
  std::set<std::pair<wxFont const*, std::string>> measured;
  for (int column : columns) {
    int widest = 0;
    // Emptied for each column, since a text measured in one column must still count towards the
    // width of the next.
    measured.clear();
    for (int row = 0, rows = GetItemCount(); row < rows; ++row) {
      std::string_view text = OnGetItemText(row, column);
      if (text.empty()) continue;
      wxFont const* font = GetRowFont(row);
      // The font is part of the key, because the same text is wider in a bold row. Null stands for
      // the list's own font.
      if (!measured.emplace(font, std::string(text)).second) continue;
      Metrics metrics(*this, font ? *font : GetFont());
      widest = std::max(widest, StyledTextWidth(text, metrics));
    }
    // The text starts 6 pixels into the cell; as much again after it.
    if (widest > 0) changed |= columns_.WidenToText(column, widest + 12);
  }
  if (changed) ApplyColumnWidths();
}

void CListCtr2::ApplyColumnWidths() {
  if (header_->GetColumnCount() != static_cast<unsigned>(columns_.count()))
    header_->SetColumnCount(columns_.count());
  for (int i = 0; i < columns_.count(); ++i) header_->UpdateColumn(i);
  body_->Refresh();
}

void CListCtr2::Relayout() {
  FitColumnsToClient();
  Rewrap();
}

void CListCtr2::OnHeaderResize(int column, int width) {
  // Updating the header can bring its resize events back here; the flag ends that loop. It also
  // tells Fit that the new widths come from a change in the header.
  if (in_header_change_) return;
  columns_.SetWidth(column, width);
  in_header_change_ = true;
  Relayout();
  in_header_change_ = false;
}

void CListCtr2::OnHeaderDoubleClick() {
  columns_.RestoreProportions();
  ApplyColumnWidths();
  Rewrap();
}

void CListCtr2::OnHeaderClick(int) {}

void CListCtr2::OnSize(wxSizeEvent&) {
  LayoutParts();
  Relayout();
}

void CListCtr2::LayoutParts() {
  wxSize size = GetClientSize();
  // A hidden header gets no height, and the body takes the whole client area.
  int header = header_->IsShown() ? header_->GetBestSize().y : 0;
  header_->SetSize(0, 0, size.x, header);
  body_->SetSize(0, header, size.x, std::max(size.y - header, 0));
}

bool CListCtr2::SetFont(wxFont const& font) {
  bool changed = wxPanel::SetFont(font);
  body_->SetFont(font);
  header_->SetFont(font);
  // The bold font and the text height were derived from the old font; both are made again when
  // next asked for, -1 meaning not yet measured.
  bold_font_.reset();
  text_height_ = -1;
  row_height_ = std::max(body_->GetCharHeight() + 4, 18);
  body_->RefreshAll();
  return changed;
}

// ---- Rows ----

int CListCtr2::GetItemCount() const {
  return (list_style_ & kVirtual) ? virtual_count_ : rows_.count();
}

// Sets the count of a virtual list only. For stored rows it merely reserves memory, and the count
// grows as rows are inserted.
void CListCtr2::SetItemCount(int count) {
  if (list_style_ & kVirtual) {
    virtual_count_ = std::max(count, 0);
    // A selection past the new end is dropped without an event or a notice.
    if (selected_ >= virtual_count_) selected_ = -1;
    SyncRowCount();
  } else {
    rows_.rows().reserve(std::max(count, 0));
  }
}

void CListCtr2::SyncRowCount() {
  body_->SetRowCount(GetItemCount());
  body_->Refresh();
}

int CListCtr2::InsertItem(int row, std::string text, int image, uint32_t data) {
  // A row number past the end appends, and a negative one inserts at the top.
  row = std::clamp(row, 0, rows_.count());
  ReportRow made;
  // At least one text, so that texts[0] exists even before the columns are set.
  made.texts.resize(std::max(columns_.count(), 1));
  made.texts[0] = std::move(text);
  made.image = image;
  made.data = data;
  rows_.rows().insert(rows_.rows().begin() + row, std::move(made));
  // The selection stays on its record: with row 2 selected, an insertion at 2 makes it 3. No event
  // is sent, because the record is the same.
  if (selected_ >= row) ++selected_;
  SyncRowCount();
  return row;
}

void CListCtr2::SetItemText(int row, int column, std::string text) {
  if (row < 0 || row >= rows_.count() || column < 0) return;
  auto& texts = rows_.rows()[row].texts;
  // A column the row has no text for yet makes it grow; the texts between are empty.
  if (static_cast<int>(texts.size()) <= column) texts.resize(column + 1);
  texts[column] = std::move(text);
  body_->RefreshRow(row);
}

void CListCtr2::SetItemData(int row, uint32_t data) {
  if (row >= 0 && row < rows_.count()) rows_.rows()[row].data = data;
}

void CListCtr2::SetItemImage(int row, int image) {
  if (row < 0 || row >= rows_.count()) return;
  rows_.rows()[row].image = image;
  body_->RefreshRow(row);
}

bool CListCtr2::InsertItemWrapped(int row, std::string_view text, int image, uint32_t data,
                                  int* overwrite) {
  Metrics metrics(*this, GetFont());
  int before = rows_.count();
  row = std::clamp(row, 0, before);
  // One text can make several rows, broken to the cached wrap width.
  int made = rows_.InsertWrapped(row, text, image, data, GetWrapWidth(wrap_column_, false), metrics,
                                 overwrite);
  for (ReportRow& r : rows_.rows())
    if (static_cast<int>(r.texts.size()) < columns_.count()) r.texts.resize(columns_.count());
  // Moved by the real growth of the list: with row 5 selected, a text inserted at 3 that adds two
  // rows makes it 7.
  if (selected_ >= row) selected_ += rows_.count() - before;
  SyncRowCount();
  return made > 0;
}

void CListCtr2::DeleteItem(int row) {
  if (row < 0 || row >= rows_.count()) return;
  rows_.rows().erase(rows_.rows().begin() + row);
  // Deleting the selected row leaves nothing selected and tells the followers. A selection further
  // down only moves up with its record, without an event.
  if (selected_ == row)
    SetSelection(-1, true);
  else if (selected_ > row)
    --selected_;
  SyncRowCount();
}

void CListCtr2::DeleteAllItems() {
  rows_.Clear();
  if (list_style_ & kVirtual) virtual_count_ = 0;
  // Cleared directly, so neither a deselect event nor a notice to the followers goes out.
  selected_ = -1;
  SyncRowCount();
}

void CListCtr2::SetWrapEnabled(bool on, int column) {
  // Only stores the setting; rows already in the list keep their breaks until the next Rewrap.
  wrap_enabled_ = on;
  wrap_column_ = column;
}

int CListCtr2::GetWrapWidth(int column, bool force) {
  // A negative width means not yet known. The kept value is also the width the present rows were
  // broken to, which Rewrap needs, so it is renewed only when forced or unknown.
  if (force || wrap_width_ < 0)
    wrap_width_ = WrapWidthOf(GetColumnWidth(column), column, images_ != nullptr);
  return wrap_width_;
}

void CListCtr2::Rewrap() {
  if (!wrap_enabled_ || (list_style_ & kVirtual)) return;
  // Read before the next line overwrites it: the rows need the width they were last broken to as
  // well as the new one.
  int old_width = wrap_width_;
  int new_width = GetWrapWidth(wrap_column_, true);
  Metrics metrics(*this, GetFont());
  // Goes in as the selected row and comes back as its row after the new breaks, because the row
  // numbers shift when a text takes more or fewer rows.
  int keep = selected_;
  if (!rows_.Rewrap(old_width, new_width, metrics, &keep)) return;
  selected_ = keep;
  SyncRowCount();
}

bool CListCtr2::IsItemChecked(int row) const {
  return row >= 0 && row < rows_.count() && rows_.rows()[row].checked;
}

void CListCtr2::CheckItem(int row, bool checked) {
  // An unchanged state sends no event, so a handler that sets the same state again does not start
  // a loop.
  if (row < 0 || row >= rows_.count() || rows_.rows()[row].checked == checked) return;
  rows_.rows()[row].checked = checked;
  body_->RefreshRow(row);
  SendListEvent(checked ? wxEVT_LIST_ITEM_CHECKED : wxEVT_LIST_ITEM_UNCHECKED, row);
}

void CListCtr2::ToggleCheck(int row) { CheckItem(row, !IsItemChecked(row)); }

// The view points into the stored row, so it holds only until that text or the rows change. A
// virtual list stores no rows and gets empty text here unless it overrides this.
std::string_view CListCtr2::OnGetItemText(int row, int column) const {
  if (row < 0 || row >= rows_.count() || column < 0) return {};
  auto const& texts = rows_.rows()[row].texts;
  return column < static_cast<int>(texts.size()) ? std::string_view(texts[column])
                                                 : std::string_view();
}

int CListCtr2::OnGetItemImage(int row, int column) const {
  // Stored rows have an image in column 0 only; images in other columns need an override.
  if (column != 0 || row < 0 || row >= rows_.count()) return -1;
  return rows_.rows()[row].image;
}

uint32_t CListCtr2::OnGetItemData(int row) const {
  return row >= 0 && row < rows_.count() ? rows_.rows()[row].data : 0;
}

StyleState CListCtr2::GetItemStart(int row) const {
  return row >= 0 && row < rows_.count() ? rows_.rows()[row].start : StyleState{};
}

// ---- Selection and scrolling ----

void CListCtr2::SendListEvent(wxEventType type, int row) {
  wxListEvent event(type, GetId());
  event.SetEventObject(this);
  event.SetIndex(row);
  // Processed at once, so the handlers have run by the time this returns. List events also rise to
  // the parent windows when not handled here.
  GetEventHandler()->ProcessEvent(event);
}

void CListCtr2::SetSelection(int row, bool notify) {
  if (row == selected_) return;
  int old = selected_;
  // Stored before the events go out, so their handlers read the new selection. A move from 2 to 5
  // sends deselected for 2, then selected for 5, then the notice if one is wanted.
  selected_ = row;
  if (old >= 0) {
    body_->RefreshRow(old);
    SendListEvent(wxEVT_LIST_ITEM_DESELECTED, old);
  }
  if (row >= 0) {
    body_->RefreshRow(row);
    SendListEvent(wxEVT_LIST_ITEM_SELECTED, row);
  }
  if (notify) NotifySelectionChanged();
}

void CListCtr2::MoveSelection(int row) {
  int count = GetItemCount();
  if (count == 0) return;
  row = std::clamp(row, 0, count - 1);
  int top = GetTopItem(), page = std::max(GetCountPerPage(), 1);
  // Scrolls only as far as needed. With row 10 on top and 5 rows to a page, row 8 becomes the top
  // row, while row 17 makes 13 the top, so that 17 is the last whole row.
  if (row < top)
    ScrollToRow(row);
  else if (row >= top + page)
    ScrollToRow(row - page + 1);
  SetSelection(row, true);
}

void CListCtr2::SelectItem(int row, int position, bool force) {
  if (row < 0 || row >= GetItemCount()) return;
  int top = SelectItemTop(row, position, force, GetTopItem(), GetCountPerPage(), GetItemCount());
  // A negative top means that the list need not scroll.
  if (top >= 0) ScrollToRow(top);
  // A row selected again is a change of state all the same: the followers
  // hear of it and find their record unchanged.
  if (row == selected_)
    NotifySelectionChanged();
  else
    SetSelection(row, true);
}

void CListCtr2::DeselectItem() { SetSelection(-1, true); }

void CListCtr2::FocusList() {
  body_->SetFocus();
  // A focused list without a selection takes its first row, so the keys have somewhere to start;
  // an empty list stays without one.
  if (selected_ < 0) SelectItem(0, 1, false);
}

int CListCtr2::GetTopItem() const { return static_cast<int>(body_->GetVisibleRowsBegin()); }

int CListCtr2::GetCountPerPage() const {
  // Counts whole rows: a body of 205 with rows of 20 gives 10, and the cut row at the bottom is
  // not counted.
  return row_height_ > 0 ? body_->GetClientSize().y / row_height_ : 0;
}

void CListCtr2::ScrollToRow(int row) { body_->ScrollToRow(std::max(row, 0)); }

bool CListCtr2::HasListFocus() const { return wxWindow::FindFocus() == body_; }

wxRect CListCtr2::GetItemRect(int row) const {
  wxPoint origin = body_->GetPosition();
  // In the list's coordinates. A row scrolled out of sight gives a rectangle outside the body,
  // with a smaller y when it lies above the top row.
  return wxRect(origin.x, origin.y + (row - GetTopItem()) * row_height_, body_->GetClientSize().x,
                row_height_);
}

int CListCtr2::HitTest(wxPoint point, int* column) const {
  wxPoint inside = point - body_->GetPosition();
  // Stays -1 for a point to the right of the last column, although the row is still returned.
  if (column) *column = -1;
  if (inside.y < 0 || inside.x < 0 || inside.y >= body_->GetClientSize().y) return -1;
  int row = GetTopItem() + inside.y / row_height_;
  if (row >= GetItemCount()) return -1;
  if (column) {
    int x = 0;
    for (int i = 0; i < columns_.count(); ++i) {
      // The first column whose right edge lies beyond the point is the hit: with widths 50 and 80,
      // x = 60 passes the edge at 50 and falls short of 130, so it is column 1.
      x += columns_.widths()[i];
      if (inside.x < x) {
        *column = i;
        break;
      }
    }
  }
  return row;
}

// ---- Redraw ----

void CListCtr2::SetRedraw(bool on) {
  // Freeze and Thaw are counted, so a repeated request must not reach them, or the list would stay
  // frozen or be thawed once too often.
  if (on == redraw_on_) return;
  redraw_on_ = on;
  if (on) {
    Thaw();
    body_->Refresh();
  } else {
    Freeze();
  }
}

// ---- Drawing ----

void CListCtr2::DrawVisibleRows(wxDC& dc) {
  dc.SetBackground(wxBrush(wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX)));
  dc.Clear();
  int width = body_->GetClientSize().x;
  int first = GetTopItem();
  // One more than the whole rows, for the row cut by the bottom edge.
  int end = std::min(GetItemCount(), first + GetCountPerPage() + 1);
  for (int row = first; row < end; ++row)
    DrawRow(dc, row, wxRect(0, (row - first) * row_height_, width, row_height_));
}

wxFont const& CListCtr2::GetBoldFont() {
  if (!bold_font_) bold_font_ = std::make_unique<wxFont>(GetFont().Bold());
  return *bold_font_;
}

bool CListCtr2::CreateSymbolFont() {
  // The search is made once, and a failure is remembered too, so drawing does not look for the
  // font again at each cell.
  if (!symbol_font_tried_) {
    symbol_font_tried_ = true;
    // Made only when the family is found: asking for a missing face would yield some substitute,
    // which has no such glyphs.
    if (FindFontFamilyFile("Timetable"))
      symbol_font_ = std::make_unique<wxFont>(wxFontInfo(GetFont().GetPointSize())
                                                  .FaceName(U8("Timetable"))
                                                  .Weight(wxFONTWEIGHT_NORMAL));
  }
  return symbol_font_ != nullptr;
}

wxString CListCtr2::SymbolText(std::string_view text) const {
  if (!symbol_font_) return U8(text);
  // The font's glyphs sit where a symbol font's character map puts them:
  // byte b at U+F000 + b.
  wxString shown;
  // The letter A, byte 0x41, becomes U+F041. The text goes through the one-byte code page first,
  // because the glyphs are numbered by byte.
  for (unsigned char byte : Utf8ToCp1250(text)) shown += wxUniChar(0xF000 + byte);
  return shown;
}

void CListCtr2::DrawCellText(wxDC& dc, std::string_view text, wxRect const& rect, int column,
                             StyleState start, bool styled) {
  if (text.empty() || rect.width <= 0) return;
  CreateSymbolFont();
  // The row's font, kept so that the DC can be given it back after bold or symbol runs.
  wxFont base = dc.GetFont();
  Metrics metrics(*this, base, &dc);
  // The right limit is exclusive: a rectangle at 10 of width 20 has GetRight() 29, and 30 is
  // passed.
  LayoutCellText(text, rect.x, rect.GetRight() + 1,
                 static_cast<ColumnAlign>(GetColumnFormat(column)), metrics, &layout_scratch_,
                 start, styled);
  wxDCClipper clip(dc, rect);
  // A font is set only where a run changes it: most cells are one run in
  // the row's font.
  int y = rect.y + (rect.height - TextHeight()) / 2;
  RunFont current = RunFont::kList;
  for (PlacedRun const& run : layout_scratch_.runs) {
    if (run.font != current) {
      dc.SetFont(metrics.FontOf(run.font));
      current = run.font;
    }
    dc.DrawText(run.font == RunFont::kSymbol ? SymbolText(run.text) : U8(run.text), run.x, y);
  }
  if (current != RunFont::kList) dc.SetFont(base);
  // A negative position means that the text fits. Otherwise the part from there on is painted over
  // before the ellipsis is drawn. The fill uses the DC's present brush, which DrawRow set to the
  // row's background, so another caller must set it too.
  if (layout_scratch_.ellipsis_x >= 0) {
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.DrawRectangle(layout_scratch_.ellipsis_x, rect.y,
                     rect.GetRight() + 1 - layout_scratch_.ellipsis_x, rect.height);
    dc.DrawText(U8(kEllipsis), layout_scratch_.ellipsis_x, y);
  }
}

int CListCtr2::TextHeight() const {
  if (text_height_ < 0) {
    wxCoord width = 0, height = 0;
    wxFont font = GetFont();
    // The sample has an accented capital and a descender, so the height suits the tallest and the
    // deepest letters. It is measured once per font.
    MeasureDC().GetTextExtent(U8("Ág"), &width, &height, nullptr, nullptr, &font);
    text_height_ = height;
  }
  return text_height_;
}

wxFont const& CListCtr2::BoldOf(wxFont const& base) const {
  // One entry suffices while successive calls share a base font. A new base overwrites the value
  // that earlier references point to.
  if (!bold_key_.IsOk() || !(bold_key_ == base)) {
    bold_key_ = base;
    bold_value_ = base.Bold();
  }
  return bold_value_;
}

int CListCtr2::MeasureCellText(std::string_view text) const {
  Metrics metrics(*this, GetFont());
  return StyledTextWidth(text, metrics);
}

wxColour CListCtr2::RoleColour(ColourRole role, wxColour const& given) const {
  switch (role) {
    case ColourRole::kWindowText:
      return wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOXTEXT);
    case ColourRole::kWindow:
      return wxSystemSettings::GetColour(wxSYS_COLOUR_LISTBOX);
    case ColourRole::kHighlightText:
      return wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHTTEXT);
    case ColourRole::kHighlight:
      return wxSystemSettings::GetColour(wxSYS_COLOUR_HIGHLIGHT);
    case ColourRole::kButtonFace:
      return wxSystemSettings::GetColour(wxSYS_COLOUR_BTNFACE);
    case ColourRole::kGiven:
      return given;
    case ColourRole::kAltLine:
      return wxColour(static_cast<unsigned long>(alt_line_));
  }
  return given;
}

void CListCtr2::GetItemColors(int row, wxColour* text, wxColour* background,
                              wxColour const& given) const {
  RowColourRoles roles =
      ItemColourRoles(row == selected_, HasListFocus(), list_style_ & kShowSelectionAlways,
                      given.IsOk(), false, row);
  *text = RoleColour(roles.text, given);
  *background = RoleColour(roles.background, given);
}

void CListCtr2::GetStripedItemColors(int row, wxColour* text, wxColour* background,
                                     wxColour const& given, int even) const {
  // Lets the caller give several rows one stripe: a negative value goes by the row's own number, a
  // nonzero one counts as row 0 and zero as row 1.
  int as_row = even < 0 ? row : (even ? 0 : 1);
  RowColourRoles roles =
      ItemColourRoles(row == selected_, HasListFocus(), list_style_ & kShowSelectionAlways,
                      given.IsOk(), true, as_row);
  *text = RoleColour(roles.text, given);
  *background = RoleColour(roles.background, given);
}

bool CListCtr2::IsItemPlain(int row) const {
  // False only for the selected row while its highlight shows. DrawRow then leaves out the cells'
  // own colours, which were not chosen for the highlight's background.
  return !(row == selected_ && (HasListFocus() || (list_style_ & kShowSelectionAlways)));
}

void CListCtr2::SetImageList(wxImageList* images) {
  images_ = images;
  // The wrap width depends on whether there are images, so it is computed again at the next use.
  wrap_width_ = -1;
  // Rows only grow here: an image 20 high needs at least 22, and a taller row stays as it is.
  if (images) row_height_ = std::max(row_height_, images->GetSize().y + 2);
  body_->RefreshAll();
}

wxRect CListCtr2::CellRect(wxRect const& row_rect, int column) const {
  int x = row_rect.x;
  // A column past the last one gives an empty cell at the right end of the columns.
  for (int i = 0; i < column && i < columns_.count(); ++i) x += columns_.widths()[i];
  return wxRect(x, row_rect.y, GetColumnWidth(column), row_rect.height);
}

int CListCtr2::TextLeft(wxRect const& row_rect, int) const {
  // With a box and images each 16 wide, the text of a row at x = 0 starts at 2 + 20 + 18 = 40.
  int x = row_rect.x + 2;
  if (list_style_ & kCheckBoxes) x += wxRendererNative::Get().GetCheckBoxSize(body_).x + 4;
  if (images_) x += images_->GetSize().x + 2;
  return x;
}

void CListCtr2::DrawImage(wxDC& dc, int image, wxRect const& cell, bool blended) const {
  // An index of -1, the answer for no image, ends here like any other outside the list.
  if (!images_ || image < 0 || image >= images_->GetImageCount()) return;
  wxSize size = images_->GetSize();
  int y = cell.y + (cell.height - size.y) / 2;
  if (!blended) {
    images_->Draw(image, dc, cell.x, y, wxIMAGELIST_DRAW_TRANSPARENT);
    return;
  }
  wxBitmap bitmap = images_->GetBitmap(image);
  wxImage picture = bitmap.ConvertToImage().ConvertToDisabled(128);
  dc.DrawBitmap(wxBitmap(picture), cell.x, y, true);
}

void CListCtr2::DrawEtchedLine(wxDC& dc, wxRect const& rect) const {
  // A dark line with a light one directly below it looks like a groove.
  int y = rect.y + rect.height / 2;
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DSHADOW)));
  dc.DrawLine(rect.x, y, rect.GetRight() + 1, y);
  dc.SetPen(wxPen(wxSystemSettings::GetColour(wxSYS_COLOUR_3DHIGHLIGHT)));
  dc.DrawLine(rect.x, y + 1, rect.GetRight() + 1, y + 1);
}

void CListCtr2::DrawRow(wxDC& dc, int row, wxRect const& rect) {
  wxColour text, background;
  wxColour given = GetRowTextColour(row);
  if (IsStriped())
    GetStripedItemColors(row, &text, &background, given);
  else
    GetItemColors(row, &text, &background, given);
  dc.SetPen(*wxTRANSPARENT_PEN);
  dc.SetBrush(wxBrush(background));
  dc.DrawRectangle(rect);
  wxFont const* font = GetRowFont(row);
  // Set before the cells, since DrawCellText takes the DC's font as the base for its runs.
  dc.SetFont(font ? *font : GetFont());
  dc.SetTextForeground(text);
  dc.SetTextBackground(background);
  bool styled = IsStyledRow(row);
  for (int column = 0; column < columns_.count(); ++column) {
    wxRect cell = CellRect(rect, column);
    // Columns of no width are passed over, with their images too.
    if (cell.width <= 0) continue;
    int left = cell.x + 6;
    if (column == 0) {
      if (list_style_ & kCheckBoxes) {
        wxSize box = wxRendererNative::Get().GetCheckBoxSize(body_);
        wxRect box_rect(cell.x + 2, cell.y + (cell.height - box.y) / 2, box.x, box.y);
        wxRendererNative::Get().DrawCheckBox(body_, dc, box_rect,
                                             IsItemChecked(row) ? int{wxCONTROL_CHECKED} : 0);
      }
      int image = OnGetItemImage(row, 0);
      // TextLeft counts the image's width and its gap of 2, so they are taken off again: text at
      // 40 with an image 16 wide puts the image at 22.
      int image_x = TextLeft(rect, row) - (images_ ? images_->GetSize().x + 2 : 0);
      DrawImage(dc, image, wxRect(image_x, cell.y, cell.width, cell.height), false);
      left = TextLeft(rect, row);
    } else {
      int image = OnGetItemImage(row, column);
      if (image >= 0 && images_) {
        DrawImage(dc, image, wxRect(cell.x + 2, cell.y, cell.width, cell.height), false);
        left = cell.x + 4 + images_->GetSize().x;
      }
    }
    wxColour own = IsItemPlain(row) ? GetCellTextColour(row, column) : wxNullColour;
    // Set for each cell, so that a colour of one cell does not run on into the next.
    dc.SetTextForeground(own.IsOk() ? own : text);
    // In a column narrower than its indent the width comes out zero or negative, and DrawCellText
    // draws nothing.
    wxRect area(left, cell.y, cell.GetRight() + 1 - left, cell.height);
    DrawCellText(dc, OnGetItemText(row, column), area, column,
                 column == 0 ? GetItemStart(row) : StyleState{}, styled);
  }
  // Drawn last, since the cells would paint over it.
  if (row == selected_ && HasListFocus()) wxRendererNative::Get().DrawFocusRect(body_, dc, rect, 0);
}

bool CListCtr2::IsStyledRow(int) { return true; }

void CListCtr2::OnListFocused() {}

wxFont const* CListCtr2::GetRowFont(int) { return nullptr; }

wxColour CListCtr2::GetRowTextColour(int) { return wxNullColour; }

wxColour CListCtr2::GetCellTextColour(int, int) { return wxNullColour; }

std::string CListCtr2::GetCellTooltip(int, int) { return {}; }

wxStockCursor CListCtr2::GetCellCursor(int, int) { return wxCURSOR_NONE; }

void CListCtr2::UpdateHoverCell(wxPoint point) {
  int column = -1;
  int row = point.x < 0 ? -1 : HitTest(point, &column);
  // Motion within one cell ends here, so the tooltip is not set again under the pointer.
  if (row == hover_row_ && column == hover_column_) return;
  hover_row_ = row;
  hover_column_ = column;
  std::string tip = row >= 0 && column >= 0 ? GetCellTooltip(row, column) : std::string();
  if (tip.empty())
    body_->UnsetToolTip();
  else
    body_->SetToolTip(U8(tip));
  wxStockCursor cursor = row >= 0 && column >= 0 ? GetCellCursor(row, column) : wxCURSOR_NONE;
  if (cursor != hover_cursor_) {
    hover_cursor_ = cursor;
    body_->SetCursor(cursor == wxCURSOR_NONE ? wxNullCursor : wxCursor(cursor));
  }
}

// ---- Keys ----

void CListCtr2::OnKeyDown(wxKeyEvent& event) {
  int key = event.GetKeyCode();
  if (key == WXK_NUMPAD_ADD && event.ControlDown()) {
    // The key is used up even when the layout is frozen.
    if (!layout_frozen_) OnHeaderDoubleClick();
    return;
  }
  if (key == WXK_MENU || key == WXK_WINDOWS_MENU || (key == WXK_F10 && event.ShiftDown())) {
    OnContextMenuKey();
    return;
  }
  int count = GetItemCount();
  int page = std::max(GetCountPerPage(), 1);
  switch (key) {
    case WXK_UP:
    case WXK_NUMPAD_UP:
      // At row 0 this asks for -1, which MoveSelection clamps to 0; without a selection both
      // arrows start at the first row.
      MoveSelection(selected_ < 0 ? 0 : selected_ - 1);
      return;
    case WXK_DOWN:
    case WXK_NUMPAD_DOWN:
      MoveSelection(selected_ < 0 ? 0 : selected_ + 1);
      return;
    case WXK_PAGEUP:
    case WXK_NUMPAD_PAGEUP:
      // The first press goes to the top row in sight, the next a page up with one row in common.
      // With 10 on top and 5 rows to a page, row 12 goes to 10 and then to 10 - 5 + 1 = 6, so that
      // 6 to 10 are in sight.
      MoveSelection(selected_ == GetTopItem() ? selected_ - page + 1 : GetTopItem());
      return;
    case WXK_PAGEDOWN:
    case WXK_NUMPAD_PAGEDOWN: {
      int bottom = GetTopItem() + page - 1;
      // The same downwards: with 10 on top and 5 rows to a page the first press selects 14, the
      // next 18, and 14 becomes the top row.
      MoveSelection(selected_ == bottom ? selected_ + page - 1 : bottom);
      return;
    }
    case WXK_HOME:
    case WXK_NUMPAD_HOME:
      MoveSelection(0);
      return;
    case WXK_END:
    case WXK_NUMPAD_END:
      MoveSelection(count - 1);
      return;
    case WXK_SPACE:
      // Without check boxes or a selection the key is not taken and goes on.
      if ((list_style_ & kCheckBoxes) && selected_ >= 0) {
        ToggleCheck(selected_);
        return;
      }
      break;
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
      // In a dialog Enter is the dialog's: its default button takes it, as
      // from any other field; a double click still opens the row.
      if (ClickDefaultButton(this)) return;
      if (selected_ >= 0) {
        SendListEvent(wxEVT_LIST_ITEM_ACTIVATED, selected_);
        return;
      }
      break;
    default:
      break;
  }
  // Reached by the keys not used above, so that accelerators, Tab and the like still get them.
  event.Skip();
}

// ---- Context menu ----

std::unique_ptr<wxMenu> CListCtr2::GetContextMenu() { return nullptr; }

void CListCtr2::ShowContextMenu(wxPoint point) {
  // The menu acts on the selected row, so without one none opens.
  if (GetSelectedItem() < 0) return;
  std::unique_ptr<wxMenu> menu = GetContextMenu();
  if (!menu) return;
  std::vector<bool> separators;
  for (wxMenuItem* item : menu->GetMenuItems()) separators.push_back(item->IsSeparator());
  // Each removal shifts the positions after it, so this relies on getting the later positions
  // first.
  for (int position : ExtraSeparators(separators))
    menu->Destroy(menu->FindItemByPosition(position));
  PopupContextMenu(*menu, point);
}

void CListCtr2::PopupContextMenu(wxMenu& menu, wxPoint point) { PopupMenu(&menu, point); }

void CListCtr2::OnContextMenuKey() {
  int row = GetSelectedItem();
  if (row < 0) return;
  wxRect rect = GetItemRect(row);
  // Opens at the middle of the selected row, just above its lower edge, as the keyboard gives no
  // position of its own.
  ShowContextMenu(wxPoint(rect.x + rect.width / 2, rect.GetBottom() - 1));
}

// ---- Following the selection ----

void CListCtr2::AddFollower(CListCtr2* follower) { followers_.push_back(follower); }

void CListCtr2::RemoveFollower(CListCtr2* follower) { std::erase(followers_, follower); }

// A plain list has no train to offer and hands back an empty record; lists of trains override
// this.
void CListCtr2::GetSelTrain(CSelTrainRec* record) { *record = CSelTrainRec{}; }

void CListCtr2::OnListSelChange(CListCtr2*) {}

void CListCtr2::NotifySelectionChanged() {
  if (selection_notice_) selection_notice_();
  // The source may be destroyed before the posted call runs. The weak reference is then null and
  // the follower is not called.
  wxWeakRef<CListCtr2> source(this);
  // Posted: the followers act after the source has done with the change.
  for (CListCtr2* follower : followers_)
    follower->CallAfter([follower, source] {
      if (source) follower->OnListSelChange(source.get());
    });
}

// ---- CListObj ----

CListObj::CListObj(wxWindow* parent, wxWindowID id, std::function<bool()> has_regions,
                   long list_style)
    : CListCtr2(parent, id, list_style), has_regions_(std::move(has_regions)) {}

std::unique_ptr<wxMenu> CListObj::GetContextMenu() {
  auto menu = std::make_unique<wxMenu>();
  menu->Append(cmd::ToWxId(cmd::kObjectStations), U8("&Nastavení objektu ...\tCtrl+I"));
  // Without a has_regions_ function the region command is offered; with one, it is asked each time
  // the menu is built.
  if (!has_regions_ || has_regions_())
    menu->Append(cmd::ToWxId(cmd::kRegionDisplay), U8("&Zobrazení okresů\tCtrl+O"));
  return menu;
}

}  // namespace vemo
