#pragma once
// The lower part of the connection window: the result list of the found
// connections above the remarks list, with the splitter between them whose
// ratio the profile keeps. The list draws what ConnRows made of the search
// state when it was filled; no paint or tooltip calls the kernel.
#include <functional>
#include <string>
#include <vector>

#include "doc/conn_list_model.h"
#include "windows/common/report_list.h"

namespace vemo {

class CConnDoc;
class CListRem;
class CSplit;
class Profile;

class CListConn : public CListCtr2 {
 public:
  CListConn(wxWindow* parent, CConnDoc& doc);

  void Setup(bool air_only);
  // Rebuilds every row; `row` is selected at `position` rows from the top
  // (an invalid row: the first row of the search state's selected
  // connection), scrolled there when `force` or off the page.
  void Fill(int row, int position, bool force);
  // No rows, and no connections in the search state.
  void Clear();
  ConnRows const& rows() const { return rows_; }
  bool filled() const { return filled_; }

  // The selected connection (-1 none), with the row within it.
  int GetSelectedConnection(int* row_in_connection = nullptr) const;
  bool CanExpandCollapse(bool expand) const;
  // Beeps when there is nothing to do.
  void ExpandCollapse(bool expand, bool whole);
  void ShowChangesForAll(bool on);
  void ToggleShowChangesForAll();
  bool DiffersFromState(bool on) const;
  void ToggleWholeConnection();
  void TogglePrintMark();
  void ToggleAllPrintMarks();
  void ToggleLock();
  void ToggleAllLocks();
  void DeleteSelected();
  // After a connection changed in the search state: every row rebuilt, the
  // selection kept on its row of the connection (its last when it has
  // fewer rows now).
  void ConnectionChanged(int connection, int row_in_connection);
  void SelectNextConnection();
  void SelectPreviousConnection();
  std::string GetStatusText();

  void GetSelTrain(CSelTrainRec* record) override;
  std::unique_ptr<wxMenu> GetContextMenu() override;

  // The window's beep, and a command the list asks its window to run.
  std::function<void()> beep;
  std::function<void(int command)> command;
  // Rebuilds the context menu's items for the window (fare, map ...).
  std::function<void(wxMenu*)> prepare_menu;
  // The stations the last context menu offered for a change, by item of
  // the change-station range; -1 for the change as it is.
  std::vector<int> change_choices;

 protected:
  std::string_view OnGetItemText(int row, int column) const override;
  uint32_t OnGetItemData(int row) const override;
  int OnGetItemImage(int row, int column) const override;
  void DrawRow(wxDC& dc, int row, wxRect const& rect) override;
  wxFont const* GetRowFont(int row) override;
  wxColour GetCellTextColour(int row, int column) override;
  bool IsStriped() const override { return true; }
  std::string GetCellTooltip(int row, int column) override;
  wxStockCursor GetCellCursor(int row, int column) override;
  void OnHeaderClick(int column) override;
  void OnKeyDown(wxKeyEvent& event) override;

 private:
  void Refill(int selected_row);
  void ToggleFlagOfAll(bool CConn::*flag);
  void OnClick(wxMouseEvent& event);
  void OnDoubleClick(wxMouseEvent& event);
  CConn* ConnectionAt(int row, int* row_in_connection = nullptr) const;

  CConnDoc& doc_;
  ConnRows rows_;
  bool filled_ = false;
};

class CPanelC : public wxPanel {
 public:
  static constexpr int kDefaultSplit = 6666;

  CPanelC(wxWindow* parent, CConnDoc& doc, Profile* profile, bool air_only);

  CListConn* list() const { return list_; }
  CListRem* remarks() const { return remarks_; }
  int split() const { return split_; }
  // The stored ratio and column widths.
  void SaveLayout();

 private:
  void Layout2();

  CListConn* list_;
  CListRem* remarks_;
  CSplit* splitter_;
  Profile* profile_;
  int split_ = kDefaultSplit;
  bool first_layout_ = true;
};

}  // namespace vemo
