/*
 * Turns a found connection into the rows, cells and tooltips of its list. FillFromKernel dates a
 * leg's train and finds its stops in the route; it reads the connection's date context, so
 * TakeDateContext has to run before it. UpdateDerived records which changes need rows of their
 * own, and OwnRows, Locate and the row counts build on that. GetCellText, GetRowFlags and
 * GetTooltipText use Locate to get from a list row to a leg and a row within it, from which
 * LegCell and the leg's own methods make the result.
 */
#include "conn.h"

#include <algorithm>

#include "conn_doc.h"
#include "shell/string_ids.h"
#include "shell/string_table.h"
#include "shell/text_fields.h"
#include "shell/text_formats.h"
#include "base/mark_texts.h"

namespace vemo {
namespace {

// Symbol runs for the list cells; tooltips show marks by their names.
constexpr std::string_view kOpen = "{", kClose = "}";
// A time equal to the leg's own: only the arrow, the time's room kept.
constexpr std::string_view kSameMinute = ">     ";
constexpr int kTransferFormat = 190;

// A negative value is no time and equals nothing. The day is left out, so 1445 and 5 are the same
// minute.
bool SameMinuteOfDay(int a, int b) { return a >= 0 && b >= 0 && a % 1440 == b % 1440; }

std::string TimeText(int minutes) { return FormatTimeOfDay(minutes); }

}  // namespace

// ---- CConnTr ----

void CConnTr::FillFromKernel(CConnDoc& doc, CConn const& conn) {
  IKernel& kernel = doc.kernel();
  train = leg.train;
  if (leg.train >= 0) {
    int dated = leg.train;
    // A dated search maps the train by the day it is boarded, base_day + departure_day. A day-type
    // search passes the day type and week-day mask in place of day and month, with year 0, and
    // does so just for legs that leave on day 0; later legs keep leg.train.
    if (!conn.by_day_type) {
      Dmy date = DayNumberToDmy(conn.base_day + leg.departure_day);
      dated = kernel.QoMapTrainDate(leg.timetable, leg.train, leg.from, date.day, date.month,
                                    date.year, 1);
    } else if (leg.departure_day == 0) {
      dated = kernel.QoMapTrainDate(leg.timetable, leg.train, leg.from, conn.day_type,
                                    conn.weekday_mask, 0, 1);
    }
    // A failed mapping is no reason to lose the leg: it goes on with its own train number.
    if (dated < 0) kernel.QoError();
    train = dated < 0 ? leg.train : dated;
  }
  route.clear();
  if (train >= 0) {
    std::span<const ROUTE2_REC> stops = kernel.QoTrainRoute(leg.timetable, train);
    if (stops.empty()) kernel.QoError();
    // The stops are copied, so the leg does not depend on the kernel's buffer after this call.
    route.assign(stops.begin(), stops.end());
  }
  // The alighting stop is looked for after the boarding one: a train that
  // calls at a station twice (a loop) is left at the call that follows.
  int count = static_cast<int>(route.size());
  // Both stay -1 when no stop fits. Station and minute must both match, the minute without its
  // day, as the route and the leg may count past midnight differently. The alighting stop may also
  // match by its departure, which covers a stop without an arrival time.
  board = alight = -1;
  for (int i = 0; i < count && board < 0; ++i)
    if (route[i].station == leg.from && SameMinuteOfDay(route[i].departure, leg.departure))
      board = i;
  for (int i = board + 1; i < count && alight < 0; ++i)
    if (route[i].station == leg.to && (SameMinuteOfDay(route[i].arrival, leg.arrival) ||
                                       SameMinuteOfDay(route[i].departure, leg.arrival)))
      alight = i;
}

bool CConnTr::ShowsAllStops() const {
  // Both stops must have been found, in order. Otherwise the leg falls back to two rows, which
  // need no route.
  return show_stops && board >= 0 && alight > board && alight < static_cast<int>(route.size());
}

// With board 2 and alight 5 the stops 2, 3, 4 and 5 make four rows.
int CConnTr::GetRowCount() const { return ShowsAllStops() ? alight - board + 1 : 2; }

bool CConnTr::HasIntermediateStops() const {
  // Does not look at show_stops, so it tells whether showing all stops would add rows: board 2 and
  // alight 3 would not.
  return board >= 0 && alight < static_cast<int>(route.size()) && alight - board > 1;
}

bool CConnTr::IsSeparateChange(CConnTr const& previous, CConnDoc& doc) const {
  // Two legs share one row for their change when the timetables have the same category, both
  // stations read the same with their marks, and there is no walk between them. The first
  // difference found ends the comparison.
  IKernel& kernel = doc.kernel();
  if (kernel.QoTrCategory(previous.leg.timetable, nullptr) !=
      kernel.QoTrCategory(leg.timetable, nullptr))
    return true;
  MarkTexts marks = doc.Marks();
  std::string arriving, departing;
  marks.FormatStationWithMarks(previous.leg.timetable, previous.leg.to, &arriving, kOpen, kClose);
  marks.FormatStationWithMarks(leg.timetable, leg.from, &departing, kOpen, kClose);
  if (arriving != departing) return true;
  return kernel.QoGetLinkDistExt(previous.leg.timetable, previous.leg.to, leg.timetable, leg.from,
                                 doc.parameters().rec().low_floor_only) > 0;
}

int CConnTr::StopAtRow(int row, bool compact) const {
  // With all stops shown, board 2 and alight 5, row 3 is stop 5 and row 4 is -1. In the two-row
  // form each row but 0 means the alighting stop. The range check at the end also turns a stop
  // that was not found into -1.
  int stop;
  if (!compact && ShowsAllStops())
    stop = row >= 0 && row <= alight - board ? board + row : -1;
  else
    stop = row == 0 ? board : alight;
  return stop >= 0 && stop < static_cast<int>(route.size()) ? stop : -1;
}

int CConnTr::GetStationAtRow(int row, bool compact) const {
  // The two-row form takes its stations from the leg record, so they show even when the route is
  // empty or its stops were not matched.
  if (compact || !ShowsAllStops()) return row == 0 ? leg.from : leg.to;
  int stop = StopAtRow(row);
  return stop < 0 ? -1 : route[stop].station;
}

bool CConnTr::IsAlightingRow(int row, bool compact) const {
  return !compact && ShowsAllStops() ? row == alight - board : row >= 1;
}

int CConnTr::GetDayNumberAtRow(CConn const& conn, int row) const {
  // The result is 0 when there is no calendar day to give: after a day-type search or for a row
  // without a stop.
  int stop = StopAtRow(row);
  if (conn.by_day_type || stop < 0) return 0;
  ROUTE2_REC const& at = route[stop];
  // The last stop of the route is dated by its arrival, the others by their departure.
  int day = stop + 1 == static_cast<int>(route.size()) ? at.arrival_day : at.departure_day;
  // Route days count from the train's first day, so departure_day - boarding_offset moves them to
  // days after base_day. With base_day 1000, a train boarded on its second day (offset 1) at
  // departure_day 1 gives 1000 + 1 + 1 - 1 = 1001 for that stop.
  return conn.DayNumberOf(day + leg.departure_day - leg.boarding_offset);
}

std::string CConnTr::FormatTrainText(uint32_t* flags, CConn const& conn) const {
  if (train < 0) return {};
  CConnDoc& doc = conn.doc();
  MarkTexts marks = doc.Marks();
  int language = doc.kernel().QoGetLangIndex(leg.timetable, doc.context().language_letter);
  int type_index = 0;
  std::string text = marks.FormatTrainTitle(leg.timetable, language, train, leg.from, leg.from,
                                            leg.to, &type_index);
  // Leaves *flags untouched, so a row without a title gets no icon bits. Failing marks below, in
  // contrast, keep the title and its icon.
  if (text.empty()) return {};
  if (!marks.AppendTrainMarks(leg.timetable, train, leg.from, leg.to, conn.GetLegDayNumber(*this),
                              &text, kOpen, kClose))
    doc.kernel().QoError();
  using namespace row_flags;
  *flags |= (static_cast<uint32_t>(leg.timetable) & kTimetableMask) << kTimetableShift |
            (static_cast<uint32_t>(type_index) & kTypeMask) << kTypeShift | kTrainIcon;
  return text;
}

std::string CConnTr::FormatTrainLabel(CConn const& conn, int* timetable, int* type_index) const {
  // Set before the first return, so the caller has the timetable even when the label is empty.
  if (timetable) *timetable = leg.timetable;
  if (train < 0) return {};
  IKernel& kernel = conn.doc().kernel();
  int language = kernel.QoGetLangIndex(leg.timetable, conn.doc().context().language_letter);
  std::string number, type;
  if (!kernel.QoTrainStationInfoExt(leg.timetable, language, train, leg.from, leg.from, leg.to,
                                    &number, nullptr, &type, type_index, nullptr)) {
    kernel.QoError();
    return {};
  }
  std::string label;
  JoinPart(&label, type, " ");
  JoinPart(&label, number, " ");
  return label;
}

std::string CConnTr::FormatStopNotes(CConn const& conn, int row, bool compact) const {
  int stop = StopAtRow(row, compact);
  if (stop < 0 || train < 0) return {};
  return conn.doc().Marks().GetTrainStopNotesText(
      leg.timetable, conn.doc().context().language_letter, train, route[stop], kOpen, kClose);
}

std::string CConnTr::FormatStopNotesLong(CConn const& conn, int row, bool compact) const {
  int stop = StopAtRow(row, compact);
  if (stop < 0 || train < 0) return {};
  return conn.doc().Marks().GetTrainStopNotesLongText(
      leg.timetable, conn.doc().context().language_letter, train, route[stop], "", "");
}

std::string CConnTr::FormatStationMarks(CConn const& conn, int row, bool compact) const {
  int station = GetStationAtRow(row, compact);
  if (station < 0) return {};
  return conn.doc().Marks().GetStationMarksText(leg.timetable, conn.doc().context().language_letter,
                                                station, "", "");
}

std::string CConnTr::GetTrainTooltip(CConn const& conn) const {
  if (train < 0) return {};
  MarkTexts marks = conn.doc().Marks();
  std::string text = marks.FormatTrainTypeText(leg.timetable, train, leg.from, false, -1);
  JoinPart(
      &text,
      marks.GetTrainMarksText(leg.timetable, conn.doc().context().language_letter, train, leg.from,
                              leg.to, conn.GetLegDayNumber(*this), "", "", "\r\n", false),
      "\r\n");
  return text;
}

// ---- CConn: rows ----

void CConn::TakeDateContext() {
  // Copied rather than looked up later, so the dates of this connection do not move when
  // last_query() changes.
  LastQuery const& searched = doc_->last_query();
  base_day = searched.date;
  day_type = searched.day_type;
  weekday_mask = searched.weekday_mask;
  by_day_type = searched.day_type_mode;
}

void CConn::UpdateDerived() {
  // Entry i tells about the change from leg i - 1 into leg i; entry 0 has no change before it and
  // stays true. SharedAfter reads these entries, so this must run again after the legs change, or
  // the rows are counted by old values.
  separate_.assign(legs.size(), true);
  for (size_t i = 1; i < legs.size(); ++i)
    separate_[i] = legs[i].IsSeparateChange(legs[i - 1], *doc_);
}

bool CConn::SharedAfter(int leg) const {
  size_t next = static_cast<size_t>(leg) + 1;
  // Until the changes are known, each takes rows of its own.
  return next < legs.size() && next < separate_.size() && !separate_[next];
}

// At a shared change the arriving leg gives up its last row, and the first row of the next leg
// stands for both. Two legs of two rows each then own 1 and 2 rows.
int CConn::OwnRows(int leg) const { return legs[leg].GetRowCount() - (SharedAfter(leg) ? 1 : 0); }

int CConn::GetRowCount() const {
  // The folded form has the first boarding, the last alighting, the summary and a closing row. The
  // unfolded form has the same two rows at its end, after those of the legs.
  if (!show_legs) return 4;
  int rows = 2;
  for (int i = 0; i < static_cast<int>(legs.size()); ++i) rows += OwnRows(i);
  return rows;
}

CConn::RowPlace CConn::Locate(int row) const {
  RowPlace place;
  int total = GetRowCount();
  // The closing row and rows out of range get the default place. With legs of 2 and 3 rows and a
  // shared change there are 1 + 3 + 2 = 6 rows: 0 to 3 belong to the legs, 4 is the summary, 5 the
  // closing row.
  if (row < 0 || row >= total - 1) return place;
  if (row == total - 2) {
    place.kind = RowPlace::kSummary;
    return place;
  }
  if (legs.empty()) return place;
  place.kind = RowPlace::kLeg;
  if (!show_legs) {
    place.compact = true;
    // Folded, row 0 is the boarding of the first leg and row 1 the alighting of the last one.
    place.leg = row == 0 ? 0 : static_cast<int>(legs.size()) - 1;
    place.leg_row = row;
    return place;
  }
  for (int i = 0, start = 0; i < static_cast<int>(legs.size()); ++i) {
    int own = OwnRows(i);
    if (row < start + own) {
      place.leg = i;
      place.leg_row = row - start;
      // In the example of 6 rows, row 1 is row 0 of the second leg and is shared, so its arrival
      // has to come from the first leg.
      place.shared = i > 0 && place.leg_row == 0 && SharedAfter(i - 1);
      return place;
    }
    start += own;
  }
  return {};
}

int CConn::GetLegOfRow(int row, int* leg_row) const {
  if (leg_row) *leg_row = row;
  if (!show_legs || legs.empty() || row < 0) return -1;
  int last = static_cast<int>(legs.size()) - 1;
  for (int i = 0, start = 0; i <= last; ++i) {
    int own = OwnRows(i);
    // Unlike Locate, this counts the summary and closing rows to the last leg, so *leg_row may lie
    // past that leg's rows: row 5 of the 6 gives leg 1 and leg row 4.
    if (row < start + own || i == last) {
      if (leg_row) *leg_row = row - start;
      return i;
    }
    start += own;
  }
  return -1;
}

int CConn::GetFirstRowOfLeg(int leg) const {
  // A leg out of range gives 0, the same as the first leg. After a shared change the result is the
  // shared row. The count is that of the unfolded form, whatever show_legs says.
  if (leg < 0 || leg >= static_cast<int>(legs.size())) return 0;
  int start = 0;
  for (int i = 0; i < leg; ++i) start += OwnRows(i);
  return start;
}

int CConn::CollapseLegs() {
  for (CConnTr& leg : legs) leg.show_stops = false;
  // The number of all legs, not of those that had their stops shown.
  return static_cast<int>(legs.size());
}

int CConn::GetLegAtRow(int row, CONNLEG_REC* leg, int* train, int* leg_row) const {
  // Folded, any row counts as the first leg, the alighting row too. When there is no leg, *leg and
  // *train stay unwritten, while *leg_row is set.
  int index = show_legs ? GetLegOfRow(row, leg_row) : (legs.empty() ? -1 : 0);
  if (!show_legs && leg_row) *leg_row = row;
  if (index < 0) return -1;
  if (leg) *leg = legs[index].leg;
  if (train) *train = legs[index].train;
  return index;
}

std::string CConn::SecondaryArrival(CConnTr const& leg, uint32_t* flags) const {
  // Nothing where the train starts; the arrow where it only departs or
  // waits no minute.
  if (leg.board <= 0 || leg.board >= static_cast<int>(leg.route.size())) return {};
  int arrival = leg.route[leg.board].arrival;
  *flags |= row_flags::kSecondaryArrival;
  if (arrival < 0 || SameMinuteOfDay(arrival, leg.leg.departure)) return std::string(kSameMinute);
  return TimeText(arrival);
}

std::string CConn::SecondaryDeparture(CConnTr const& leg, uint32_t* flags) const {
  if (leg.alight <= 0 || leg.alight >= static_cast<int>(leg.route.size())) return {};
  int departure = leg.route[leg.alight].departure;
  // No departure gives neither text nor flag, whereas SecondaryArrival shows the arrow for a
  // missing arrival.
  if (departure < 0) return {};
  *flags |= row_flags::kSecondaryDeparture;
  if (SameMinuteOfDay(departure, leg.leg.arrival)) return std::string(kSameMinute);
  return TimeText(departure);
}

std::string CConn::LegCell(RowPlace const& place, int column, uint32_t* flags) const {
  CConnTr const& leg = legs[place.leg];
  int row = place.leg_row;
  bool compact = place.compact, all_stops = !compact && leg.ShowsAllStops();
  bool alighting = leg.IsAlightingRow(row, compact);
  int stop = leg.StopAtRow(row, compact);
  switch (column) {
    case kColDate: {
      // The leg's own days already count from base_day. Days read from the route below need the
      // same shift as in GetDayNumberAtRow.
      if (!all_stops)
        return FormatLegDayMonth(alighting ? leg.leg.arrival_day : leg.leg.departure_day, true);
      if (stop < 0) return {};
      ROUTE2_REC const& at = leg.route[stop];
      int day = alighting ? at.arrival_day : at.departure_day;
      return FormatLegDayMonth(day + leg.leg.departure_day - leg.leg.boarding_offset, true);
    }
    case kColStation: {
      int station = leg.GetStationAtRow(row, compact);
      std::string text;
      if (station >= 0)
        doc_->Marks().FormatStationWithMarks(leg.leg.timetable, station, &text, kOpen, kClose);
      return text;
    }
    case kColNotes:
      return leg.FormatStopNotes(*this, row, compact);
    case kColArrival:
      // On the boarding row this column tells when the train itself gets in, not when the
      // passenger does. The departure column does the reverse on the alighting row.
      if (row == 0) return SecondaryArrival(leg, flags);
      if (!all_stops) return TimeText(leg.leg.arrival);
      if (stop < 0) return {};
      if (leg.route[stop].arrival >= 0) return TimeText(leg.route[stop].arrival);
      // Where the train gets in at midnight with no arrival of its own.
      if (alighting)
        return TimeText(leg.route[stop].departure == 0 ? 1440 : leg.route[stop].departure);
      // A stop passed on the way without an arrival time stays blank instead of borrowing its
      // departure.
      return {};
    case kColDeparture:
      if (alighting) return SecondaryDeparture(leg, flags);
      if (!all_stops) return TimeText(leg.leg.departure);
      return stop < 0 ? std::string() : TimeText(leg.route[stop].departure);
    default:
      return {};
  }
}

std::string CConn::TrainSummary() const {
  std::string text;
  for (size_t i = 0; i < legs.size(); ++i) {
    // The " x" stands for a change with rows of its own; at a shared change the labels follow each
    // other without it.
    if (i > 0 && !SharedAfter(static_cast<int>(i) - 1)) text += " x";
    JoinPart(&text, legs[i].FormatTrainLabel(*this, nullptr, nullptr), " ");
  }
  return text;
}

std::string CConn::GetCellText(int row, int column, uint32_t* flags) const {
  uint32_t ignored = 0;
  // Gives the cell functions a place to write, as they set flags without testing the pointer.
  if (!flags) flags = &ignored;
  RowPlace place = Locate(row);
  if (place.kind == RowPlace::kEmpty) return {};
  if (place.kind == RowPlace::kSummary) {
    if (column != kColStation) return {};
    *flags |= row_flags::kSummary;
    return FormatSummary(0, true);
  }
  CConnTr const& leg = legs[place.leg];
  if (column == kColTrain) {
    if (place.compact) {
      // Folded, the train cell of the alighting row is blank, since row 0 names the trains of the
      // whole connection.
      if (row != 0) return {};
      return legs.size() == 1 ? leg.FormatTrainText(flags, *this) : TrainSummary();
    }
    // Own alighting rows: the walk to the next leg, none after the last.
    if (leg.IsAlightingRow(place.leg_row))
      return place.leg + 1 < static_cast<int>(legs.size())
                 ? FormatTransferText(place.leg, kTransferFormat, 0)
                 : std::string();
    // The train is named on the leg's first row; the stops on the way leave the cell blank.
    return place.leg_row == 0 ? leg.FormatTrainText(flags, *this) : std::string();
  }
  if (column == kColArrival && place.shared) {
    RowPlace arriving = place;
    arriving.leg = place.leg - 1;
    // This is the alighting row that OwnRows took from the earlier leg. A leg has at least two
    // rows, so the index is 1 or more and LegCell returns the passenger's arrival, not the
    // secondary one. The other columns of a shared row come from the next leg.
    arriving.leg_row = legs[arriving.leg].GetRowCount() - 1;
    return LegCell(arriving, column, flags);
  }
  return LegCell(place, column, flags);
}

uint32_t CConn::GetRowFlags(int row) const {
  RowPlace place = Locate(row);
  if (place.kind != RowPlace::kLeg) return 0;
  if (place.compact) return row_flags::kStationRow;
  CConnTr const& leg = legs[place.leg];
  if (place.leg_row == 0) {
    uint32_t flags = row_flags::kStationRow;
    // The first leg has no change before it, so it is not asked about one.
    if (place.leg > 0 && HasAlternativeChange(place.leg)) flags |= row_flags::kAlternativeChange;
    if (leg.fare_marked) flags |= row_flags::kFareMarked;
    return flags;
  }
  // A leg's own alighting row: the next change is separate, or it is the
  // last leg.
  return leg.IsAlightingRow(place.leg_row) ? row_flags::kStationRow : 0;
}

std::vector<CConn::ChangeChoice> CConn::GetChangeChoices(int leg) const {
  // A kept connection is no longer in the kernel's handle.
  if (kept_from > 0 || leg < 0 || leg >= static_cast<int>(legs.size())) return {};
  IKernel& kernel = doc_->kernel();
  std::span<const int> found = kernel.QoGetConnChangeTime(doc_->handle(), KernelRef(), leg, 1, 0);
  if (found.empty()) {
    kernel.QoError();
    return {};
  }
  // The route call may reuse the kernel's buffer.
  std::vector<int> times(found.begin(), found.end());
  CONNLEG_REC const& rec = legs[leg].leg;
  // Takes the leg's own train, not the one mapped to the date. Change time k belongs to stop k of
  // this route; the loop ends with the shorter list and passes over negative times.
  std::span<const ROUTE2_REC> route = kernel.QoTrainRoute(rec.timetable, rec.train);
  std::vector<ChangeChoice> choices;
  for (size_t k = 0; k < times.size() && k < route.size(); ++k)
    if (times[k] >= 0 &&
        doc_->IsChangeTimeAllowed(rec.timetable, route[k].station, route[k].departure, times[k]))
      choices.push_back({route[k].station, times[k], route[k].station == rec.from});
  return choices;
}

bool CConn::GetTooltipText(int row, int column, std::string* text) const {
  // Cleared first, so a false result comes with an empty text.
  text->clear();
  RowPlace place = Locate(row);
  if (place.kind != RowPlace::kLeg) return false;
  CConnTr const& leg = legs[place.leg];
  bool compact = place.compact;
  switch (column) {
    case kColStation:
      *text = leg.FormatStationMarks(*this, place.leg_row, compact);
      break;
    case kColNotes:
      *text = leg.FormatStopNotesLong(*this, place.leg_row, compact);
      break;
    case kColTrain:
      // The fare note belongs to the alighting at the very end: row 1 when folded, else the last
      // leg's alighting row. Other alighting rows have no train tooltip.
      if (compact)
        *text = row == 0 ? (legs.size() == 1 ? leg.GetTrainTooltip(*this) : std::string())
                         : FormatFareNote();
      else if (leg.IsAlightingRow(place.leg_row))
        *text = place.leg + 1 == static_cast<int>(legs.size()) ? FormatFareNote() : std::string();
      else if (place.leg_row == 0)
        *text = leg.GetTrainTooltip(*this);
      break;
    default:
      break;
  }
  return !text->empty();
}

// ---- CConn: texts ----

std::string CConn::FormatSummary(int language, bool fare_in_brackets) const {
  std::string text = FormatDuration(head.duration, false, language);
  std::string distance = FormatDistance(head.distance);
  // A distance of 0 is left out, and so is the comma that would go before it.
  if (head.distance > 0 && !text.empty() && !distance.empty()) text += ", " + distance;
  JoinPart(&text, FormatFareText(fare_in_brackets), ", ");
  return text;
}

std::string CConn::FormatFareText(bool partial_in_brackets) const {
  std::string text;
  for (size_t i = 0; i < fare_lines.size() && i < fare_texts.size(); ++i) {
    if (i > 0) text += ",";
    text += fare_texts[i];
  }
  // Status 1 means an incomplete fare. Texts "12" and "8" then give "(12,8)", or nothing when the
  // caller wants no brackets, so that a partial sum is not taken for the full fare.
  if (fare_status != 1 || text.empty()) return text;
  return partial_in_brackets ? "(" + text + ")" : std::string();
}

std::string CConn::FormatFareNote() const {
  if (fare_status != 1 && !customer_differs) return {};
  std::string text =
      customer_differs ? std::string(LoadResString(sid::kCustomerFareDiffers)) : std::string();
  if (fare_status == 1) JoinPart(&text, LoadResString(sid::kFareIncomplete), "\r\n");
  return text;
}

std::string CConn::FormatFareDescription() const {
  if (fare_status == 2) return {};
  IKernel& kernel = doc_->kernel();
  std::string text;
  for (size_t s = 0; s < fare_sections.size(); ++s) {
    FareSection const& section = fare_sections[s];
    if (s > 0) text += "\r\n";
    text += FormatResString(
        151, {GetDisplayStationName(kernel, section.from_timetable, section.from_station),
              GetDisplayStationName(kernel, section.to_timetable, section.to_station)});
    // A section without fare lines still gets a text, as does a line without a price, so each
    // section between two stations says something about its fare.
    if (section.lines.empty()) text += LoadResString(sid::kFareNotGiven);
    for (FareLine const& line : section.lines) {
      if (!line.rule.empty()) text += FormatResString(152, {line.rule});
      if (line.price_text.empty())
        text += LoadResString(sid::kFareNotGiven);
      else if (!line.measure.empty())
        text += FormatResString(155, {line.price_text, line.measure});
      else
        text += FormatResString(153, {line.price_text});
    }
  }
  return text;
}

std::string CConn::FormatTransferText(int leg, int format_id, int language) const {
  if (leg < 0 || leg + 1 >= static_cast<int>(legs.size())) return {};
  CONNLEG_REC const &from = legs[leg].leg, &to = legs[leg + 1].leg;
  IKernel& kernel = doc_->kernel();
  int minutes = kernel.QoGetLinkDistExt(from.timetable, from.to, to.timetable, to.from,
                                        doc_->parameters().rec().low_floor_only);
  // A change may have rows of its own because of its category or marks and yet need no walk; its
  // train cell then stays blank.
  if (minutes < 1) return {};
  return FormatResString(format_id, {GetDisplayStationName(kernel, to.timetable, to.from),
                                     FormatDuration(minutes, false, language)});
}

int CConn::GetLegDayNumber(CConnTr const& leg) const {
  // The train's marks hold by the day it leaves its first stop: a train
  // boarded after midnight started the day before.
  if (by_day_type) return 0;
  // With base_day 1000, departure_day 1 and boarding_offset 1 the train left its first stop on day
  // 1000, and its marks are read for that day.
  return DayNumberOf(leg.leg.departure_day - leg.leg.boarding_offset);
}

int CConn::DayNumberOf(int day_offset) const { return base_day + day_offset; }

std::string CConn::FormatLegDayMonth(int day_offset, bool force) const {
  // A day-type search has no calendar date, so a later day shows as "+1" and day 0 as nothing,
  // even with `force`.
  if (by_day_type) return day_offset ? FormatText("%+d", {day_offset}) : std::string();
  return force || day_offset ? FormatDayMonth(DayNumberOf(day_offset)) : std::string();
}

std::string CConn::FormatLegDate(int day_offset, int language) const {
  if (by_day_type) return day_offset ? FormatText("%+d", {day_offset}) : std::string();
  // Unlike FormatLegDayMonth, this gives the date for offset 0 too.
  Dmy date = DayNumberToDmy(DayNumberOf(day_offset));
  return FormatDmy(date.day, date.month, date.year, "", language);
}

}  // namespace vemo
