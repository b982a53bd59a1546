#pragma once
// The report list every list of the program uses, drawn by the program
// itself: a header over rows that scroll a whole row at a time. It adds to
// what a list view does the columns of a string of column titles with their
// stored widths, rows of column 0 wrapped over several list rows (and
// wrapped again when the list is resized), styled cell texts ("{...}" in the
// symbol font, "«...»" bold, "..." where a text is cut), row colours, cell
// images, tooltips and cursors, check boxes, a context menu from the mouse
// and from the keyboard, SelectItem that puts a row a given number of rows
// below the top, and redraw switching.
//
// Two modes: the list keeps its rows' texts (InsertItem, InsertItemWrapped),
// or, with kVirtual, a derived list hands out the texts of the rows it is
// asked to draw (OnGetItemText) from texts it made when it was filled; no
// drawing path copies them, and none calls the kernel.
//
// A list may be the source of follower lists (AddFollower): on every change
// of its selection it posts the change to them, and they ask it for its
// selected-train record (GetSelTrain).
//
// The arithmetic lives in base/report_list_layout.h.
#include <wx/bitmap.h>
#include <wx/dcmemory.h>
#include <wx/headerctrl.h>
#include <wx/imaglist.h>
#include <wx/menu.h>
#include <wx/panel.h>
#include <wx/weakref.h>

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/report_list_layout.h"
#include "base/sel_train.h"

namespace vemo {

class Profile;
class CListCtr2;

namespace detail {
class ReportBody;
class ReportHeader;
}  // namespace detail

class CListCtr2 : public wxPanel {
 public:
  // Styles.
  static constexpr long kVirtual = 1;              // the derived list hands out the texts
  static constexpr long kCheckBoxes = 2;           // a check box before column 0
  static constexpr long kShowSelectionAlways = 4;  // the selection shows without the focus
  static constexpr long kNoHeader = 8;

  CListCtr2(wxWindow* parent, wxWindowID id = wxID_ANY, long list_style = 0);
  ~CListCtr2() override;

  // The list font, and with it the row height and the bold font.
  bool SetFont(wxFont const& font) override;

  // ---- Columns ----
  void LoadColumns(int string_id);
  void SetColumns(std::string_view titles);
  int GetColumnCount() const { return columns_.count(); }
  int GetColumnWidth(int column) const;
  std::vector<int> const& GetColumnWidths() const { return columns_.widths(); }
  std::string GetColumnTitle(int column) const;
  // Alignment bits: 0 left, 1 right, 2 centre; 0 for column 0.
  int GetColumnFormat(int column) const;
  void FitColumnsToClient();
  // Each of the columns gets the width its widest text needs in its row's
  // font, so that no text of them is cut short.
  void WidenColumnsToTexts(std::span<const int> columns);
  void DistributeColumnWidths(int target, int reference_total, std::span<const int> reference,
                              std::span<const int> stretch);
  // The sum of the widths, each width appended to *widths when given.
  int GetTotalColumnWidth(std::vector<int>* widths = nullptr) const;
  // The stored width string; nothing with at most one column.
  void SaveColumnWidths(Profile& profile, int section_id, std::string const& value_name) const;
  bool LoadColumnWidths(Profile const& profile, int section_id, std::string const& value_name);
  // No fitting to the client width while frozen.
  void SetLayoutFrozen(bool frozen) { layout_frozen_ = frozen; }

  // ---- Rows ----
  int GetItemCount() const;
  // Virtual lists: the number of rows; others: room reserved for them.
  void SetItemCount(int count);
  int InsertItem(int row, std::string text, int image = -1, uint32_t data = 0);
  void SetItemText(int row, int column, std::string text);
  std::string_view GetItemText(int row, int column) const { return OnGetItemText(row, column); }
  void SetItemData(int row, uint32_t data);
  uint32_t GetItemData(int row) const { return OnGetItemData(row); }
  void SetItemImage(int row, int image);
  int GetItemImage(int row) const { return OnGetItemImage(row, 0); }
  // Inserts (or, while *overwrite is above 0, overwrites) the rows of a
  // text wrapped to the wrap column; false for an empty text.
  bool InsertItemWrapped(int row, std::string_view text, int image, uint32_t data,
                         int* overwrite = nullptr);
  void DeleteItem(int row);
  void DeleteAllItems();
  // Rows are wrapped again when the width of the wrap column changes.
  void SetWrapEnabled(bool on, int column = 0);
  int GetWrapWidth(int column, bool force);
  bool IsItemChecked(int row) const;
  void CheckItem(int row, bool checked);

