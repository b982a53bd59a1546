// Rendering a plan into words, and the choice between the runs and the
// runs-not text.
#include <cstdio>
#include <string>

#include "dates/day_number.h"
#include "dayremarks/day_remark_text.h"
#include "frame/message_tables.h"
#include "text/text_util.h"

namespace qo {
namespace {

// Entry numbers for KernelText. Several open a run and are indexed from there: months 10 to 21,
// weekdays 22 to 28, odd and even weeks 6 and 7, odd and even days 29 and 30, and the air wording
// 32 to 35 for runs, runs not, daily and never.
enum Entry : int {
  kRuns = 0,
  kRunsNot = 1,
  kFrom = 2,
  kTill = 3,
  kOn = 4,
  kAnd = 5,
  kOddWeeks = 6,
  kDaily = 8,
  kNever = 9,
  kMonth = 10,
  kWeekday = 22,
  kOddDays = 29,
  kDateFormat = 31,
  kAirRuns = 32,
};

// Without markers the marked words go bare.
const MarkerPairs kNoMarkers;

class Renderer {
 public:
  // The markers member refers to one of two existing objects and copies neither, so the context's
  // marker pairs and the output string must outlive the renderer.
  Renderer(int32_t n, int32_t firstDay, const DayRemarkContext& context, KernelLanguage language,
           std::string& out)
      : n_(n),
        firstDay_(firstDay),
        air_(context.air),
        markers_(context.markers ? *context.markers : kNoMarkers),
        language_(language),
        out_(out) {
    out_.clear();
  }

  void Render(const DayRemarkPlan& plan) {
    for (size_t k = 0; k < plan.size(); ++k) Segment(plan, k);
  }

  int32_t markerChars = 0;

 private:
  const char* Word(int entry) const { return KernelText(language_, entry); }
  const char* FormWord(bool negative) const {
    return Word((air_ ? kAirRuns : kRuns) + (negative ? 1 : 0));
  }

  // Adds nothing at the start of the text or after a comma or blank, so callers may ask for it
  // before an item without doubling it.
  void Separator() {
    if (out_.empty() || out_.back() == ',' || out_.back() == ' ') return;
    out_ += ", ";
  }
  void Blank() {
    if (!out_.empty() && out_.back() != ' ') out_ += ' ';
  }
  void Mark(const std::string& text) {
    out_ += text;
    markerChars += static_cast<int32_t>(text.size());
  }
  // Symbols take the second pair when it is set; weekday words only when
  // the language is not English.
  void Marked(const char* word, bool symbol) {
    const MarkerPairs& m = markers_;
    bool second = !m.open[1].empty() && SecondMarkerPairWanted(language_, symbol);
    int pair = second ? 1 : 0;
    Mark(m.open[pair]);
    out_ += word;
    Mark(m.close[pair]);
  }

  // Lets neighbouring dates of one month share a month word: the earlier word is cut out, with a
  // blank before it, and written again after the new day. With a day format giving "5.", the 5th
  // and 6th of May become "5., 6.May" and not "5.May, 6.May".
  void Date(int32_t position) {
    int d, m, y;
    DayToDmy(firstDay_ + position, &d, &m, &y);
    // Month words are indexed by the month number, so a number outside 1 to 12 becomes 1 to stay
    // within entries 10 to 21.
    if (m < 1 || m > 12) m = 1;
    if (m == lastMonth_ && monthEnd_ <= out_.size()) {
      size_t start = monthStart_;
      if (start > 0 && out_[start - 1] == ' ') --start;
      out_.erase(start, monthEnd_ - start);
    }
    char day[32];
    std::snprintf(day, sizeof day, Word(kDateFormat), d);
    out_ += day;
    lastMonth_ = m;
    monthStart_ = out_.size();
    out_ += Word(kMonth + m - 1);
    monthEnd_ = out_.size();
  }
  void ForgetMonth() { lastMonth_ = 0; }

  // A range of a list: one or two dates, else from..till.
  void Range(const DayRemarkRange& r) {
    // Positions 4 to 5 are written as two dates, 4 to 6 with the from and till words.
    if (r.till - r.from <= 1) {
      Date(r.from);
      if (r.till != r.from) {
        Separator();
        Date(r.till);
      }
      return;
    }
    // Dates just before may share the from date's month word; after the
    // till date the month starts anew.
    out_ += Word(kFrom);
    Date(r.from);
    Blank();
    out_ += Word(kTill);
    Date(r.till);
    ForgetMonth();
  }

