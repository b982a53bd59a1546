// The calendar beside a window: keys and clicks of the month grid, the
// day-type page, the events it posts to its window and the window's sync
// back, the page-switch keys, and its placement kept in the profile.
#include "windows/common/calendar.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/display.h>
#include <wx/frame.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/uiaction.h>

#include "fixtures/calendar_state.h"
#include "shell/profile.h"
#include "shell/program_dates.h"
#include "ui/ui_test_support.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

int Day(int day, int month, int year) { return DmyToDayNumber(day, month, year); }

// A view that counts what its calendar tells it.
class CalendarWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    view_ = new wxFrame(nullptr, wxID_ANY, U8("View"), wxPoint(50, 50), wxSize(300, 200));
    view_->Bind(EVT_DATE_CHANGED, [this](wxCommandEvent&) { ++changed_; });
    view_->Bind(EVT_DATE_DONE, [this](wxCommandEvent&) { ++done_; });
    view_->Show();
    // The window manager activates the view once it is on the screen, even
    // after a calendar shown before then: the calendar's keys would go to
    // the view.
    ASSERT_TRUE(test::ActivateForInput(view_));
  }
  void TearDown() override {
    view_->Destroy();
    test::WaitForWindows();
  }

  // A key to the focused window, as the user presses it.
  void Press(int key, int modifiers = wxMOD_NONE) {
    wxUIActionSimulator keys;
    keys.Char(key, modifiers);
  }

  test::TempDir dir_;
  Profile profile_{dir_ / "Qo.conf"};
  test::CalendarState state_{&profile_};
  std::unique_ptr<CConnDoc>& doc_ = state_.doc;
  wxFrame* view_ = nullptr;
  int changed_ = 0, done_ = 0;
};

// Keys of the grid and a click on a grey cell change the window's date and
// tell the window; Enter accepts and hides the calendar.
TEST_F(CalendarWindowTest, TheGridTellsItsView) {
  CDateFr calendar(*doc_, CDateFr::kConnectionCalendar, view_, false);
  EXPECT_FALSE(calendar.IsShown());
  EXPECT_EQ(doc_->date(), Day(2, 3, 2026));
  calendar.Show();
  ASSERT_TRUE(test::WaitForWindows());
  CDateLB* grid = calendar.date_page()->grid();
  ASSERT_TRUE(test::FocusForKeys(grid));
  test::WaitFor([&] { return changed_ > 0; });
  changed_ = 0;

  Press(WXK_PAGEDOWN);
  ASSERT_TRUE(test::WaitFor([&] { return doc_->date() == Day(2, 4, 2026); }));
  Press(WXK_END);
  ASSERT_TRUE(test::WaitFor([&] { return doc_->date() == Day(30, 4, 2026); }));
  Press(WXK_DOWN);
  ASSERT_TRUE(test::WaitFor([&] { return doc_->date() == Day(7, 5, 2026); }));
  ASSERT_TRUE(test::WaitFor([&] { return changed_ >= 3; }));
  EXPECT_EQ(FromWx(calendar.GetTitle()), " 7.5.2026 Čtvrtek");

  // The top-left cell of May 2026 is Monday 27 April, drawn grey; a click
  // on it takes that day.
  wxRect cell = grid->ItemRect(0);
  wxMouseEvent click(wxEVT_LEFT_DOWN);
  click.SetPosition(cell.GetPosition() + wxPoint(cell.width / 2, cell.height / 2));
  click.SetEventObject(grid);
  grid->GetEventHandler()->ProcessEvent(click);
  EXPECT_EQ(doc_->date(), Day(27, 4, 2026));

  ASSERT_TRUE(test::FocusForKeys(grid));
  Press(WXK_RETURN);
  ASSERT_TRUE(test::WaitFor([&] { return done_ == 1; }));
  EXPECT_FALSE(calendar.IsShown());

  // "<<" from 31 March gives the last of February.
  grid->SetDate(Day(31, 3, 2026));
  wxCommandEvent previous(wxEVT_BUTTON, kPreviousMonthId);
  calendar.date_page()->FindWindow(kPreviousMonthId)->GetEventHandler()->ProcessEvent(previous);
  EXPECT_EQ(doc_->date(), Day(28, 2, 2026));
}

