#pragma once
// The calendar beside a window, without its window: the month grid of the
// date page and the day-type page, both editing the date fields of the
// window's search state (date, day type, week-day mask, day-type mode)
// directly. Every date goes through the clamp into the validity range of
// the enabled timetables.
#include "conn_doc.h"

namespace vemo {

// The month grid: 7 columns (week days, from the state's first week day
// on the left) and 6 rows (weeks). It is filled column by column, as the
// list box it once was: item i is row i % 6, column i / 6.
struct CalendarGrid {
  static constexpr int kRows = 6, kColumns = 7, kItems = kRows * kColumns;
  int start = -1;  // the day number of the top-left cell; -1 until set

  int DayOf(int item) const { return start + (item % kRows) * kColumns + item / kRows; }
  int ItemOf(int day) const {
    int offset = day - start;
    return offset / kColumns + (offset % kColumns) * kRows;
  }
};

// The top-left day of the grid that shows the month of `day`: the first
// of the month, or the last `first_weekday` (0 Sunday .. 6 Saturday)
// before it.
int GridStart(int day, int first_weekday);

class CalendarModel {
 public:
  // The keys of the grid.
  enum class Key { kLeft, kRight, kUp, kDown, kHome, kEnd, kPageUp, kPageDown };

  explicit CalendarModel(CConnDoc& doc) : doc_(doc) {}

  // Clamps the day into the validity range and makes it the state's date;
  // the grid follows its month. True when the grid's start moved (the
  // whole grid is drawn anew).
  bool SetDate(int day);
  CalendarGrid const& grid() const { return grid_; }
  // The grid's item of the date.
  int SelectedItem() const { return grid_.ItemOf(doc_.date()); }

  // A cell: its day of the month, and whether it lies outside the shown
  // month or the validity range (drawn grey).
  struct Cell {
    int day_of_month = 0;
    bool outside = false;
  };
  Cell GetItemDay(int item) const;

  // The day a key of the grid goes to (before the clamp).
  int DayForKey(Key key) const;
  // The same day of the month before or after (cut to that month's
  // length).
  int PreviousMonth() const;
  int NextMonth() const;

  // The day-type page: the chosen kind of days (0 working days, 1
  // holidays, 2 chosen week days, 3 no restriction) and a week day (0
  // Monday .. 6 Sunday) set or cleared in the mask.
  void SetDayType(int day_type);
  void SetWeekday(int weekday, bool on);
  // Week days are chosen one by one only for day type 2.
  bool WeekdaysEnabled() const { return doc_.day_type() == 2; }

  CConnDoc& doc() const { return doc_; }

 private:
  int MonthShifted(int months) const;

  CConnDoc& doc_;
  CalendarGrid grid_;
  Dmy shown_;  // the date of the grid's month
};

}  // namespace vemo
