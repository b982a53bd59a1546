/*
 * Flattens the document's connections into list rows and leads a row back to its connection and
 * leg. BuildConnRows notes where each connection starts, and ConnectionOfRow searches those starts
 * to undo the flattening. SelectedTrainRecord turns a row into a record, which SelectedLegOf
 * reduces to the leg that the commands, the board and the menu texts work on. Expanding and
 * collapsing change flags in the connections themselves, while ConnRows is a snapshot, so the rows
 * have to be built again afterwards.
 */
#include "conn_list_model.h"

#include <algorithm>

#include "conn_doc.h"
#include "shell/string_table.h"
#include "shell/text_fields.h"
#include "shell/text_formats.h"
#include "shell/timetable_kinds.h"

namespace vemo {
namespace {

constexpr int kStatusText = 189, kStatusMarkedText = 231, kRangeText = 242,
              kRangeStrategyText = 243;

}  // namespace

// Searches for the first start beyond the row and steps back one. With starts 0, 2, 5 and row 4 it
// finds the 5 at index 2, so the connection is 1 and the row within it 4 - 2 = 2. This relies on
// first_rows ascending, as BuildConnRows fills it. On -1 the output argument is left untouched.
int ConnRows::ConnectionOfRow(int row, int* row_in_connection) const {
  if (row < 0 || row >= static_cast<int>(rows.size()) || first_rows.empty()) return -1;
  auto next = std::upper_bound(first_rows.begin(), first_rows.end(), row);
  int connection = static_cast<int>(next - first_rows.begin()) - 1;
  if (connection < 0) return -1;
  if (row_in_connection) *row_in_connection = row - first_rows[connection];
  return connection;
}

int ConnRows::FirstRowOfConnection(int connection) const {
  if (connection < 0 || connection >= static_cast<int>(first_rows.size())) return -1;
  return first_rows[connection];
}

ConnRows BuildConnRows(CConnDoc& doc, std::string const& search_date_text) {
  ConnRows out;
  // Every connection's first row shows its date, the search date too; the
  // rows after it only a date that differs. A row without a date (the
  // summary, the empty row) ends the run.
  std::string previous_date;
  int count = doc.connection_count();
  for (int e = 0; e < count; ++e) {
    CConn const& conn = *doc.connections()[e];
    int first = static_cast<int>(out.rows.size());
    out.first_rows.push_back(first);
    if (e == doc.selected_row()) out.selected_first_row = first;
    int rows = conn.GetRowCount();
    for (int r = 0; r < rows; ++r) {
      ConnRow row;
      uint32_t flags = 0;
      for (int column = 0; column < kConnColumns; ++column) {
        std::string text = conn.GetCellText(r, column, &flags);
        if (column == kColDate) {
          if (text != previous_date) {
            // The bare date is kept before "[!] " goes in front, so that the next row compares
            // date with date. An empty text is kept too, which makes the next dated row show its
            // date again.
            previous_date = text;
            if (!text.empty() && text != search_date_text) {
              flags |= row_flags::kOtherDate;
              text = "[!] " + text;
            }
          } else {
            text.clear();
          }
        }
        bool tipped = column == kColStation || column == kColNotes || column == kColTrain;
        if (tipped && !text.empty()) conn.GetTooltipText(r, column, &row.tips[column]);
        row.cells[column] = std::move(text);
      }
      // GetCellText was given the flags to write to, so the index bits are cleared before the
      // row's own value goes in. The index is capped: connection 3 stores 3, connection 1500
      // stores 1022, so the exact connection of a row has to come from first_rows.
      flags &= ~row_flags::kConnectionIndex;
      flags |= r == 0 ? static_cast<uint32_t>(std::min(e, 1022)) : row_flags::kOtherRow;
      // Marks the last row before a connection with another kept_from. The last connection of the
      // list has no successor to compare with and gets no mark.
      if (r == rows - 1 && e + 1 < count && doc.connections()[e + 1]->kept_from != conn.kept_from)
        flags |= row_flags::kGenerationEnd;
      flags |= conn.GetRowFlags(r);
      row.data = flags;
      out.rows.push_back(std::move(row));
    }
  }
  return out;
}

bool CanExpandCollapse(CConn const& conn, int row_in_connection, bool expand) {
  int legs = static_cast<int>(conn.legs.size());
  if (legs == 0) return false;
  if (expand) {
    // Legs still hidden: several can be opened whatever they hold, a single one must have stops to
    // add.
    if (!conn.show_legs) return legs > 1 || conn.legs[0].HasIntermediateStops();
    int leg = conn.GetLegOfRow(row_in_connection, nullptr);
    if (leg < 0) return false;
    CConnTr const& shown = conn.legs[leg];
    return !shown.show_stops && shown.HasIntermediateStops();
  }
  if (!conn.show_legs) return false;
  // With several legs shown there is a step back from any row, either the stops of its leg or the
  // legs themselves.
  if (legs > 1) return true;
  return conn.legs[0].show_stops && conn.legs[0].HasIntermediateStops();
}

bool ExpandCollapse(CConn& conn, int row_in_connection, bool expand, bool whole) {
  if (conn.legs.empty()) return false;
  // The whole connection is set in one go, and the result is true even if it already looked that
  // way.
  if (whole) {
    conn.show_legs = expand;
    for (CConnTr& leg : conn.legs) leg.show_stops = expand;
    return true;
  }
  if (expand) {
    if (!conn.show_legs) {
      conn.show_legs = true;
      // With several legs the first step ends at showing them. A lone leg goes on to its stops in
      // the same step, since its row alone would add little.
      if (conn.legs.size() > 1) return true;
    }
    // A row that belongs to no leg counts as the first leg, which also keeps the index below from
    // being -1.
    int leg = std::max(conn.GetLegOfRow(row_in_connection, nullptr), 0);
    if (conn.legs[leg].show_stops || !conn.legs[leg].HasIntermediateStops()) return false;
    conn.legs[leg].show_stops = true;
    return true;
  }
  if (!conn.show_legs) return false;
  int leg = conn.GetLegOfRow(row_in_connection, nullptr);
  // Collapsing runs the steps backwards: first the stops of the row's own leg, and on the next
  // call the legs.
  if (leg >= 0 && conn.legs[leg].show_stops && conn.legs[leg].HasIntermediateStops()) {
    conn.legs[leg].show_stops = false;
    return true;
  }
  conn.show_legs = false;
  conn.CollapseLegs();
  return true;
}

bool DiffersFromState(CConnDoc const& doc, bool on) {
  for (auto const& conn : doc.connections()) {
    if (conn->show_legs != on) return true;
    if (on)
      for (CConnTr const& leg : conn->legs)
        if (leg.show_stops) return true;
  }
  return false;
}

void ShowChangesForAll(CConnDoc& doc, bool on) {
  for (auto& conn : doc.connections()) {
    conn->CollapseLegs();
    conn->show_legs = on;
  }
  doc.SetExpandList(on);
}

CSelTrainRec SelectedTrainRecord(CConnDoc const& doc, ConnRows const& rows, int selected_row) {
  CSelTrainRec record;
  if (rows.rows.empty()) {
    record.valid = 1;
    record.whole_connection = 1;
    record.connection = -1;
    return record;
  }
  int in_connection = 0;
  int e = rows.ConnectionOfRow(selected_row, &in_connection);
  if (e < 0 || e >= doc.connection_count()) return record;
  CConn const& conn = *doc.connections()[e];
  record.valid = 1;
  record.connection = e;
  if (!conn.show_legs && conn.legs.size() > 1) {
    record.whole_connection = 1;
    // Here leg tells the first row from the others and is no index: a connection of four legs
    // gives 1 on its second row. SelectedLegOf turns such a record away by whole_connection.
    record.leg = in_connection != 0 ? 1 : 0;
    return record;
  }
  CONNLEG_REC leg{};
  int train = -1, leg_row = 0;
  int index = conn.GetLegAtRow(in_connection, &leg, &train, &leg_row);
  if (index < 0) return record;
  record.leg = index;
  record.shown_train = train;
  record.row_in_leg = leg_row;
  record.SetLeg(leg);
  return record;
}

SelectedLeg SelectedLegOf(CSelTrainRec const& record) {
  SelectedLeg leg;
  if (!record.valid || record.whole_connection || record.connection < 0) return leg;
  leg.found = true;
  leg.timetable = record.timetable;
  leg.train = record.train;
  // A walk has a negative train, and then shown_train is not taken over either.
  leg.dated_train = record.train < 0 ? -1 : record.shown_train;
  leg.from = record.station;
  leg.to = record.second_station;
  // The remainder of a negative number is negative in C++, hence the second step: -30 becomes
  // 1410, which is 23:30, and 1500 becomes 60. The day is carried apart in departure_day.
  leg.departure = ((record.minute % 1440) + 1440) % 1440;
  leg.departure_day = record.departure_day;
  return leg;
}

InfoPageRequest InfoPageRequestOf(CConn const& conn, int row) {
  if (conn.legs.empty()) return {};
  if (!conn.show_legs && conn.legs.size() > 1) {
    CONNLEG_REC const& end = row == 0 ? conn.legs.front().leg : conn.legs.back().leg;
    return {end.timetable, -1, row == 0 ? end.from : end.to, 0};
  }
  int leg_row = 0;
  int index = conn.GetLegAtRow(row, nullptr, nullptr, &leg_row);
  if (index < 0) return {};
  CConnTr const& leg = conn.legs[index];
  bool compact = !conn.show_legs;
  // The compact rows are the leg's two ends; its date is the alighting
  // stop's there too.
  int day_row = compact && leg_row > 0 ? std::max(leg.alight - leg.board, 1) : leg_row;
  return {leg.leg.timetable, leg.train, leg.GetStationAtRow(leg_row, compact),
          leg.GetDayNumberAtRow(conn, day_row)};
}

bool LegCommandEnabled(SelectedLeg const& leg, LegCommand command, int kind) {
  if (!leg.found) return false;
  switch (command) {
    case LegCommand::kDepartures:
      return leg.from >= 0;
    case LegCommand::kTrain:
      return leg.train >= 0;
    case LegCommand::kStopTimetable:
      // This asks for the train of the leg's day, while kTrain is content with the one the search
      // found.
      return leg.dated_train >= 0 && kind == kKindCity;
  }
  return false;
}

SelectedObject BoardOfLeg(SelectedLeg const& leg) {
  if (!leg.found || leg.from < 0) return {};
  return {1, leg.timetable, leg.from, leg.to, 1, leg.dated_train};
}

std::string LegTrainMenuText(CConnDoc& doc, SelectedLeg const& leg) {
  int language =
      std::max(0, doc.kernel().QoGetLangIndex(leg.timetable, doc.context().language_letter));
  return EscapeMnemonics(doc.Marks().FormatTrainTitle(leg.timetable, language, leg.dated_train,
                                                      leg.from, leg.from, leg.to));
}

std::string LegDeparturesMenuText(IKernel& kernel, SelectedLeg const& leg, int kind) {
  // Names are escaped before they enter the format, so that the "&" of the format itself still
  // marks the access key.
  return FormatText(kind == kKindAir ? "&Odlety z %s do %s" : "&Odjezdy z %s do %s",
                    {EscapeMnemonics(GetDisplayStationName(kernel, leg.timetable, leg.from)),
                     EscapeMnemonics(GetDisplayStationName(kernel, leg.timetable, leg.to))});
}

std::string OnwardMenuText(IKernel& kernel, int timetable, int station) {
  return "Pozdější spoj&ení z " +
         EscapeMnemonics(GetDisplayStationName(kernel, timetable, station));
}

std::vector<ChangeStationItem> ChangeStationMenu(CConn const& conn, int leg, int leg_row) {
  // A change lies before a leg, so the first leg has none, and it belongs to the boarding row
  // alone.
  if (leg < 1 || leg_row != 0) return {};
  std::vector<CConn::ChangeChoice> const choices = conn.GetChangeChoices(leg);
  if (choices.size() < 2) return {};
  IKernel& kernel = conn.doc().kernel();
  int timetable = conn.legs[leg].leg.timetable;
  std::vector<ChangeStationItem> items;
  for (CConn::ChangeChoice const& choice : choices)
    items.push_back({EscapeMnemonics(GetDisplayStationName(kernel, timetable, choice.station)) +
                         "\t" + FormatDuration(choice.minutes, true, 0),
                     choice.current ? -1 : choice.station, choice.current});
  return items;
}

std::string ConnStatusText(CConnDoc& doc, int connection) {
  int count = doc.connection_count();
  if (connection < 0 || connection >= count) return {};
  int marked = doc.CountMarked();
  std::string text =
      marked > 0 ? FormatResString(kStatusMarkedText,
                                   {int64_t{connection + 1}, int64_t{count}, int64_t{marked}})
                 : FormatResString(kStatusText, {int64_t{connection + 1}, int64_t{count}});
  int earliest = 0, latest = 0;
  doc.kernel().QoGetConnTimeRange(doc.handle(), &earliest, &latest);
  CConn const& conn = *doc.connections()[connection];
  auto part = [&](int value, bool latest_end) {
    // The value counts minutes from day 0 and may be negative, so ten days (14400) are added to
    // make division and remainder work on a positive number. For -30, 14370 / 1440 - 10 gives day
    // -1 and the remainder 1410, which is 23:30. This holds down to -14400.
    int offset = (value + 14400) / 1440 - 10;
    int minute = (value + 14400) % 1440;
    // A range that ends at midnight is shown as the end of the day before: 1440 gives day 1,
    // minute 0, and becomes day 0, minute 1440.
    if (latest_end && minute == 0) {
      minute = 1440;
      --offset;
    }
    std::string day = conn.FormatLegDayMonth(offset, false);
    return (day.empty() ? day : day + " ") + FormatTimeOfDay(minute);
  };
  text += FormatResString(doc.change_strategy() ? kRangeStrategyText : kRangeText,
                          {part(earliest, false), part(latest, true)});
  return text;
}

}  // namespace vemo
