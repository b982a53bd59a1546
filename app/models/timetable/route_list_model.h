#pragma once
// What the route list shows of the train selected in its pane's source
// list: one row per stop with the station and its marks, the train's notes
// at the stop, arrival, departure and distance, and "(" when the train
// does not run every day. The selected stop and a second station the
// source names are marked bold; the list then places the selected stop so
// that the stops still to come (departures) or those before it (arrivals)
// are in view.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "Qo.h"
#include "shell/frame_menus.h"
#include "base/kernel.h"
#include "base/mark_texts.h"
#include "base/sel_train.h"

namespace vemo {

// Row data of the route list.
inline constexpr uint32_t kRouteMarked = 0x1;          // drawn bold
inline constexpr uint32_t kRouteSymbols = 0x10000000;  // cell 0 or 1 holds a symbol run
inline constexpr int kRouteColumns = 6;

// The column titles by the kind of timetable; 0 for another kind.
int RouteColumnSpecId(int kind);

struct RouteRow {
  std::array<std::string, kRouteColumns> cells;
  // The tooltips of columns 0 and 1: the station's marks and the train's
  // notes at the stop, explained. Made with the row, so that showing a tip
  // never asks the kernel.
  std::array<std::string, 2> tips;
  uint32_t data = 0;
};

struct RouteRows {
  std::vector<ROUTE2_REC> route;  // one per row
  std::vector<RouteRow> rows;
  int marked_row = -1;  // the selected stop; -1 when no stop is it
  int km_decimals = 0;
};

// The rows for a record (timetable word 7, train word 8). `columns` is the
// number of columns the list has.
RouteRows BuildRouteRows(IKernel& kernel, MarkTexts& texts, char language,
                         CSelTrainRec const& record, int columns = kRouteColumns);

// How many rows below the top the selected stop goes.
int MarkedRowPosition(CSelTrainRec const& record, int page_rows);

// The context menu of a stop for a timetable of that kind, the station's
// name in the board items.
std::vector<MenuItem> RouteContextMenu(int kind, std::string const& station_name);

}  // namespace vemo
