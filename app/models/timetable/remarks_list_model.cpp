/*
 * Gathers the remarks on one train or on a whole connection as rows of text, each with an image
 * number and a word of kind and style bits. BuildRemarkRows picks the branch by the record, and
 * both branches push kernel texts through one RowsBuilder, which drops empty ones and adds the
 * style bits. Rows keep the order in which they were added, so the sequence of blocks in TrainRows
 * is the order of its list. RemarkLegsOf and TrainDayOf work out the legs and the day that the
 * kernel is asked about.
 */
#include "remarks_list_model.h"

#include <algorithm>

#include "shell/string_table.h"
#include "shell/text_formats.h"
#include "shell/timetable_kinds.h"
#include "base/report_list_layout.h"
#include "base/styled_text.h"

namespace vemo {
namespace {

constexpr unsigned kThroughCoach = 1u << 27;
constexpr int kThroughCoachText = 502, kRouteText = 522, kFlightText = 524;

// Falls back to index 0 for a language the timetable lacks, and reads the error off so that it
// does not linger after the miss.
int LanguageIndex(IKernel& kernel, int timetable, char letter) {
  int index = kernel.QoGetLangIndex(timetable, letter);
  kernel.QoError();
  return std::max(index, 0);
}

class RowsBuilder {
 public:
  explicit RowsBuilder(int marks_mode) : marks_mode_(marks_mode) {}
  // `styled`: the text may hold the kernel's markers; a plain one is shown
  // as it stands, braces and all.
  void Add(std::string text, uint32_t kind, int image, uint32_t extra = 0, bool styled = true) {
    // Callers pass kernel texts on unchecked; one that came back empty makes no row.
    if (text.empty()) return;
    uint32_t data = kind | extra | (styled ? TextStyleFlags(text, marks_mode_) : 0);
    // The style bits are computed before this line because the text is moved away here.
    rows_.push_back({std::move(text), data, image});
  }
  bool Holds(std::string const& text) const {
    return std::any_of(rows_.begin(), rows_.end(),
                       [&](RemarkRow const& row) { return row.text == text; });
  }
  std::vector<RemarkRow> Take() { return std::move(rows_); }

