// The calendar's month grid and day-type choice on a window's search state.
#include "doc/calendar_model.h"

#include <gtest/gtest.h>

#include "fixtures/calendar_state.h"
#include "shell/program_dates.h"

namespace vemo {
namespace {

int Day(int day, int month, int year) { return DmyToDayNumber(day, month, year); }

class CalendarModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(doc_->validity_start(), Day(10, 1, 2026));
    ASSERT_EQ(doc_->first_weekday(), 1);
  }

  test::CalendarState state_;
  std::unique_ptr<CConnDoc>& doc_ = state_.doc;
};

// The grid starts on the first week day on or before the 1st; its cells
// run down the columns.
TEST_F(CalendarModelTest, TheGridOfAMonth) {
  CalendarModel model(*doc_);
  // June 2026 begins on a Monday: the 1st is the top-left cell.
  EXPECT_TRUE(model.SetDate(Day(17, 6, 2026)));
  EXPECT_EQ(model.grid().start, Day(1, 6, 2026));
  EXPECT_FALSE(model.SetDate(Day(30, 6, 2026)));  // the same month, the same grid
  // March 2026 begins on a Sunday: the grid opens with the Monday before,
  // a day of February drawn grey.
  EXPECT_TRUE(model.SetDate(Day(5, 3, 2026)));
  EXPECT_EQ(model.grid().start, Day(23, 2, 2026));
  CalendarModel::Cell first = model.GetItemDay(0);
  EXPECT_EQ(first.day_of_month, 23);
  EXPECT_TRUE(first.outside);
  // Item 1 is the next week's Monday, item 6 the Tuesday of the first week.
  EXPECT_EQ(model.grid().DayOf(1), Day(2, 3, 2026));
  EXPECT_EQ(model.grid().DayOf(6), Day(24, 2, 2026));
  EXPECT_EQ(model.SelectedItem(), 1 + 3 * 6);  // Thursday of the second week
  EXPECT_EQ(model.grid().DayOf(model.SelectedItem()), Day(5, 3, 2026));
  EXPECT_FALSE(model.GetItemDay(model.SelectedItem()).outside);
  // Days before the first valid day are grey in their own month too; the
  // first and the last valid day are not.
  model.SetDate(Day(20, 1, 2026));
  EXPECT_TRUE(model.GetItemDay(model.grid().ItemOf(Day(9, 1, 2026))).outside);
  EXPECT_FALSE(model.GetItemDay(model.grid().ItemOf(Day(10, 1, 2026))).outside);
  model.SetDate(Day(20, 6, 2028));
  EXPECT_FALSE(model.GetItemDay(model.grid().ItemOf(Day(30, 6, 2028))).outside);
}

TEST_F(CalendarModelTest, MonthsAndKeysStayWithinTheValidity) {
  CalendarModel model(*doc_);
  using Key = CalendarModel::Key;
  struct Case {
    int from;
    Key key;
    int expected;
  };
  Case const cases[] = {
      {Day(31, 1, 2026), Key::kPageDown, Day(28, 2, 2026)},
      {Day(31, 1, 2028), Key::kPageDown, Day(29, 2, 2028)},
      {Day(31, 3, 2026), Key::kPageUp, Day(28, 2, 2026)},
      {Day(15, 12, 2026), Key::kPageDown, Day(15, 1, 2027)},
      {Day(15, 1, 2027), Key::kPageUp, Day(15, 12, 2026)},
      {Day(5, 3, 2026), Key::kHome, Day(1, 3, 2026)},
      {Day(5, 2, 2028), Key::kEnd, Day(29, 2, 2028)},
      {Day(5, 3, 2026), Key::kLeft, Day(4, 3, 2026)},
      {Day(5, 3, 2026), Key::kDown, Day(12, 3, 2026)},
      // Near the ends of the validity a move lands on the end.
      {Day(26, 6, 2028), Key::kDown, Day(30, 6, 2028)},
      {Day(13, 1, 2026), Key::kUp, Day(10, 1, 2026)},
      {Day(20, 1, 2026), Key::kPageUp, Day(10, 1, 2026)},
      {Day(30, 6, 2028), Key::kRight, Day(30, 6, 2028)},
  };
  for (Case const& c : cases) {
    model.SetDate(c.from);
    model.SetDate(model.DayForKey(c.key));
    Dmy got = DayNumberToDmy(doc_->date());
    EXPECT_EQ(doc_->date(), c.expected) << got.day << "." << got.month << "." << got.year;
  }
}

TEST_F(CalendarModelTest, DayTypesKeepTheWeekdays) {
  CalendarModel model(*doc_);
  doc_->SetWeekdayMask(32);
  model.SetDayType(2);
  EXPECT_TRUE(model.WeekdaysEnabled());
  model.SetWeekday(0, true);
  model.SetWeekday(6, true);
  model.SetWeekday(5, false);
  EXPECT_EQ(doc_->weekday_mask(), 1 + 64);
  model.SetDayType(0);
  EXPECT_FALSE(model.WeekdaysEnabled());
  EXPECT_EQ(doc_->weekday_mask(), 1 + 64);
  EXPECT_EQ(doc_->day_type(), 0);
}

}  // namespace
}  // namespace vemo
