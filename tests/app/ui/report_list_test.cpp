#include "windows/common/report_list.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/headerctrl.h>
#include <wx/image.h>
#include <wx/listbase.h>
#include <wx/settings.h>
#include <wx/vscroll.h>

#include "shell/kernel_api.h"
#include "ui/ui_test_support.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

// A list that records its menus instead of showing them, draws separator
// and summary rows as the connection list does, and counts the texts it is
// asked for.
class TestList : public CListCtr2 {
 public:
  static constexpr uint32_t kSeparator = 1, kSummary = 2;

  TestList(wxWindow* parent, long style) : CListCtr2(parent, wxID_ANY, style) {}

  int menus_asked = 0;
  std::vector<wxPoint> menus_shown;
  mutable int texts_asked = 0;
  mutable int last_row_asked = -1;
  mutable int first_row_asked = -1;
  std::vector<std::string> virtual_texts;
  bool striped = false;
  int rows_drawn = 0;

  std::unique_ptr<wxMenu> GetContextMenu() override {
    ++menus_asked;
    auto menu = std::make_unique<wxMenu>();
    menu->AppendSeparator();
    menu->Append(wxID_ANY, U8("Item"));
    menu->AppendSeparator();
    return menu;
  }
  void SendKey(int key, bool shift = false) {
    wxKeyEvent event(wxEVT_KEY_DOWN);
    event.m_keyCode = key;
    event.m_shiftDown = shift;
    event.SetEventObject(rows_window());
    rows_window()->GetEventHandler()->ProcessEvent(event);
  }
  using CListCtr2::rows_window;

 protected:
  void PopupContextMenu(wxMenu& menu, wxPoint point) override {
    // Redundant separators are gone before the menu shows.
    EXPECT_EQ(menu.GetMenuItemCount(), 1u);
    menus_shown.push_back(point);
  }
  std::string_view OnGetItemText(int row, int column) const override {
    if (virtual_texts.empty()) return CListCtr2::OnGetItemText(row, column);
    ++texts_asked;
    last_row_asked = std::max(last_row_asked, row);
    first_row_asked = first_row_asked < 0 ? row : std::min(first_row_asked, row);
    return virtual_texts[(row + column) % virtual_texts.size()];
  }
  bool IsStriped() const override { return striped; }
  void DrawRow(wxDC& dc, int row, wxRect const& rect) override {
    ++rows_drawn;
    uint32_t data = GetItemData(row);
    if (data != kSeparator && data != kSummary) return CListCtr2::DrawRow(dc, row, rect);
    wxColour text, background;
    GetItemColors(row, &text, &background);
    dc.SetPen(*wxTRANSPARENT_PEN);
    dc.SetBrush(wxBrush(background));
    dc.DrawRectangle(rect);
    if (data == kSeparator) {
      DrawEtchedLine(dc, rect.Deflate(4, 0));
      return;
    }
    // The summary stands across the columns after the first.
    wxRect across = CellRect(rect, 1);
    across.width = rect.GetRight() - across.x;
    dc.SetTextForeground(text);
    dc.SetFont(GetBoldFont());
    DrawCellText(dc, GetItemText(row, 0), across.Deflate(6, 0), 0);
  }
};

class ReportListTest : public ::testing::Test {
 protected:
  TestList* Make(long style, wxSize size = wxSize(420, 300)) {
    frame_ = new wxFrame(nullptr, wxID_ANY, U8("Report list"));
    list_ = new TestList(frame_, style);
    frame_->SetClientSize(size);
    frame_->Show();
    EXPECT_TRUE(test::WaitForWindows());
    EXPECT_TRUE(test::WaitFor([&] { return list_->GetCountPerPage() > 0; }));
    return list_;
  }
  void TearDown() override {
    if (frame_) frame_->Destroy();
    test::WaitForWindows();
  }
  wxFrame* frame_ = nullptr;
  TestList* list_ = nullptr;
};

