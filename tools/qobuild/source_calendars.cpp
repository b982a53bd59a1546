/*
 * Turns the wording of days in a source into the model's forms: calendars as lists of day numbers,
 * weekday sets as bits, validity records and typical day sets. A calendar is worked out as it is
 * read, so the validity, and any holidays it names, must be declared before it. Validity records
 * are only collected while reading; FinishValidity sorts them at the end and renumbers the
 * references trains hold to them. Day-type lines are likewise kept and become bits in
 * FinishTrainData.
 */
#include "qobuild/source_compiler.h"

#include <algorithm>

#include "dates/day_number.h"

namespace qo::textsource {

void Compiler::CalendarStatement(Statement const& s) {
  int line = s.head.number;
  Args a(*this, s.head, "calendar");
  std::string id = a.Word("calendar id");
  a.Finish();
  NeedValidity(line);
  if (id == "daily") Fail(line, "'daily' is the calendar of every day and cannot be declared");
  // Both ends count: days 100 to 106 give 7 entries, and entry d stands for day first_day + d.
  size_t days = model().last_day - model().first_day + 1;
  std::vector<char> runs(days, 0);
  writer::Calendar calendar;
  if (s.body.empty()) Fail(line, "a calendar needs 'run' lines");
  for (Line const& b : s.body) {
    std::string const& verb = b.tokens[0].value;
    Args p(*this, b, verb);
    if (verb == "remark") {
      calendar.remarks.push_back(p.Texts("day remark", true));
      p.Finish();
      continue;
    }
    if (verb != "run" && verb != "except" && verb != "only") {
      Fail(b.number,
           "a calendar takes 'run', 'except', 'only' and 'remark' lines, not '" + verb + "'");
    }
    if (!p.More()) Fail(b.number, "'" + verb + "' needs days: weekdays, dates, ranges or holidays");
    // The selectors of one line are united before the verb applies, so 'only Sa holidays' keeps
    // Saturdays and holidays alike, not just holidays on a Saturday.
    std::vector<char> picked(days, 0);
    while (p.More()) Select(b.number, p.Word("days"), picked);
    p.Finish();
    // Lines act in source order: 'run daily', 'except Su', 'run holidays' brings back a holiday
    // that falls on a Sunday, while an 'except' placed first removes nothing.
    for (size_t d = 0; d < days; ++d) {
      if (verb == "run") runs[d] = runs[d] || picked[d];
      if (verb == "except") runs[d] = runs[d] && !picked[d];
      if (verb == "only") runs[d] = runs[d] && picked[d];
    }
  }
  for (size_t d = 0; d < days; ++d) {
    if (runs[d]) calendar.days.push_back(static_cast<uint16_t>(model().first_day + d));
  }
  if (calendar.days.empty()) Fail(line, "calendar " + id + " runs on no day of the validity");
  // The index is the size before the push below, so the two must stay together; calendar_lines
  // grows in the same step and keeps one line per calendar.
  Declare(line, calendars_, id, static_cast<int>(model().calendars.size()), "calendar");
  model().calendars.push_back(std::move(calendar));
  out_.calendar_lines.push_back(line);
}

// One selector of a calendar line, added to picked.
void Compiler::Select(int line, std::string const& word, std::vector<char>& picked) {
  uint16_t first = model().first_day;
  std::string w = Lower(word);
  if (w == "daily") {
    std::fill(picked.begin(), picked.end(), 1);
    return;
  }
  if (w == "holidays") {
    if (holidays_.empty())
      Fail(line, "no holidays are declared (declare them before the calendars)");
    // From here on Dispatch refuses further 'holidays' lines, which this calendar would have
    // missed.
    holidaysUsed_ = true;
    for (uint16_t d : holidays_) picked[d - first] = 1;
    return;
  }
  if (word.find('.') != std::string::npos) {
    // picked starts at the first day of the validity, so the days from DateSpan must lie within it
    // to serve as offsets.
    for (uint16_t d : DateSpan(line, word)) picked[d - first] = 1;
    return;
  }
  // Weekdays, Monday first: "mo", "sa", "mo-fr" (a range may wrap: "fr-mo").
  static const std::vector<std::string> names = {"mo", "tu", "we", "th", "fr", "sa", "su"};
  auto index = [&](std::string const& n) {
    auto it = std::find(names.begin(), names.end(), n);
    if (it == names.end()) {
      Fail(line, "unknown days '" + word +
                     "' (weekdays Mo..Su, a range Mo-Fr, a date, "
                     "a range of dates, holidays or daily)");
    }
    return static_cast<int>(it - names.begin());
  };
  size_t dash = w.find('-');
  // With no dash, substr gets npos as its length and takes the whole word.
  int from = index(w.substr(0, dash));
  int to = dash == std::string::npos ? from : index(w.substr(dash + 1));
  std::vector<bool> week(7, false);
  // The end is tested after marking, so a single day marks itself once and 'fr-mo' marks 4, 5, 6
  // and 0.
  for (int i = from;; i = (i + 1) % 7) {
    week[i] = true;
    if (i == to) break;
  }
  for (size_t d = 0; d < picked.size(); ++d) {
    int weekday = WeekdayOf(first + static_cast<int>(d));  // 0 Sunday
    // Moves Sunday from 0 to 6 and Monday from 1 to 0, to match names.
    int mondayFirst = (weekday + 6) % 7;
    if (week[mondayFirst]) picked[d] = 1;
  }
}

int Compiler::CalendarOf(int line, std::string const& name) {
  // No declared calendar can bear this name, as CalendarStatement refuses it; -1 stands for every
  // day.
  if (name == "daily") return -1;
  return Named(line, calendars_, name, "calendar");
}

// "Mo-Fr,Su": bit 0 Monday .. bit 6 Sunday.
uint8_t Compiler::WeekdayBits(int line, std::string const& text) const {
  static const std::vector<std::string> names = {"mo", "tu", "we", "th", "fr", "sa", "su"};
  auto index = [&](std::string const& n) {
    auto it = std::find(names.begin(), names.end(), Lower(n));
    if (it == names.end()) {
      Fail(line, "unknown weekdays '" + text + "' (Mo..Su, ranges such as Mo-Fr, joined by ',')");
    }
    return static_cast<int>(it - names.begin());
  };
  uint8_t bits = 0;
  size_t start = 0;
  // The <= lets a trailing comma produce an empty part, which index refuses; 'Mo-Fr,Su' gives 0x1F
  // | 0x40 = 0x5F.
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    std::string part = text.substr(start, comma == std::string::npos ? comma : comma - start);
    size_t dash = part.find('-');
    int from = index(part.substr(0, dash));
    int to = dash == std::string::npos ? from : index(part.substr(dash + 1));
    for (int i = from;; i = (i + 1) % 7) {
      bits = static_cast<uint8_t>(bits | (1u << i));
      if (i == to) break;
    }
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return bits;
}

// "validity ID line=KEY from=DATE [until=DATE] [days=Mo-Fr] [second-kind] [substitute]"
void Compiler::ValidityStatement(Args& a) {
  int line = a.line();
  std::string id = a.Word("validity id");
  writer::LineValidity r;
  auto key = a.Option("line");
  if (!key) Fail(line, "a validity record needs the key of its line (line=N)");
  r.line_key = static_cast<int32_t>(Integer(line, *key, "line key", 0, INT32_MAX));
  auto from = a.Option("from");
  if (!from) Fail(line, "a validity record needs its first day (from=DATE)");
  r.first_day = Date(line, *from);
  if (auto v = a.Option("until")) {
    r.last_day = Date(line, *v);
    if (r.last_day < r.first_day) Fail(line, "the validity record ends before it begins");
  }
  // This assignment replaces the whole byte, so it has to precede the words below: 'second-kind'
  // adds bit 7, which no weekday uses.
  if (auto v = a.Option("days")) r.weekdays = WeekdayBits(line, *v);
  while (a.More()) {
    std::string w = a.Word("'second-kind' or 'substitute'");
    if (w == "second-kind") {
      r.weekdays |= 0x80;
    } else if (w == "substitute") {
      r.flags = static_cast<int32_t>(0x80000000u);
    } else {
      Fail(line,
           "a validity record takes the words 'second-kind' and 'substitute', not '" + w + "'");
    }
  }
  // Indices must fit the uint16_t values of order and position in FinishValidity; the highest one
  // is 65534.
  if (validity_.size() >= 0xFFFF) Fail(line, "more than 65535 validity records");
  Declare(line, validityIds_, id, static_cast<int>(validity_.size()), "validity record");
  validity_.push_back(r);
  NeedVersion(line, 18, "a line validity record");
}

// The kernel walks the records of one line in order of their first day,
// so the file holds them sorted by line and first day whatever order the
// source gives.
void Compiler::FinishValidity() {
  auto& m = model();
  if (validity_.empty()) return;
  std::vector<uint16_t> order(validity_.size());
  for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<uint16_t>(i);
  // Records equal in line and first day keep their source order.
  std::stable_sort(order.begin(), order.end(), [&](uint16_t x, uint16_t y) {
    return std::pair(validity_[x].line_key, validity_[x].first_day) <
           std::pair(validity_[y].line_key, validity_[y].first_day);
  });
  // The inverse of order, from source index to sorted index: order {2, 0, 1} gives position {1, 2,
  // 0}, by which the trains' references are rewritten.
  std::vector<uint16_t> position(order.size());
  for (size_t i = 0; i < order.size(); ++i) {
    m.line_validity.push_back(validity_[order[i]]);
    position[order[i]] = static_cast<uint16_t>(i);
  }
  for (std::vector<uint16_t>& list : trainValidity_) {
    for (uint16_t& i : list) i = position[i];
  }
  m.train_validity = trainValidity_;
}

// "day-types" with lines "KIND OFFSET CALENDAR...": the stored typical sets.
void Compiler::DayTypesStatement(Statement const& s) {
  Args a(*this, s.head, "day-types");
  a.Finish();
  if (s.body.empty()) Fail(s.head.number, "'day-types' needs lines 'KIND OFFSET CALENDAR...'");
  static const std::vector<std::string> kinds = {"mo", "tu", "we",       "th",      "fr",
                                                 "sa", "su", "workdays", "holidays"};
  for (Line const& b : s.body) {
    Args p(*this, b, "day type", 0);
    std::string kind = Lower(p.Word("kind of day"));
    auto it = std::find(kinds.begin(), kinds.end(), kind);
    if (it == kinds.end()) {
      Fail(b.number, "a kind of day is Mo..Su, workdays or holidays, not '" + kind + "'");
    }
    int offset = static_cast<int>(Integer(b.number, p.Word("day offset"), "day offset", -12, 12));
    DayTypeSet set;
    set.line = b.number;
    // Each kind has 25 places for offsets -12 to 12: 'workdays 0' gives 7 * 25 + 0 + 12 = 187, and
    // the highest is 224.
    set.index = static_cast<int>(it - kinds.begin()) * 25 + offset + 12;
    while (p.More()) set.calendars.push_back(CalendarOf(b.number, p.Word("calendar")));
    if (set.calendars.empty()) Fail(b.number, "a day-type line names calendars");
    p.Finish();
    for (DayTypeSet const& other : dayTypes_) {
      if (other.index == set.index) Fail(b.number, "this kind of day and offset is given twice");
    }
    dayTypes_.push_back(std::move(set));
  }
}

}  // namespace qo::textsource
