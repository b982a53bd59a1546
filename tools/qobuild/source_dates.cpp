/*
 * Finds dates written as d.m.yyyy in a source and rewrites them a given number of days away.
 * ShiftToHold works out that number from a validity and a target day, and ShiftSourceDates applies
 * it, asking DateAt at each digit whether a date starts there. Other text is copied byte by byte,
 * and so are dates the calendar lacks.
 */
#include "qobuild/source_dates.h"

#include <algorithm>
#include <cctype>
#include <ctime>

#include "dates/day_number.h"
#include "qobuild/text_source.h"

namespace qo::textsource {
namespace {

bool IsDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The digits from `at`, at most `most` of them; their count.
size_t DigitRun(std::string_view text, size_t at, size_t most) {
  size_t n = 0;
  while (at + n < text.size() && n < most && IsDigit(text[at + n])) ++n;
  return n;
}

int Number(std::string_view digits) {
  int value = 0;
  for (char c : digits) value = value * 10 + (c - '0');
  return value;
}

// Rounds down, where plain division would turn -1 / 182 into 0 instead of -1; b must be positive.
int FloorDiv(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

}  // namespace

size_t DateAt(std::string_view text, size_t at, int* day) {
  if (at > 0 && (IsDigit(text[at - 1]) || text[at - 1] == '.')) return 0;
  // Asking for up to three digits lets a run of three be seen and refused; the year is read with
  // five for the same reason.
  size_t d = DigitRun(text, at, 3);
  if (d == 0 || d > 2 || at + d >= text.size() || text[at + d] != '.') return 0;
  size_t mAt = at + d + 1, m = DigitRun(text, mAt, 3);
  if (m == 0 || m > 2 || mAt + m >= text.size() || text[mAt + m] != '.') return 0;
  size_t yAt = mAt + m + 1, y = DigitRun(text, yAt, 5);
  if (y != 4) return 0;
  int year = Number(text.substr(yAt, 4)), month = Number(text.substr(mAt, m)),
      dayOfMonth = Number(text.substr(at, d));
  *day = year >= kFirstYear && year <= kLastYear && IsValidDate(year, month, dayOfMonth)
             ? DmyToDay(year, month, dayOfMonth)
             : 0;
  return yAt + 4 - at;
}

int ShiftToHold(int first_day, int last_day, int day) {
  int length = last_day - first_day + 1;
  // Half the length in whole weeks, at least one: 364 days give 7 * 26 = 182. With first_day 1000
  // the middle is 1181, so day 1180 gives 0, day 1300 gives 182 and day 1089 gives -182.
  int step = 7 * std::max(1, (length + 7) / 14);
  int middle = first_day + (length - 1) / 2;
  return step * FloorDiv(day - middle + step / 2, step);
}

std::string ShiftSourceDates(std::string_view text, int days) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    int day = 0;
    size_t length = IsDigit(text[i]) ? DateAt(text, i, &day) : 0;
    if (length == 0 || day == 0 || days == 0) {
      out.push_back(text[i++]);
      continue;
    }
    int moved = day + days, d = 0, m = 0, y = 0;
    if (moved >= 1 && moved <= static_cast<int>(kLastDay)) DayToDmy(moved, &d, &m, &y);
    if (y == 0) {
      throw SourceError("the date " + std::string(text.substr(i, length)) + " moved by " +
                        std::to_string(days) + " days leaves the calendar");
    }
    out += std::to_string(d) + "." + std::to_string(m) + "." + std::to_string(y);
    i += length;
  }
  return out;
}

int DayOfArgument(std::string const& text) {
  if (text == "today") {
    std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    return DmyToDay(local.tm_year + 1900, local.tm_mon + 1, local.tm_mday);
  }
  int day = 0;
  // The date must fill the whole text; an empty text matches with length 0 and still gives 0.
  return DateAt(text, 0, &day) == text.size() ? day : 0;
}

}  // namespace qo::textsource