TEST_F(ReportListTest, SelectItemPutsTheRowTheAskedRowsBelowTheTop) {
  TestList* list = Make(0);
  list->SetColumns("<! Station____________|>__Arr._ |>__Dep._ ");
  for (int i = 0; i < 200; ++i) list->InsertItem(i, "Stop " + std::to_string(i));
  int page = list->GetCountPerPage();
  ASSERT_GT(page, 4);

  list->SelectItem(150, 3, true);
  EXPECT_EQ(list->GetSelectedItem(), 150);
  EXPECT_EQ(list->GetTopItem(), 147);
  // On the page and not forced: the list stays where it is.
  list->SelectItem(149, 1, false);
  EXPECT_EQ(list->GetTopItem(), 147);
  EXPECT_EQ(list->GetSelectedItem(), 149);
  // Near the end the last page stays full; near the start the top row is 0.
  list->SelectItem(199, 1, true);
  EXPECT_EQ(list->GetTopItem(), 200 - page);
  list->SelectItem(2, page - 2, true);
  EXPECT_EQ(list->GetTopItem(), 0);
  // Off the page, not forced.
  list->SelectItem(100, 0, false);
  EXPECT_EQ(list->GetTopItem(), 100);
  // The rectangle and the hit test agree on where the row is.
  wxRect rect = list->GetItemRect(102);
  EXPECT_EQ(list->HitTest(rect.GetPosition() + wxPoint(3, 3)), 102);

  // Keys move the selection and keep it on the page.
  list->SelectItem(100, 0, true);
  list->SendKey(WXK_UP);
  EXPECT_EQ(list->GetSelectedItem(), 99);
  EXPECT_EQ(list->GetTopItem(), 99);
  list->SendKey(WXK_END);
  EXPECT_EQ(list->GetSelectedItem(), 199);
  EXPECT_EQ(list->GetTopItem(), 200 - page);
}

TEST_F(ReportListTest, AResizeRewrapsAndTheColumnsFollowTheWidth) {
  TestList* list = Make(0, wxSize(900, 300));
  list->SetWrapEnabled(true);
  list->SetColumns("<_Poznámky");
  std::string remark =
      "Vlak jede v pracovní dny; nejede 24. XII.; přeprava jízdních kol vyloučena; místenka "
      "povinná";
  ASSERT_TRUE(list->InsertItemWrapped(0, remark, -1, 0));
  ASSERT_TRUE(list->InsertItemWrapped(list->GetItemCount(), "Kolo|Lůžko", -1, 0));
  int wide_rows = list->GetItemCount();
  EXPECT_EQ(wide_rows, 3);
  EXPECT_EQ(list->GetColumnWidths().at(0),
            list->rows_window()->GetClientSize().x -
                (list->rows_window()->HasScrollbar(wxVERTICAL)
                     ? 0
                     : wxSystemSettings::GetMetric(wxSYS_VSCROLL_X)));

  frame_->SetClientSize(wxSize(180, 300));
  ASSERT_TRUE(test::WaitFor([&] { return list->GetItemCount() > wide_rows; }));
  // Every row fits its column; the continuation rows carry the mark.
  int narrow_rows = list->GetItemCount();
  int wrap = list->GetWrapWidth(0, false);
  for (int row = 0; row < narrow_rows; ++row)
    EXPECT_LE(list->MeasureCellText(list->GetItemText(row, 0)), wrap) << row;
  EXPECT_TRUE(list->GetItemData(1) & kRowContinuation);
  // "|" still splits, and its second line is no continuation.
  EXPECT_EQ(list->GetItemText(narrow_rows - 1, 0), "Lůžko");
  EXPECT_FALSE(list->GetItemData(narrow_rows - 1) & kRowContinuation);

  // Wide again: the lines join back, word for word.
  frame_->SetClientSize(wxSize(900, 300));
  ASSERT_TRUE(test::WaitFor([&] { return list->GetItemCount() == wide_rows; }));
  EXPECT_EQ(list->GetItemText(0, 0), remark);
}

TEST_F(ReportListTest, TheContextKeyWithoutASelectionDoesNothing) {
  TestList* list = Make(0);
  list->SetColumns("<! Station____________|>__Arr._ ");
  for (int i = 0; i < 5; ++i) list->InsertItem(i, "Stop " + std::to_string(i));
  list->SendKey(WXK_MENU);
  list->SendKey(WXK_F10, true);
  list->ShowContextMenu(wxPoint(10, 40));
  EXPECT_EQ(list->menus_asked, 0);
  EXPECT_TRUE(list->menus_shown.empty());

  // With a row selected the key shows its menu at the middle of the row,
  // one pixel above its bottom.
  list->SelectItem(2, 1, false);
  list->SendKey(WXK_MENU);
  ASSERT_EQ(list->menus_shown.size(), 1u);
  wxRect rect = list->GetItemRect(2);
  EXPECT_EQ(list->menus_shown[0], wxPoint(rect.x + rect.width / 2, rect.GetBottom() - 1));

  // A header click without Ctrl or Shift changes no width.
  std::vector<int> widths = list->GetColumnWidths();
  wxHeaderCtrl* header = nullptr;
  for (wxWindow* child : list->GetChildren())
    if (auto* found = dynamic_cast<wxHeaderCtrl*>(child)) header = found;
  ASSERT_NE(header, nullptr);
  wxHeaderCtrlEvent click(wxEVT_HEADER_CLICK, header->GetId());
  click.SetEventObject(header);
  click.SetColumn(0);
  header->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(list->GetColumnWidths(), widths);
}