  // The runs or runs-not word is written when the form changes; further parts of the same form go
  // on under the word already there.
  void Form(bool negative) {
    int want = negative ? 2 : 1;
    if (form_ == want) return;
    out_ += FormWord(negative);
    form_ = want;
  }

  // All seven weekday bits (0x7F), or weekday 5 with both the working-day and day-off classes
  // (0x1A0), restrict nothing.
  static bool CoversEveryDay(uint16_t c) {
    return (c & kAllWeekdays) == kAllWeekdays ||
           (c & (1u << 5 | 1u << kDayClassWork | 1u << kDayClassOff)) ==
               (1u << 5 | 1u << kDayClassWork | 1u << kDayClassOff);
  }
  static bool Restricted(const DayRemarkSegment& s) {
    return s.classes != 0 && !CoversEveryDay(s.classes);
  }

  void Weekdays(uint16_t c) {
    Blank();
    out_ += Word(kOn);
    bool any = false;
    auto item = [&](const char* word, bool symbol) {
      if (any) out_ += ',';
      Marked(word, symbol);
      any = true;
    };
    if (c >> kDayClassWork & 1) item("X", true);
    if ((c & kAllWeekdays) != kAllWeekdays) {
      for (int d = 0; d < 7; ++d) {
        if (!(c >> d & 1)) continue;
        int e = d;
        while (e < 6 && (c >> (e + 1) & 1)) ++e;
        // Three or more weekdays in a row close up to a range inside one pair of markers, shorter
        // runs are listed singly: 0x5F, bits 0 to 4 and 6, gives weekdays 0 to 4 with a hyphen,
        // then weekday 6.
        if (e - d >= 2) {
          if (any) out_ += ',';
          const MarkerPairs& m = markers_;
          bool second = !m.open[1].empty() && SecondMarkerPairWanted(language_, false);
          Mark(m.open[second]);
          out_ += Word(kWeekday + d);
          out_ += '-';
          out_ += Word(kWeekday + e);
          Mark(m.close[second]);
          any = true;
        } else {
          for (int k = d; k <= e; ++k) item(Word(kWeekday + k), false);
        }
        d = e;
      }
    }
    if (c >> kDayClassOff & 1) item("+", true);
  }

  void Segment(const DayRemarkPlan& plan, size_t k) {
    const DayRemarkSegment& s = plan[k];
    const bool last = k + 1 == plan.size();
    // Without this, the first date here could cut the month word out of the segment before.
    ForgetMonth();
    if (k > 0) Separator();
    const bool whole = s.from == 0 && s.till == n_ - 1;
    if (whole && s.classes && CoversEveryDay(s.classes) && !s.parity && !s.negative) {
      // The exceptions still follow: dropping them would claim days on
      // which the train does not run.
      out_ += Word(air_ ? kAirRuns + 2 : kDaily);
      form_ = s.negative ? 2 : 1;
      Lists(s);
      return;
    }
    if (form_ == (s.negative ? 2 : 1)) {
      // The last segment, if unrestricted and of the same form, is joined by the and word in place
      // of the comma that Separator left.
      if (last && k > 0 && !Restricted(s) && out_.size() >= 2 &&
          out_.compare(out_.size() - 2, 2, ", ") == 0) {
        out_.resize(out_.size() - 2);
        out_ += Word(kAnd);
      }
    } else {
      Form(s.negative);
    }
    if (!whole) {
      if (s.till - s.from <= 1) {
        Range({s.from, s.till});
      } else {
        // The ends of the whole period are not written: with n = 30, positions 10 to 29 give a
        // from date alone and 0 to 19 a till date alone.
        if (s.from > 0) {
          out_ += Word(kFrom);
          Date(s.from);
        }
        if (s.till < n_ - 1) {
          Blank();
          out_ += Word(kTill);
          Date(s.till);
        }
        ForgetMonth();
      }
    }
    if (s.parity) {
      Blank();
      // Parity 1 and 2 give entries 6 and 7, parity 3 and 4 give entries 29 and 30.
      out_ += Word(s.parity <= 2 ? kOddWeeks + s.parity - 1 : kOddDays + s.parity - 3);
    }
    if (Restricted(s)) {
      // When the next segment has the same pattern and form, the pattern is left to that one and
      // so written once after both spans. Lists of this segment prevent it, as they would come
      // between its dates and the pattern.
      const bool runOn = !last && plan[k + 1].classes == s.classes && s.extra.empty() &&
                         s.exceptions.empty() && plan[k + 1].negative == s.negative;
      if (runOn) {
        out_ += Word(kAnd);
      } else {
        Weekdays(s.classes);
      }
    }
    Lists(s);
  }

