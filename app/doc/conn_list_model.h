#pragma once
// The result list of the connection window apart from the widget: the rows
// of every found connection with their texts and item data, the date shown
// once per run of rows, where a connection's rows start, expanding and
// collapsing, the selected-train record the followers fetch, and the
// status text of the selection. Built on the GUI thread from the search
// state; the widget only draws what it was given.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "conn.h"
#include "shell/selection.h"
#include "base/sel_train.h"

namespace vemo {

class CConnDoc;

inline constexpr int kConnColumns = 8;

struct ConnRow {
  std::array<std::string, kConnColumns> cells;
  // The tooltips of the station, notes and train cells, made with the
  // rows: a tooltip never calls the kernel.
  std::array<std::string, kConnColumns> tips;
  uint32_t data = 0;
};

struct ConnRows {
  std::vector<ConnRow> rows;
  // Per connection, its first row.
  std::vector<int> first_rows;
  // The first row of the search state's selected connection (-1 none).
  int selected_first_row = -1;

  // The connection a row belongs to, with the row within it; -1 for none.
  int ConnectionOfRow(int row, int* row_in_connection = nullptr) const;
  int FirstRowOfConnection(int connection) const;
};

// Every connection's rows. `search_date_text` is the date of the search
// (as FormatDayMonth gives it): a row of another date shows "[!] " and its
// date, flagged.
ConnRows BuildConnRows(CConnDoc& doc, std::string const& search_date_text);

// Expanding (legs, then a leg's stops) and collapsing, on the row within
// the connection.
bool CanExpandCollapse(CConn const& conn, int row_in_connection, bool expand);
// What it did: false when there was nothing to do (a beep).
bool ExpandCollapse(CConn& conn, int row_in_connection, bool expand, bool whole);
// Whether any connection differs from showing (or hiding) its changes;
// with `on`, also a leg that shows all its stops.
bool DiffersFromState(CConnDoc const& doc, bool on);
// Every connection collapsed to its legs' rows, showing or hiding changes.
void ShowChangesForAll(CConnDoc& doc, bool on);

// The record for the followers of the list: valid 1 with connection -1 for
// an empty list, valid 0 without a selection.
CSelTrainRec SelectedTrainRecord(CConnDoc const& doc, ConnRows const& rows, int selected_row);

// What the departures, stop-timetable and trains commands take from the
// selected leg (the followers' record): its timetable, the train the search
// found and the one that runs on the leg's day, where it is boarded and
// left, and the minute it leaves. Not found without a leg: no selection,
// the empty list, or a connection of several legs shown whole.
struct SelectedLeg {
  bool found = false;
  int timetable = -1;
  int train = -1;  // -1 for a walk
  int dated_train = -1;
  int from = -1, to = -1;
  int departure = 0;      // minute of day at the boarding stop
  int departure_day = 0;  // days after the search day
};
SelectedLeg SelectedLegOf(CSelTrainRec const& record);

enum class LegCommand { kDepartures, kStopTimetable, kTrain };
// The departures of any leg's station, a walk's too; the train and its
// stop timetable need a train, the stop timetable one of a city
// timetable (`kind` of the leg's timetable).
bool LegCommandEnabled(SelectedLeg const& leg, LegCommand command, int kind);

// The board the departures command shows: from the boarding station
// towards the alighting one, departures, the leg's train selected.
SelectedObject BoardOfLeg(SelectedLeg const& leg);

// Texts of the result list's context menu that name timetable places: the
// selected leg's train, its departures from the boarding towards the
// alighting station (`kind` of the leg's timetable), and the later
// connections from a station where a leg boards. A "&" of a name shows as
// itself.
std::string LegTrainMenuText(CConnDoc& doc, SelectedLeg const& leg);
std::string LegDeparturesMenuText(IKernel& kernel, SelectedLeg const& leg, int kind);
std::string OnwardMenuText(IKernel& kernel, int timetable, int station);

// The "Přest&up" submenu of a leg's boarding row after the first leg: one
// item per stop where the change from the leg before could be made (the
// station's name, a tab and the change's minutes), the stop where the leg
// boards now checked. None on the leg's other rows and where fewer than two
// stops are offered. Item k is command 40400 + k; its station is the one
// the change moves to, -1 for the checked one.
struct ChangeStationItem {
  std::string text;
  int station = -1;
  bool checked = false;
};
std::vector<ChangeStationItem> ChangeStationMenu(CConn const& conn, int leg, int leg_row);

// What the web-page items of the context menu (train formation, station
// page, town page) act on at a row of a connection. A connection of several
// legs shown whole gives its first leg's boarding station on its first row
// and its last leg's alighting station on the others, with no train and no
// day; a leg gives its timetable, the train that runs that day, the row's
// station and its date. Timetable -1 for a row of no leg.
struct InfoPageRequest {
  int timetable = -1, train = -1, station = -1, date = 0;
  bool operator==(InfoPageRequest const&) const = default;
};
InfoPageRequest InfoPageRequestOf(CConn const& conn, int row);

// "Spojení 2 z 5: od 7:25 hod do 9:25 hod"; empty without a selection.
std::string ConnStatusText(CConnDoc& doc, int connection);

}  // namespace vemo