TEST_F(ReportListTest, AVirtualListAsksOnlyForTheRowsItShows) {
  TestList* list = Make(CListCtr2::kVirtual);
  list->virtual_texts = {"Ashford", "«8:15»", "{b} Bexley", "Carlton"};
  list->SetColumns("<! Station____________|>__Arr._ |>__Dep._ ");
  list->SetItemCount(50000);
  list->SelectItem(25000, 2, true);
  list->Refresh();
  ASSERT_TRUE(test::WaitFor([&] { return list->texts_asked > 0; }));
  EXPECT_EQ(list->GetTopItem(), 24998);
  // Only the rows on the page (and the one cut at its bottom).
  EXPECT_GE(list->first_row_asked, 24998);
  EXPECT_LE(list->last_row_asked, 24998 + list->GetCountPerPage() + 1);
}

TEST_F(ReportListTest, CheckBoxesToggleByClickAndSpace) {
  TestList* list = Make(CListCtr2::kCheckBoxes);
  list->SetColumns("<! Timetable____________");
  for (int i = 0; i < 3; ++i) list->InsertItem(i, "Timetable " + std::to_string(i));
  std::vector<std::string> told;
  list->Bind(wxEVT_LIST_ITEM_CHECKED,
             [&](wxListEvent& e) { told.push_back("+" + std::to_string(e.GetIndex())); });
  list->Bind(wxEVT_LIST_ITEM_UNCHECKED,
             [&](wxListEvent& e) { told.push_back("-" + std::to_string(e.GetIndex())); });
  // A click on the box of row 1 checks it and selects the row.
  wxRect rect = list->GetItemRect(1);
  wxMouseEvent click(wxEVT_LEFT_DOWN);
  click.SetPosition(rect.GetPosition() - list->rows_window()->GetPosition() + wxPoint(6, 4));
  click.SetEventObject(list->rows_window());
  list->rows_window()->GetEventHandler()->ProcessEvent(click);
  EXPECT_TRUE(list->IsItemChecked(1));
  EXPECT_EQ(list->GetSelectedItem(), 1);
  list->SendKey(WXK_SPACE);
  EXPECT_FALSE(list->IsItemChecked(1));
  EXPECT_EQ(told, (std::vector<std::string>{"+1", "-1"}));
}

// The review picture: a list with a bold and a symbol run, a row cut with
// "...", a separator row and a summary row across the columns, a selected
// row and striped rows.
TEST_F(ReportListTest, ScreenshotOfStyledRows) {
  TestList* list = Make(CListCtr2::kShowSelectionAlways, wxSize(460, 220));
  list->SetColumns("*___    |<! Stanice________________|> Pozn._|>__Příj._ |>__Odj._ ");
  struct Row {
    const char* cells[5];
    uint32_t data;
  } const rows[] = {
      {{"", "«Ashford»", "{b}", "", "8:00"}, 0},
      {{"", "Bexley", "X", "8:15", "8:16"}, 0},
      {{"", "Carlton", "", "8:40", ""}, 0},
      {{"", "", "", "", ""}, TestList::kSeparator},
      {{"", "Carlton North {n} Dover Priory Dover Town Exeter St Davids", "", "8:50", "9:20"}, 0},
      {{"Os 1001, R 2001: 1 hod 20 min, 55 km", "", "", "", ""}, TestList::kSummary},
  };
  int index = 0;
  for (Row const& row : rows) {
    list->InsertItem(index, row.cells[0], -1, row.data);
    for (int column = 1; column < 5; ++column) list->SetItemText(index, column, row.cells[column]);
    ++index;
  }
  list->striped = true;
  list->SelectItem(1, 0, false);
  frame_->Raise();
  list->rows_drawn = 0;
  list->Refresh();
  ASSERT_TRUE(test::WaitFor([&] { return list->rows_drawn >= index; }));
  ASSERT_TRUE(test::WaitForWindows());
  EXPECT_NE(test::SaveScreenshot(frame_, "report-list.png"), "");
}

}  // namespace
}  // namespace vemo