  // Extra ranges share the segment's form and exceptions take the opposite one, so the extras must
  // come first. After exceptions form_ has flipped, and a next segment of the old form writes its
  // word again.
  void Lists(const DayRemarkSegment& s) {
    for (const DayRemarkRange& r : s.extra) {
      Separator();
      if (out_.empty()) Form(s.negative);
      Range(r);
    }
    ForgetMonth();
    for (size_t e = 0; e < s.exceptions.size(); ++e) {
      Separator();
      if (e == 0) Form(!s.negative);
      Range(s.exceptions[e]);
    }
  }

  int32_t n_;
  int32_t firstDay_;
  bool air_;
  const MarkerPairs& markers_;
  KernelLanguage language_;
  std::string& out_;
  int form_ = 0;  // 0 none, 1 runs, 2 runs not
  int lastMonth_ = 0;
  size_t monthStart_ = 0, monthEnd_ = 0;
};

}  // namespace

void RenderDayPlan(const DayRemarkPlan& plan, int32_t n, int32_t firstDay,
                   const DayRemarkContext& context, KernelLanguage language, std::string& out,
                   int32_t* visible) {
  Renderer r(n, firstDay, context, language, out);
  r.Render(plan);
  if (visible) *visible = static_cast<int32_t>(out.size()) - r.markerChars;
}

void MakeDayRemarkText(int32_t firstDay, const uint8_t* days, int32_t n, char letter, int dayOffset,
                       const DayRemarkContext& context, std::string& out) {
  const KernelLanguage language = LanguageOfLetter(letter);
  out.clear();
  int32_t running = 0;
  for (int32_t p = 0; p < n; ++p) running += days[p] != 0;
  if (running == 0) {
    out = KernelText(language, context.air ? kAirRuns + 3 : kNever);
    return;
  }
  if (running == n) {
    out = KernelText(language, context.air ? kAirRuns + 2 : kDaily);
    return;
  }
  firstDay += dayOffset;
  std::vector<uint8_t> resting(static_cast<size_t>(n));
  for (int32_t p = 0; p < n; ++p) resting[static_cast<size_t>(p)] = days[p] == 0;

  DayRemarkPlan negativePlan, positivePlan;
  std::string negativeText;
  int32_t negativeVisible = 0, positiveVisible = 0;
  PlanDays(resting.data(), n, firstDay, context, negativePlan);
  // The plan was made over the resting days, so its segments are marked to be worded as runs not.
  for (DayRemarkSegment& s : negativePlan) s.negative = true;
  RenderDayPlan(negativePlan, n, firstDay, context, language, negativeText, &negativeVisible);
  PlanDays(days, n, firstDay, context, positivePlan);
  RenderDayPlan(positivePlan, n, firstDay, context, language, out, &positiveVisible);

  // The negative text must be clearly shorter to win outright: against 60 visible characters the
  // margin is 20, so 39 wins, while 45 wins only with fewer segments or when the positive text
  // would say daily with exceptions.
  const int32_t margin = positiveVisible >= 41 ? 20 : 25;
  // "Daily, but not ..." says no more than "not ...".
  const bool dailyBut = positivePlan.size() == 1 && positivePlan[0].from == 0 &&
                        positivePlan[0].till == n - 1 && positivePlan[0].extra.empty() &&
                        (positivePlan[0].classes & kAllWeekdays) == kAllWeekdays;
  // Not running on every day but a few is the positive list, worded
  // better by the other plan.
  bool negativeEvery = false;
  for (const DayRemarkSegment& s : negativePlan)
    negativeEvery = negativeEvery ||
                    (s.from == 0 && s.till == n - 1 && (s.classes & kAllWeekdays) == kAllWeekdays);
  if (negativeEvery) return;
  if (negativeVisible + margin < positiveVisible ||
      (negativeVisible < positiveVisible &&
       (negativePlan.size() < positivePlan.size() || dailyBut)))
    out.swap(negativeText);
}

}  // namespace qo
