/*
 * Computes the month grid and the moves within it, while the date itself stays in the document.
 * SetDate is the step that changes the date, the shown month and the grid start together;
 * DayForKey and the month functions just return a day, which the caller passes to SetDate to be
 * clamped.
 */
#include "calendar_model.h"

#include <algorithm>

#include "shell/program_dates.h"

namespace vemo {

int GridStart(int day, int first_weekday) {
  Dmy date = DayNumberToDmy(day);
  int first = DmyToDayNumber(1, date.month, date.year);
  // The + 7 keeps the remainder from going negative: with Monday (1) first, a month starting on
  // Sunday (0) gives 6 days back, one starting on Wednesday gives 2.
  return first - (DayOfWeek(first) - first_weekday + 7) % 7;
}

bool CalendarModel::SetDate(int day) {
  // Without a validity range a date still stays among the day numbers.
  day = std::clamp(doc_.ClampDate(day), 1, kLastDayNumber);
  doc_.SetDate(day);
  shown_ = DayNumberToDmy(day);
  int start = GridStart(day, doc_.first_weekday());
  // False still means that the date has changed, though within the same grid.
  if (start == grid_.start) return false;
  grid_.start = start;
  return true;
}

CalendarModel::Cell CalendarModel::GetItemDay(int item) const {
  int day = grid_.DayOf(item);
  Dmy date = DayNumberToDmy(day);
  Cell cell;
  cell.day_of_month = date.day;
  cell.outside = date.month != shown_.month || date.year != shown_.year ||
                 (doc_.validity_start() && day < doc_.validity_start()) ||
                 (doc_.validity_end() && day > doc_.validity_end());
  return cell;
}

int CalendarModel::DayForKey(Key key) const {
  switch (key) {
    case Key::kLeft:
      return doc_.date() - 1;
    case Key::kRight:
      return doc_.date() + 1;
    case Key::kUp:
      return doc_.date() - 7;
    case Key::kDown:
      return doc_.date() + 7;
    case Key::kHome:
      return DmyToDayNumber(1, shown_.month, shown_.year);
    case Key::kEnd:
      return DmyToDayNumber(DaysInMonth(shown_.month, shown_.year), shown_.month, shown_.year);
    case Key::kPageUp:
      return PreviousMonth();
    case Key::kPageDown:
      return NextMonth();
  }
  return doc_.date();
}

int CalendarModel::MonthShifted(int months) const {
  Dmy date = DayNumberToDmy(doc_.date());
  int month = date.month + months, year = date.year;
  // One wrap is enough for a shift of one month: January - 1 is month 0, so December of the year
  // before.
  if (month < 1) month += 12, --year;
  if (month > 12) month -= 12, ++year;
  // 31 March shifted back lands on the last day of February.
  int day = std::min(date.day, DaysInMonth(month, year));
  int shifted = DmyToDayNumber(day, month, year);
  // Past the last representable month the date stays.
  return shifted ? shifted : doc_.date();
}

int CalendarModel::PreviousMonth() const { return MonthShifted(-1); }
int CalendarModel::NextMonth() const { return MonthShifted(1); }

void CalendarModel::SetDayType(int day_type) { doc_.SetDayType(day_type); }

void CalendarModel::SetWeekday(int weekday, bool on) { doc_.SetWeekday(weekday, on); }

}  // namespace vemo
