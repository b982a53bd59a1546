#pragma once
// Moving a timetable source in time: every date it writes (the validity,
// holidays, calendars, dated map items, and the dates its texts quote) by
// the same whole number of weeks, so that each train keeps its weekdays.
// The sample timetables are built this way to be valid on the day they are
// built.
//
//   int days = qo::textsource::ShiftToHold(model.first_day, model.last_day, today);
//   std::string moved = qo::textsource::ShiftSourceDates(text, days);
#include <cstddef>
#include <string>
#include <string_view>

namespace qo::textsource {

// The days, a multiple of seven, by which the validity first..last (day
// numbers) moves so that `day` lies in its middle half: a whole number of
// half validities (in whole weeks), so that one build day after another
// gives the same timetable for months. 0 when `day` already lies there.
int ShiftToHold(int first_day, int last_day, int day);

// The source with every date "day.month.year" moved by `days`. Throws
// SourceError when a date would leave the calendar the timetable can hold.
std::string ShiftSourceDates(std::string_view text, int days);

// The length of a date "d.m.yyyy" at `at` of the text (one or two digits
// of day and month, four of year, no digit or dot before it and no digit
// after it), or 0; its day number in *day, 0 for a date the calendar lacks.
size_t DateAt(std::string_view text, size_t at, int* day);

// "13.12.2026" or "today" (the local date) as a day number; 0 when it is
// neither.
int DayOfArgument(std::string const& text);

}  // namespace qo::textsource
