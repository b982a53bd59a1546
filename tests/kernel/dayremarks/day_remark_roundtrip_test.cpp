// Random day sets must always get a text, and the English text, read back
// by a small reader of the generated words, must give exactly the days.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "dates/day_number.h"
#include "dayremarks/day_remark_text.h"

namespace qo::test {
namespace {

// Reads the English words back into a day set over n days from `first`.
// Dates carry no year, so the reader needs periods of at most a year.
class Reader {
 public:
  // Keeps a reference to the text, which must outlive the reader.
  Reader(const std::string& text, int first, int n) : s_(text), first_(first), n_(n) {}

  // Works in two passes: the words are first gathered into units and dates, then the units are
  // turned into day sets and combined. Nothing is reset between calls, so a reader serves one
  // text. Returns false on an unknown word or on a date that cannot be placed in the period.
  bool Read(std::vector<uint8_t>& days) {
    days.assign(static_cast<size_t>(n_), 0);
    if (s_ == "runs never") return true;
    while (pos_ < s_.size()) {
      // The longer phrases must be tried before the bare "runs ", which is a prefix of both and
      // would swallow their start.
      if (Eat("runs daily")) {
        SetForm(1);
        Unit& u = NewUnit();
        u.classes = 0x7F;
        continue;
      }
      if (Eat("runs not ")) {
        SetForm(2);
        continue;
      }
      if (Eat("runs ")) {
        SetForm(1);
        continue;
      }
      if (Eat(", ")) {
        open_ = false;
        continue;
      }
      if (Eat(" and ")) {
        // Remembers the join so that weekdays named after the last range can be carried back to
        // this one.
        if (!units_.empty()) units_.back().andNext = true;
        open_ = false;
        continue;
      }
      if (Eat(" ")) continue;
      if (Eat("from ")) {
        Unit& u = NewUnit();
        // Date() appends to dates_ and not to units_, so the reference u stays valid.
        u.from = Date();
        continue;
      }
      if (Eat("till ")) {
        // Without an open unit, "till" stands alone and its range begins at the start of the
        // period.
        Unit& u = open_ ? units_.back() : NewUnit();
        u.till = Date();
        if (u.till < 0) return false;
        continue;
      }
      if (std::isdigit(static_cast<unsigned char>(s_[pos_]))) {
        Unit& u = NewUnit();
        // A plain date is a range of one day. It is closed at once, so that a following weekday or
        // parity word starts a unit of its own.
        u.from = u.till = Date();
        open_ = false;
        continue;
      }
      static const char* parities[] = {"in odd weeks", "in even weeks", "on odd days",
                                       "on even days"};
      bool parity = false;
      for (int p = 0; p < 4; ++p) {
        if (Eat(parities[p])) {
          (open_ ? units_.back() : NewUnit()).parity = p + 1;
          parity = true;
        }
      }
      if (parity) continue;
      if (Eat("on ")) {
        Unit& u = open_ ? units_.back() : NewUnit();
        if (!Weekdays(u.classes)) return false;
        // In "from A till B and from C till D on Mo" the weekday belongs to both ranges. The walk
        // back stops at the first unit not joined by "and", and units that already have weekdays
        // keep them.
        for (size_t k = units_.size() - 1; k > 0 && units_[k - 1].andNext; --k)
          if (!units_[k - 1].classes) units_[k - 1].classes = u.classes;
        continue;
      }
      stuck_ = pos_;
      return false;  // a word the reader does not know
    }
    // Dates without a month word take the next month word of the text.
    for (size_t k = dates_.size(); k-- > 0;)
      if (dates_[k].month == 0) {
        if (k + 1 == dates_.size()) return false;
        // Going from the last date to the first lets a month pass over several dates: in "4, 18
        // II., 4 III." the 18 has II., and the first 4 takes it from there. The last date has
        // nothing to borrow from, so it must carry a month.
        dates_[k].month = dates_[k + 1].month;
      }
    // Exceptions never hold a running day, so they come off the union.
    std::vector<std::vector<uint8_t>> sets, removed;
    std::vector<uint8_t> listed(static_cast<size_t>(n_), 0);   // days named by a plain date
    std::vector<uint8_t> written(static_cast<size_t>(n_), 0);  // days whose date is written
    for (Unit& u : units_) {
      int from = u.from < 0 ? 0 : Position(dates_[static_cast<size_t>(u.from)]);
      int till = u.till < 0 ? n_ - 1 : Position(dates_[static_cast<size_t>(u.till)]);
      if (from < 0 || till < 0) {
        stuck_ = 900000 + static_cast<size_t>(from) * 1000 + static_cast<size_t>(till + 1);
        return false;
      }
      if (u.from >= 0) twice_ = twice_ || written[static_cast<size_t>(from)]++ > 0;
      // A plain date has both ends on the same day and must count once, not twice.
      if (u.till >= 0 && till != from) twice_ = twice_ || written[static_cast<size_t>(till)]++ > 0;
      std::vector<uint8_t> set(static_cast<size_t>(n_), 0);
      for (int p = from; p <= till; ++p) {
        int day = first_ + p, w = WeekdayOf(day);
        // WeekdayOf gives 0 for Sunday, while the class bits run from Monday at 0 to Sunday at 6.
        int cls = w == 0 ? 6 : w - 1;
        if (u.classes && !(u.classes >> cls & 1)) continue;
        if (u.parity && Parity(day, u.parity) != u.parity) continue;
        set[static_cast<size_t>(p)] = 1;
        // Weekday and parity units may overlap without fault, so just bare dates and bare ranges
        // of the main form count as listing a day.
        if (!u.classes && !u.parity && !u.exception && u.from >= 0 && u.till >= 0)
          twice_ = twice_ || listed[static_cast<size_t>(p)]++ > 0;
      }
      (u.exception ? removed : sets).push_back(std::move(set));
    }
    for (const auto& set : sets)
      for (int p = 0; p < n_; ++p) days[static_cast<size_t>(p)] |= set[static_cast<size_t>(p)];
    for (const auto& set : removed)
      for (int p = 0; p < n_; ++p)
        if (set[static_cast<size_t>(p)]) days[static_cast<size_t>(p)] = 0;
    // When the text opens with "runs not", the sets name the days without service. For "runs not
    // on Mo, runs 5 V." the exception first takes 5 May out of the Mondays, and the flip then
    // makes it a running day.
    if (top_ == 2)
      for (uint8_t& d : days) d = !d;
    return true;
  }