  // ---- Selection and scrolling ----
  int GetSelectedItem() const { return selected_; }
  // Selects and focuses the row; when forced or off the visible page,
  // first scrolls so that it stands `position` rows below the top.
  void SelectItem(int row, int position, bool force);
  void DeselectItem();
  // Focus into the list; row 0 selected when none is.
  void FocusList();
  int GetTopItem() const;
  // Whole rows the list shows.
  int GetCountPerPage() const;
  void ScrollToRow(int row);
  bool HasListFocus() const;
  // The row's rectangle in the list's client coordinates.
  wxRect GetItemRect(int row) const;
  // The row (or -1) and column under a point of the list's client area.
  int HitTest(wxPoint point, int* column = nullptr) const;
  int GetRowHeight() const { return row_height_; }

  // ---- Redraw ----
  void SetRedraw(bool on);
  bool redraw_on() const { return redraw_on_; }

  // ---- Drawing ----
  // Draws the rows the list shows now, from its top row, into a DC as wide
  // as the list (what a paint of the list does).
  void DrawVisibleRows(wxDC& dc);
  wxFont const& GetBoldFont();
  // The symbol font "Timetable" when it is installed.
  bool CreateSymbolFont();
  // A styled text in a cell by the column's alignment; `start` is the style
  // a wrapped row carries in.
  void DrawCellText(wxDC& dc, std::string_view text, wxRect const& rect, int column,
                    StyleState start = {}, bool styled = true);
  int MeasureCellText(std::string_view text) const;
  // Row colours; `given` is the text colour the row asks for.
  void GetItemColors(int row, wxColour* text, wxColour* background,
                     wxColour const& given = wxNullColour) const;
  // With the application's "Alt line" colour behind unselected even rows;
  // `even` -1 takes it from the row.
  void GetStripedItemColors(int row, wxColour* text, wxColour* background,
                            wxColour const& given = wxNullColour, int even = -1) const;
  bool IsItemPlain(int row) const;
  bool IsEvenRow(int row) const { return row % 2 == 0; }
  // 0x00BBGGRR, as the settings keep it.
  void SetAltLineColour(uint32_t colour) { alt_line_ = colour; }
  void SetImageList(wxImageList* images);  // not owned
  wxImageList* GetImageList() const { return images_; }

  // ---- Context menu ----
  // The menu of the selected row; null for none.
  virtual std::unique_ptr<wxMenu> GetContextMenu();
  // Nothing without a selected row or a menu; else the menu at the point
  // (client coordinates), with redundant separators removed.
  virtual void ShowContextMenu(wxPoint point);
  // The context-menu key: the menu at the middle of the selected row, one
  // pixel above its bottom.
  void OnContextMenuKey();

  // ---- Following the selection ----
  void AddFollower(CListCtr2* follower);
  // A follower that closes before its source leaves its list.
  void RemoveFollower(CListCtr2* follower);
  // The source's record for its followers; the base has no selection.
  virtual void GetSelTrain(CSelTrainRec* record);
  // A source told this follower of a new selection.
  virtual void OnListSelChange(CListCtr2* source);
  // Called first on every change of the selection (the idle status line).
  void SetSelectionNotice(std::function<void()> notice) { selection_notice_ = std::move(notice); }

 protected:
  friend class detail::ReportBody;
  friend class detail::ReportHeader;

  // What a row shows; virtual lists override the three.
  virtual std::string_view OnGetItemText(int row, int column) const;
  virtual int OnGetItemImage(int row, int column) const;
  virtual uint32_t OnGetItemData(int row) const;
  // The style column 0 of a stored row starts in.
  StyleState GetItemStart(int row) const;