 private:
  int marks_mode_;
  std::vector<RemarkRow> rows_;
};

// Starts with the connection's date restriction and then takes only the essential remarks of each
// leg. A remark shared by several legs appears once.
void ConnectionRows(IKernel& kernel, RemarksQuery const& query, RowsBuilder* rows) {
  rows->Add(kernel.QoGetConnDateRem(query.handle, query.connection_ref, query.language),
            kRemConnectionDays, 1);
  kernel.QoError();
  std::string text, code;
  bool essential = false;
  for (RemarkLeg const& leg : query.legs) {
    if (leg.train < 0) continue;  // a walk has no remarks
    // A language index belongs to one timetable, so each leg looks up its own from the letter.
    int language = LanguageIndex(kernel, leg.timetable, query.language);
    int count = kernel.QoTrRem1Count(leg.timetable, leg.train);
    for (int i = 0; i < count; ++i) {
      if (!kernel.QoTrRem1ProcessExt(leg.timetable, language, leg.train, leg.from, leg.to, leg.day,
                                     i, 0, &text, &essential, &code))
        continue;
      // Compared whole, so that a remark wrapped over rows, or one that
      // begins another, is still told apart.
      if (essential && !rows->Holds(text)) rows->Add(text, kRemEssential, 2);
    }
    kernel.QoError();
  }
}

// Marks a name by putting the bold markers into the text itself, where TextStyleFlags finds them
// later.
std::string HeadingName(IKernel& kernel, int timetable, int station, bool marked) {
  std::string name = GetDisplayStationName(kernel, timetable, station);
  if (!marked) return name;
  return std::string(kBoldOpen) + name + std::string(kBoldClose);
}

// Describes the whole run of the shown train, from the first to the last station of its route. A
// train without a route gets no heading.
void HeadingRow(IKernel& kernel, MarkTexts& texts, RemarksQuery const& query, RowsBuilder* rows) {
  CSelTrainRec const& record = query.record;
  int timetable = record.timetable;
  std::span<const ROUTE2_REC> found = kernel.QoTrainRoute(timetable, record.shown_train);
  if (found.empty()) {
    kernel.QoError();
    return;
  }
  // The span does not own its records, so both ends are copied before more kernel calls are made.
  ROUTE2_REC first = found.front(), last = found.back();
  // Only an end of the route can be marked: a train boarded and left midway has neither name in
  // bold.
  bool first_marked = first.station == record.station;
  bool last_marked = last.station == record.second_station;
  std::string first_name = HeadingName(kernel, timetable, first.station, first_marked);
  std::string last_name = HeadingName(kernel, timetable, last.station, last_marked);
  bool air = kernel.QoTrCategory(timetable, nullptr) == kKindAir;
  kernel.QoError();
  std::string text = FormatResString(
      air ? kFlightText : kRouteText,
      {first_name, FormatTimeOfDay(first.departure), last_name, FormatTimeOfDay(last.arrival)});
  std::string type =
      texts.FormatTrainTypeText(timetable, record.shown_train, record.station, true, -1);
  if (!type.empty()) text = type + ": " + text;
  // A marked name makes the heading one bold-styled row that never wraps.
  uint32_t extra = first_marked || last_marked ? kRowNoWrap | kRemBold | kRemStyled : 0;
  rows->Add(text, kRemHeading, 4, extra);
}

void TrainRows(IKernel& kernel, MarkTexts& texts, RemarksQuery const& query, RowsBuilder* rows) {
  CSelTrainRec const& record = query.record;
  int timetable = record.timetable, train = record.train;
  int language = LanguageIndex(kernel, timetable, query.language);
  int day = TrainDayOf(record, query.result_date, query.result_day_type);
  if (query.heading) HeadingRow(kernel, texts, query, rows);

  int line = kernel.QoTrLine(timetable, train);
  // The kernel marks nothing in a line's description: its braces are the
  // line's own ("Linka {\par}").
  if (line >= 0) rows->Add(kernel.QoLineDesc(timetable, language, line), kRemLine, 3, 0, false);
  kernel.QoError();

  std::vector<TrainOwner> owners;
  // Several carriers go into one row, parted by "|", with their sections in brackets, as in "A
  // (x)|B (y)". With a count of 1 the section is left out.
  int count =
      kernel.QoTrOwnerExt(timetable, train, record.station, record.second_station, day, &owners);
  std::string carriers;
  for (TrainOwner const& owner : owners) {
    if (!carriers.empty()) carriers += '|';
    carriers += kernel.QoOwnerDescProcess(timetable, language, owner.owner);
    if (count > 1 && !owner.section.empty()) carriers += " (" + owner.section + ")";
  }
  rows->Add(carriers, kRemCarriers, 3);
  kernel.QoError();

  int day_remarks = kernel.QoTrRem2Count(timetable, train);
  // These remarks are asked for with the record's day offset, not with the day number that the
  // carriers and the other remarks use.
  for (int i = 0; i < day_remarks; ++i)
    rows->Add(kernel.QoTrRem2(timetable, language, train, i, record.day_offset), kRemTrainDays, 1);
  kernel.QoError();

  if (kernel.QoTrType(timetable, train) & kThroughCoach)
    rows->Add(std::string(LoadResString(kThroughCoachText)), kRemInfo, 2);
  kernel.QoError();

  std::string text, code;
  bool essential = false;
  int remarks = kernel.QoTrRem1Count(timetable, train);
  for (int i = 0; i < remarks; ++i) {
    if (!kernel.QoTrRem1ProcessExt(timetable, language, train, record.station,
                                   record.second_station, day, i, 0, &text, &essential, &code))
      continue;
    // Case matters in the codes: "R" and "r" give the same kind of row but images 12 and 9. A code
    // not listed here becomes a plain information row.
    if (code == "L")
      rows->Add(text, kRemLineRemark, 2);
    else if (code == "R")
      rows->Add(text, kRemReservation, 12);
    else if (code == "r")
      rows->Add(text, kRemReservation, 9);
    else
      rows->Add(text, kRemInfo, 2);
  }
  kernel.QoError();
}

}  // namespace

std::vector<RemarkLeg> RemarkLegsOf(CConn const& conn) {
  std::vector<RemarkLeg> legs;
  for (CConnTr const& leg : conn.legs) {
    // A negative inner train is turned into exactly -1, the walk that ConnectionRows skips.
    // Otherwise the outer number wins if it is set: inner 7 with outer 9 gives 9, inner 7 with
    // outer -1 gives 7.
    int train = leg.leg.train < 0 ? -1 : leg.train >= 0 ? leg.train : leg.leg.train;
    legs.push_back({leg.leg.timetable, train, leg.leg.from, leg.leg.to, conn.GetLegDayNumber(leg)});
  }
  return legs;
}

uint32_t TextStyleFlags(std::string_view text, int marks_mode) {
  // In mode 0 the markers have no meaning, so braces get no style bits.
  if (marks_mode == 0) return 0;
  uint32_t flags = 0;
  // One brace of either sort is enough; a text that also holds a bold marker gets both sets of
  // bits.
  if (text.find_first_of("{}") != std::string_view::npos) flags |= kRemSymbols | kRemStyled;
  if (text.find(kBoldOpen) != std::string_view::npos ||
      text.find(kBoldClose) != std::string_view::npos)
    flags |= kRemBold | kRemStyled;
  return flags;
}

int TrainDayOf(CSelTrainRec const& record, int result_date, bool result_day_type) {
  // Day 0 stands for no particular date: for a result by day type, or a record with neither
  // station. One station is enough to go on.
  if (result_day_type || (record.station < 0 && record.second_station < 0)) return 0;
  // With result date 100, departure day 0 and offset 1, the day is 99.
  return result_date + record.departure_day - record.day_offset;
}

std::string RemarkTooltip(uint32_t data) {
  // A wrapped remark gives its tip on its first row only.
  if (data & kRowContinuation) return {};
  static constexpr const char* kTips[] = {
      "datumové omezení spojení",
      "podstatná poznámka ke spojení",
      "vedení vlaku",
      "popis linky",
      "dopravce",
      "datumové omezení k vlaku",
      "informační poznámka k vlaku",
      "informační poznámka k lince",
      "rezervační poznámka",
  };
  // The tips stand in the order of the kind bits, so a change to either must be made in both. The
  // lowest set bit decides, and a kind beyond these nine has no tip.
  for (int bit = 0; bit < 9; ++bit)
    if (data & (1u << bit)) return kTips[bit];
  return {};
}

RemarkRows BuildRemarkRows(IKernel& kernel, MarkTexts& texts, RemarksQuery const& query) {
  RemarkRows result;
  RowsBuilder rows(query.marks_mode);
  if (query.record.whole_connection) {
    if (query.record.connection < 0) {
      // A whole connection without a number cannot be looked up; the caller gets this flag and no
      // rows, and the kernel is not asked.
      result.forget = true;
      return result;
    }
    ConnectionRows(kernel, query, &rows);
  } else {
    TrainRows(kernel, texts, query, &rows);
  }
  result.rows = rows.Take();
  return result;
}

}  // namespace vemo