 private:
  struct Unit {
    int from = -1, till = -1;  // indexes of dates_; -1 the period's end
    // Bit 0 is Monday and bit 6 Sunday; 0 means that no weekday was named.
    uint16_t classes = 0;
    int parity = 0;
    bool andNext = false;
    bool exception = false;
  };
  struct DateRef {
    // Month 0 means that the text gave none here; Read fills it in from the next date.
    int day = 0, month = 0;
  };

  // Moves past the word when all of it stands at the current position, and otherwise leaves the
  // position alone, so callers can try one word after another.
  bool Eat(const char* word) {
    size_t len = std::strlen(word);
    if (s_.compare(pos_, len, word) != 0) return false;
    pos_ += len;
    return true;
  }
  void SetForm(int form) {
    // The first form of the text becomes the main one. Units made later under the other form are
    // exceptions to it.
    if (!top_) top_ = form;
    form_ = form;
    open_ = false;
  }
  Unit& NewUnit() {
    Unit u;
    u.exception = form_ != top_;
    units_.push_back(u);
    open_ = true;
    // The reference holds until the next unit is added, which may move the vector.
    return units_.back();
  }
  int Date() {
    int day = 0;
    while (pos_ < s_.size() && std::isdigit(static_cast<unsigned char>(s_[pos_])))
      day = day * 10 + (s_[pos_++] - '0');
    DateRef ref{day, 0};
    static const char* months[] = {"XII.", "XI.", "X.",  "IX.",  "VIII.", "VII.",
                                   "VI.",  "V.",  "IV.", "III.", "II.",   "I."};
    for (int m = 0; m < 12; ++m) {
      std::string word = std::string(" ") + months[m];
      if (s_.compare(pos_, word.size(), word) == 0) {
        // The names run from December down: VIII. is at index 4 and gives month 8.
        ref.month = 12 - m;
        pos_ += word.size();
        break;
      }
    }
    dates_.push_back(ref);
    // Callers keep an index and not a copy, because the month may be filled in later.
    return static_cast<int>(dates_.size()) - 1;
  }
  bool Weekdays(uint16_t& classes) {
    static const char* names[] = {"Mo", "Tu", "We", "Th", "Fr", "Sa", "Su"};
    auto name = [&]() {
      for (int d = 0; d < 7; ++d)
        if (Eat(names[d])) return d;
      return -1;
    };
    // A comma directly followed by a name continues the list, while a comma and a blank is left
    // for Read, where it ends the unit. "Mo-Fr" sets bits 0 to 4, which is 0x1F.
    do {
      int a = name();
      if (a < 0) return false;
      int b = a;
      if (Eat("-")) b = name();
      // Also catches a hyphen with no weekday after it, since name() then gives -1.
      if (b < a) return false;
      for (int d = a; d <= b; ++d) classes |= static_cast<uint16_t>(1u << d);
    } while (s_.compare(pos_, 2, ", ") != 0 && Eat(","));
    return true;
  }
  // Searches the period for the day and month. Within 365 days a pair occurs at most once, so the
  // first match is the right one; -1 means that the date lies outside.
  int Position(const DateRef& ref) const {
    for (int p = 0; p < n_; ++p) {
      int d, m, y;
      DayToDmy(first_ + p, &d, &m, &y);
      if (d == ref.day && m == ref.month) return p;
    }
    return -1;
  }
  static int Parity(int day, int kind) {
    int d, m, y;
    if (kind <= 2) {
      int w = WeekdayOf(day);
      // A week is numbered in the year that holds its Thursday. Monday 29 December 2025 leads to
      // Thursday 1 January 2026, so it falls in week 1, an odd one.
      int thursday = day - (w == 0 ? 7 : w) + 4;
      DayToDmy(thursday, &d, &m, &y);
      return ((thursday - DmyToDay(y, 1, 1)) / 7 + 1) % 2 ? 1 : 2;
    }
    DayToDmy(day, &d, &m, &y);
    // Counts days within the year from 1, so 1 January is odd.
    return (day - DmyToDay(y, 1, 1) + 1) % 2 ? 3 : 4;
  }