  // Draws one row; the base fills the background and draws every cell.
  virtual void DrawRow(wxDC& dc, int row, wxRect const& rect);
  // Whether a row's texts are styled (runs in the symbol and bold fonts);
  // the others are drawn as they are.
  virtual bool IsStyledRow(int row);
  // The rows took the focus.
  virtual void OnListFocused();
  // The font a row's texts are drawn in; null for the list's. One the list
  // or the derived list keeps: rows given the same address share a font.
  virtual wxFont const* GetRowFont(int row);
  // The text colour a row asks for; invalid for the window text.
  virtual wxColour GetRowTextColour(int row);
  // A cell's own text colour while its row is not selected; invalid for
  // the row's.
  virtual wxColour GetCellTextColour(int row, int column);
  // Unselected even rows in the "Alt line" colour.
  virtual bool IsStriped() const { return false; }
  // The tooltip of a cell; empty for none.
  virtual std::string GetCellTooltip(int row, int column);
  // The cursor over a cell; wxCURSOR_NONE for the list's.
  virtual wxStockCursor GetCellCursor(int row, int column);
  // A header click without Ctrl or Shift.
  virtual void OnHeaderClick(int column);
  // Keys before the list's own handling; call the base for the list's.
  virtual void OnKeyDown(wxKeyEvent& event);
  // Pops the menu up; a test replaces it so that no menu waits for a hand.
  virtual void PopupContextMenu(wxMenu& menu, wxPoint point);

  // Helpers for the rows a derived list draws itself.
  void DrawEtchedLine(wxDC& dc, wxRect const& rect) const;
  void DrawImage(wxDC& dc, int image, wxRect const& cell, bool blended) const;
  wxRect CellRect(wxRect const& row_rect, int column) const;
  // The left edge of the text in column 0 after check box and image.
  int TextLeft(wxRect const& row_rect, int row) const;
  // The window the rows are drawn in (keys, mouse and focus go to it).
  wxWindow* rows_window() const;

  void NotifySelectionChanged();

 private:
  class Metrics;

  void OnSize(wxSizeEvent& event);
  void LayoutParts();
  void Relayout();
  void SendListEvent(wxEventType type, int row);
  // A symbol run as the symbol font draws it.
  wxString SymbolText(std::string_view text) const;
  wxDC& MeasureDC() const;
  // The height of a line of text in the list's font.
  int TextHeight() const;
  // A font's bold form, made once for the font last asked.
  wxFont const& BoldOf(wxFont const& base) const;
  void ApplyColumnWidths();
  void SyncRowCount();
  void Rewrap();
  void SetSelection(int row, bool notify);
  void MoveSelection(int row);
  void ToggleCheck(int row);
  void OnHeaderResize(int column, int width);
  void OnHeaderDoubleClick();
  void UpdateHoverCell(wxPoint point);
  wxColour RoleColour(ColourRole role, wxColour const& given) const;
  int UsableWidth() const;

  long list_style_;
  detail::ReportHeader* header_ = nullptr;
  detail::ReportBody* body_ = nullptr;
  ReportColumns columns_;
  ReportRows rows_;
  int virtual_count_ = 0;
  int selected_ = -1;
  int row_height_ = 18;
  bool wrap_enabled_ = false;
  int wrap_column_ = 0;
  int wrap_width_ = -1;
  bool layout_frozen_ = false;
  bool in_header_change_ = false;
  bool redraw_on_ = true;
  std::unique_ptr<wxFont> bold_font_, symbol_font_;
  bool symbol_font_tried_ = false;
  uint32_t alt_line_ = 0xEEEEEE;
  wxImageList* images_ = nullptr;
  std::vector<CListCtr2*> followers_;
  std::function<void()> selection_notice_;
  int hover_row_ = -2, hover_column_ = -2;
  wxStockCursor hover_cursor_ = wxCURSOR_NONE;
  CellLayout layout_scratch_;
  mutable int text_height_ = -1;
  mutable wxFont bold_key_, bold_value_;
  mutable wxBitmap measure_bitmap_;
  mutable std::unique_ptr<wxMemoryDC> measure_dc_;
};

// The place list of the place-selection dialog: the place's menu (object
// settings, district display).
class CListObj : public CListCtr2 {
 public:
  // `has_regions` tells whether any enabled timetable has regions.
  CListObj(wxWindow* parent, wxWindowID id, std::function<bool()> has_regions, long list_style = 0);
  std::unique_ptr<wxMenu> GetContextMenu() override;

 private:
  std::function<bool()> has_regions_;
};

}  // namespace vemo
