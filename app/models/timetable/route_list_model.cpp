/*
 * Turns the route of one selected train into list rows with cells, tooltips and style bits, and
 * supplies the list's scroll position and context menu. BuildRouteRows collects the distances of
 * the whole route first, because the kilometre decimals and the choice to show distances depend on
 * all stops, and then makes one row per stop in route order. MarkedRowPosition tells how far below
 * the top the row found as marked_row belongs.
 */
#include "route_list_model.h"

#include "shell/command_ids.h"
#include "shell/string_table.h"
#include "shell/text_fields.h"
#include "shell/text_formats.h"
#include "shell/timetable_kinds.h"

namespace vemo {
namespace {

bool HasSymbolRun(std::string const& text) {
  return text.find('{') != std::string::npos && text.find('}') != std::string::npos;
}

}  // namespace

int RouteColumnSpecId(int kind) {
  switch (kind) {
    case kKindRail:
      return 1005;
    case kKindBus:
      return 1006;
    case kKindCity:
      return 1007;
    case kKindAir:
      return 1008;
    default:
      return 0;
  }
}

RouteRows BuildRouteRows(IKernel& kernel, MarkTexts& texts, char language,
                         CSelTrainRec const& record, int columns) {
  RouteRows result;
  int timetable = record.timetable, train = record.train;
  std::span<const ROUTE2_REC> route = kernel.QoTrainRoute(timetable, train);
  // An empty route gives no rows and leaves marked_row at -1.
  if (route.empty()) {
    kernel.QoError();
    return result;
  }
  result.route.assign(route.begin(), route.end());
  std::vector<int> metres;
  for (ROUTE2_REC const& stop : result.route) metres.push_back(stop.distance);
  result.km_decimals = GetKmDecimals(metres);
  bool distances = HasDistances(metres);
  bool every_day = kernel.QoTrainRunsAlways(timetable, train) != 0;
  kernel.QoError();

  bool selected_seen = false;
  for (ROUTE2_REC const& stop : result.route) {
    RouteRow row;
    // The station alone does not settle it, since a route may call there twice; the minute may
    // match the arrival or the departure.
    bool selected = stop.station == record.station &&
                    (stop.arrival == record.minute || stop.departure == record.minute);
    // The second station counts before the selected stop on an arrivals
    // board and after it on a departures board.
    bool second = stop.station == record.second_station &&
                  (selected_seen ? record.departures != 0 : record.departures == 0);
    if (selected || second) row.data |= kRouteMarked;
    // The smaller count keeps the index inside cells; cells past the list's columns stay empty,
    // while both tooltips are made regardless.
    for (int column = 0; column < std::min(columns, kRouteColumns); ++column) {
      std::string& cell = row.cells[column];
      switch (column) {
        case 0:
          texts.FormatStationWithMarks(timetable, stop.station, &cell, "{", "}");
          break;
        case 1:
          cell = texts.GetTrainStopNotesText(timetable, language, train, stop, "{", "}");
          break;
        case 2:
          cell = FormatTimeOfDay(stop.arrival);
          break;
        case 3:
          cell = FormatTimeOfDay(stop.departure);
          break;
        case 4:
          if (distances) cell = FormatKilometres(stop.distance, result.km_decimals);
          break;
        case 5:
          if (!every_day) cell = "(";
          break;
      }
      if (column <= 1 && HasSymbolRun(cell)) row.data |= kRouteSymbols;
    }
    row.tips[0] = texts.GetStationMarksText(timetable, language, stop.station, "", "");
    row.tips[1] = texts.GetTrainStopNotesLongText(timetable, language, train, stop, "", "");
    // A train that calls twice at the minute: the later stop is the one.
    if (selected) {
      result.marked_row = static_cast<int>(result.rows.size());
      // Set after this row's own test: on a departures board with the selected stop in row 3, a
      // second station in rows 1 and 5 is marked in row 5 alone.
      selected_seen = true;
    }
    result.rows.push_back(std::move(row));
  }
  return result;
}

int MarkedRowPosition(CSelTrainRec const& record, int page_rows) {
  // With 10 rows to a page an arrivals board gets 8, counted from 0, which leaves one row beneath
  // the stop.
  return record.departures ? 1 : page_rows - 2;
}

std::vector<MenuItem> RouteContextMenu(int kind, std::string const& station_name) {
  // An ampersand in the name would otherwise be read as a mnemonic in the two board items.
  std::string name = EscapeMnemonics(station_name);
  bool air = kind == kKindAir;
  std::vector<MenuItem> items;
  auto command = [&](int id, std::string text) {
    items.push_back({ItemType::kCommand, id, std::move(text), {}});
  };
  auto separator = [&] { items.push_back({ItemType::kSeparator, 0, {}, {}}); };
  command(cmd::kArrivalsList, FormatText(air ? "&Přílety do %s" : "&Příjezdy do %s", {name}));
  command(cmd::kDeparturesList, FormatText(air ? "&Odlety z %s" : "&Odjezdy z %s", {name}));
  if (kind == kKindCity) command(cmd::kZjrForSelection, "Zastávkový jízdní řád");
  separator();
  // These three texts go out with their %s still in place.
  command(cmd::kStationPage, "Stanice %s");
  command(cmd::kTownPage, "Obec %s");
  command(cmd::kTrainFormation, "Řazení vlaku %s");
  separator();
  command(cmd::kPrint, "&Tisk ...\tCtrl+P");
  command(cmd::kCopy, "&Kopírovat");
  separator();
  command(cmd::kFind, "&Hledat ...\tCtrl+F");
  command(cmd::kFindNext, "Hledat &další \tF3");
  separator();
  command(cmd::kOptions, "&Možnosti ...\tF9");
  return items;
}

}  // namespace vemo