// The day-type page: "Dny v týdnu:" enables the week days, another choice
// disables them and keeps the mask; the window's change of the state shows
// in the calendar through its sync; Ctrl+Tab and Ctrl+PgUp/PgDn toggle the
// pages from the grid or from a check box.
TEST_F(CalendarWindowTest, DayTypesSyncAndPageKeys) {
  CDateFr calendar(*doc_, CDateFr::kConnectionCalendar, view_, false);
  CDateSp* days = calendar.day_page();
  ASSERT_NE(days, nullptr);
  calendar.Show();
  ASSERT_TRUE(test::WaitForWindows());
  ASSERT_TRUE(test::FocusForKeys(calendar.date_page()->grid()));

  Press(WXK_TAB, wxMOD_CONTROL);
  ASSERT_TRUE(test::WaitFor([&] { return calendar.tabs()->GetSelection() == 1; }));
  EXPECT_TRUE(doc_->day_type_mode());
  days->radio(2)->SetValue(true);
  days->SetDayType(2);
  EXPECT_TRUE(days->weekday(0)->IsEnabled());
  days->weekday(0)->SetValue(true);
  days->SaveWeekdays();
  EXPECT_EQ(doc_->weekday_mask(), 1 + 32);
  EXPECT_EQ(FromWx(calendar.GetTitle()), " Po,So");
  days->SetDayType(1);
  EXPECT_FALSE(days->weekday(0)->IsEnabled());
  EXPECT_EQ(doc_->weekday_mask(), 1 + 32);
  EXPECT_EQ(doc_->day_type(), 1);

  days->weekday(0)->Enable();
  ASSERT_TRUE(test::FocusForKeys(days->weekday(0)));
  Press(WXK_PAGEUP, wxMOD_CONTROL);
  ASSERT_TRUE(test::WaitFor([&] { return calendar.tabs()->GetSelection() == 0; }));
  EXPECT_FALSE(doc_->day_type_mode());
  Press(WXK_PAGEDOWN, wxMOD_CONTROL);
  ASSERT_TRUE(test::WaitFor([&] { return calendar.tabs()->GetSelection() == 1; }));

  // The window changes the date from outside and asks the calendar to show
  // it: the date page with the date's month.
  doc_->SetDayTypeMode(false);
  doc_->SetDate(Day(15, 8, 2027));
  calendar.GetEventHandler()->QueueEvent(new wxCommandEvent(EVT_DATE_SYNC));
  ASSERT_TRUE(test::WaitFor([&] { return calendar.tabs()->GetSelection() == 0; }));
  EXPECT_EQ(calendar.model().grid().start, Day(26, 7, 2027));
  EXPECT_TRUE(calendar.IsEnabled());
  // A day type from outside: its page and its radio.
  doc_->SetDayTypeMode(true);
  doc_->SetDayType(3);
  calendar.GetEventHandler()->QueueEvent(new wxCommandEvent(EVT_DATE_SYNC));
  ASSERT_TRUE(test::WaitFor([&] { return calendar.tabs()->GetSelection() == 1; }));
  EXPECT_TRUE(days->radio(3)->GetValue());
  EXPECT_EQ(FromWx(calendar.GetTitle()), " (bez omezení)");
}

// Without a stored placement the calendar opens at the top right of the
// screen; its place and its visibility come back with the next calendar
// of the window.
TEST_F(CalendarWindowTest, PlacementAndVisibilityComeBack) {
  wxPoint stored;
  {
    CDateFr calendar(*doc_, CDateFr::kArrDepCalendar, view_, false);
    calendar.Show();
    ASSERT_TRUE(test::WaitForWindows());
    wxRect area = wxDisplay(0u).GetClientArea();
    // The window manager places the frame after it is mapped.
    EXPECT_TRUE(test::WaitFor([&] { return calendar.GetPosition().y == area.GetTop() + 2; }))
        << calendar.GetPosition().y << " against " << area.GetTop() + 2;
    // Its frame as the window manager draws it may add a pixel or two.
    EXPECT_NEAR(calendar.GetRect().GetRight() + 1, area.GetRight() + 1 - 2, 4);
    calendar.Move(200, 150);
    ASSERT_TRUE(test::WaitFor([&] { return calendar.GetPosition() == wxPoint(200, 150); }));
    stored = calendar.GetPosition();
    calendar.SaveWindowState();
  }
  EXPECT_EQ(profile_.GetProfileIntIds(CDateFr::kArrDepCalendar, 4016, -1), 268435456);
  CDateFr again(*doc_, CDateFr::kArrDepCalendar, view_, false);
  EXPECT_TRUE(again.IsShown());
  ASSERT_TRUE(test::WaitForWindows());
  ASSERT_TRUE(test::WaitFor([&] { return again.GetPosition() == stored; }))
      << again.GetPosition().x << "," << again.GetPosition().y;
  again.Hide();
  again.SaveWindowState();
  EXPECT_EQ(profile_.GetProfileIntIds(CDateFr::kArrDepCalendar, 4016, -1), 0);
}

}  // namespace
}  // namespace vemo
