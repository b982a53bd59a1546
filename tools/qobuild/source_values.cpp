/*
 * Turns single words of a timetable source into checked values: whole numbers, kinds, day numbers,
 * minutes and metres. The Compiler methods take the source line too, so that a bad word ends in
 * Fail with its line, and the code after such a call counts on Fail not returning. Date reads a
 * day alone; DateInValidity and DateSpan also compare it with the model's first and last day, so
 * the validity must be set before them.
 */
#include "qobuild/source_compiler.h"

#include <algorithm>
#include <cstdlib>

#include "qobuild/source_dates.h"

namespace qo::textsource {

// Empty text counts as no digits; Kilometres needs this to refuse "62." with nothing after the
// dot.
bool IsDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

std::string Lower(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// Empty parts are kept and nothing is trimmed: "a,,b" gives "a", "", "b", and an empty list gives
// one empty part.
std::vector<std::string> Split(std::string const& list) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (true) {
    size_t comma = list.find(',', start);
    parts.push_back(list.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) return parts;
    start = comma + 1;
  }
}

int64_t Compiler::Integer(int line, std::string const& s, std::string const& role, int64_t lo,
                          int64_t hi) const {
  bool negative = !s.empty() && s[0] == '-';
  std::string digits = negative ? s.substr(1) : s;
  int64_t value = 0;
  bool hex = digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X');
  std::string body = hex ? digits.substr(2) : digits;
  // Twelve digits at most keep strtoll and the negation below clear of overflow, as twelve hex
  // digits reach 2^48 - 1. "-0x10" gives -16, while a bare "0x" is not taken as hex and fails on
  // its x.
  bool ok =
      !body.empty() && body.size() <= 12 && std::all_of(body.begin(), body.end(), [&](char c) {
        return (c >= '0' && c <= '9') ||
               (hex && ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F')));
      });
  if (ok) value = std::strtoll(body.c_str(), nullptr, hex ? 16 : 10);
  if (!ok) Fail(line, role + " must be a whole number, not '" + s + "'");
  if (negative) value = -value;
  if (value < lo || value > hi) {
    Fail(line, role + " " + s + " lies outside " + std::to_string(lo) + ".." + std::to_string(hi));
  }
  return value;
}

// The kind of a timetable: "rail", "bus", "city" or "air" in any case, or its
// number (lo..255).
uint8_t Compiler::TimetableKind(int line, std::string const& word, int64_t lo) const {
  static const std::map<std::string, uint8_t> kinds = {
      {"rail", 1}, {"bus", 2}, {"city", 3}, {"air", 4}};
  auto it = kinds.find(Lower(word));
  // The upper bound of 255 keeps the cast from cutting the number.
  return it != kinds.end() ? it->second
                           : static_cast<uint8_t>(Integer(line, word, "kind", lo, 255));
}

// "14.12.2025"
uint16_t Compiler::Date(int line, std::string const& s) const {
  int day = 0;
  if (s.empty() || DateAt(s, 0, &day) != s.size())
    Fail(line, "a date is written day.month.year (14.12.2025), not '" + s + "'");
  if (day == 0) Fail(line, "no such date: " + s);
  return static_cast<uint16_t>(day);
}

uint16_t Compiler::DateInValidity(int line, std::string const& s) const {
  uint16_t day = Date(line, s);
  NeedValidity(line);
  if (day < model().first_day || day > model().last_day) {
    Fail(line, "date " + s + " lies outside the validity");
  }
  return day;
}

void Compiler::NeedValidity(int line) const {
  if (!validSet_) Fail(line, "dates need the validity: put 'valid' before this line");
}

// A date or a range of dates "1.7.2026-31.8.2026", cut to the validity;
// a span wholly outside it is a fault.
std::vector<uint16_t> Compiler::DateSpan(int line, std::string const& word) {
  NeedValidity(line);
  size_t dash = word.find('-');
  if (dash == std::string::npos) return {DateInValidity(line, word)};
  uint16_t from = Date(line, word.substr(0, dash)), to = Date(line, word.substr(dash + 1));
  if (from > to) Fail(line, "the range " + word + " runs backwards");
  // With a validity from 14.12.2025, "1.12.2025-20.12.2025" becomes the seven days from the 14th
  // to the 20th. A single date gets no such cut and must lie inside.
  uint16_t lo = std::max(from, model().first_day), hi = std::min(to, model().last_day);
  if (lo > hi) Fail(line, "the range " + word + " lies outside the validity");
  std::vector<uint16_t> days;
  // The counter is wider than the days: a 16-bit one would wrap to 0 after 65535 and never pass a
  // hi of that value.
  for (uint32_t d = lo; d <= hi; ++d) days.push_back(static_cast<uint16_t>(d));
  return days;
}

// "8:05", "24:10" (the next day); hours run on past midnight.
int Compiler::Time(int line, std::string const& s) const {
  size_t colon = s.find(':');
  if (colon == std::string::npos || colon == 0 || colon > 3 || !IsDigits(s.substr(0, colon)) ||
      s.size() - colon - 1 != 2 || !IsDigits(s.substr(colon + 1))) {
    Fail(line, "a time is written hours:minutes (8:05, or 24:10 after midnight), not '" + s + "'");
  }
  // Up to three hour digits pass the test above, so the result ends at 999:59; "24:10" gives 24 *
  // 60 + 10 = 1450 minutes.
  int h = std::atoi(s.substr(0, colon).c_str()), m = std::atoi(s.substr(colon + 1).c_str());
  if (m > 59) Fail(line, "no such time: " + s);
  return h * 60 + m;
}

// Kilometres with up to three decimals, as metres.
int32_t Compiler::Kilometres(int line, std::string const& s) const {
  size_t dot = s.find('.');
  std::string whole = s.substr(0, dot);
  std::string frac = dot == std::string::npos ? "" : s.substr(dot + 1);
  if (!IsDigits(whole) || whole.size() > 6 || frac.size() > 3 ||
      (dot != std::string::npos && !IsDigits(frac))) {
    Fail(line, "a length is written in kilometres (62.3), not '" + s + "'");
  }
  while (frac.size() < 3) frac.push_back('0');
  // The padding makes the decimals metres: "62.3" has "300" and gives 62300, "5.05" has "050" and
  // gives 5050. Six whole digits reach at most 999999999, which fits 32 bits.
  return std::atoi(whole.c_str()) * 1000 + std::atoi(frac.c_str());
}

}  // namespace qo::textsource