  const std::string& s_;

 public:
  // Where reading stopped, for the failure message.
  size_t stuck_ = 0;
  bool twice_ = false;  // a date written twice, or a day listed twice in one form
 private:
  int first_, n_;
  size_t pos_ = 0;
  int form_ = 0, top_ = 0;
  // True while the last unit may still take a "till", weekday or parity phrase.
  bool open_ = false;
  std::vector<Unit> units_;
  std::vector<DateRef> dates_;
};

// Day sets with structure (weekly patterns, runs, parity) and noise, as
// calendars have them, plus fully random ones.
std::vector<uint8_t> RandomDays(std::mt19937& rng, int first, int n) {
  std::uniform_int_distribution<int> pick(0, 99);
  std::vector<uint8_t> days(static_cast<size_t>(n));
  const int kind = pick(rng) % 5;
  // Gives 1 to 100, so at least one weekday bit is set.
  const int mask = pick(rng) % 127 + 1;
  const int noise = pick(rng) % 10;
  const int cut1 = pick(rng) * n / 100, cut2 = pick(rng) * n / 100;
  for (int p = 0; p < n; ++p) {
    int day = first + p, w = WeekdayOf(day), cls = w == 0 ? 6 : w - 1;
    bool on;
    switch (kind) {
      case 0:
        on = pick(rng) < 50;
        break;
      case 1:
        on = mask >> cls & 1;
        break;
      case 2:
        // The two cuts are drawn in either order, hence min and max.
        on = (mask >> cls & 1) && p >= std::min(cut1, cut2) && p <= std::max(cut1, cut2);
        break;
      case 3:
        // Day 0 was a Monday, so day / 7 changes on Mondays and this picks every other calendar
        // week.
        on = (mask >> cls & 1) && ((day / 7) % 2 == 0);
        break;
      default:
        on = p % 2 == 0;
        break;
    }
    // Flips up to 9 days in a hundred on average, which forces exceptions into otherwise regular
    // patterns.
    if (pick(rng) < noise) on = !on;
    days[static_cast<size_t>(p)] = on;
  }
  return days;
}

TEST(DayRemarkRoundTrip, RandomDaySetsReadBackExactly) {
  // The fixed seed repeats the same sets on each run, so a failing round can be found again.
  std::mt19937 rng(20261210);
  std::uniform_int_distribution<int> length(1, 365), start(0, 3000);
  const int base = DmyToDay(2024, 1, 1);
  std::string text;
  for (int round = 0; round < 2500; ++round) {
    const int first = base + start(rng), n = length(rng);
    std::vector<uint8_t> days = RandomDays(rng, first, n);
    MakeDayRemarkText(first, days.data(), n, 'E', 0, DayRemarkContext{}, text);
    std::vector<uint8_t> read;
    Reader reader(text, first, n);
    ASSERT_TRUE(reader.Read(read)) << "at " << reader.stuck_ << " "
                                   << "round " << round << " n " << n << ": [" << text << "]";
    // Gathers the offsets of all wrong days, so one failure shows the whole difference.
    std::string diff;
    for (int p = 0; p < n; ++p)
      if (read[static_cast<size_t>(p)] != days[static_cast<size_t>(p)])
        diff += std::to_string(p) + " ";
    ASSERT_TRUE(diff.empty()) << "round " << round << " first " << first << " n " << n << ": "
                              << text << " differs at " << diff;
    ASSERT_FALSE(reader.twice_) << "round " << round << ": " << text;
  }
}

TEST(DayRemarkRoundTrip, EveryDaySetOfMoreThanAYearGetsAText) {
  std::mt19937 rng(7);
  const int base = DmyToDay(2025, 1, 1);
  std::string text;
  for (int round = 0; round < 300; ++round) {
    // Lengths run from 366 to 400 days. A day and month may then occur twice, which the reader
    // cannot tell apart, so the test asks just for some text.
    const int n = 366 + round % 35;
    std::vector<uint8_t> days = RandomDays(rng, base, n);
    MakeDayRemarkText(base, days.data(), n, 'C', 0, DayRemarkContext{}, text);
    EXPECT_FALSE(text.empty());
  }
}

}  // namespace
}  // namespace qo::test
