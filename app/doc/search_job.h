#pragma once
// One connection search as values: the job a window takes from its search
// state (CConnDoc::TakeSearchJob) and hands to the search worker, and the
// outcome the worker brings back for the state to take
// (CConnDoc::TakeSearchOutcome). The worker reads nothing else of the
// window's state and writes none of it.
#include <cstdint>
#include <string>
#include <vector>

#include "base/kernel.h"

namespace vemo {

class CConn;
class ObjectStationMemory;

enum class SearchMode { kNew = 0, kLater = 1, kEarlier = 2, kStrategy = 3 };

struct SearchJob {
  SearchMode mode = SearchMode::kNew;
  // The window's part. The texts of the From and To inputs: the titles of
  // what is found.
  std::string from_text, to_text;
  // A strategy search keeps the selection on the connection that leaves
  // at this minute (-1: none selected).
  int reference_minute = -1;

  // The search state's part.
  // The state's search handle, which the state gave up for the search
  // (null: none): the worker hands it back to the kernel first.
  void* handle = nullptr;
  // The state's parameter record (null: the kernel's as they are). Made
  // and freed by the kernel, so it is not copied: the state keeps it as it
  // is while its search runs, every window being disabled.
  const CONNPARMS_REC* parameters = nullptr;
  // Per timetable: taking part (empty: all), its type mask (none: the
  // default), whether its fixed codes filter and which codes.
  std::vector<int> enable_mask;
  std::vector<unsigned> type_masks;
  std::vector<int> fixed_codes_on;
  std::vector<uint64_t> fixed_codes;
  // The stations the user switched off in places that stand for several
  // (the application's; null: none).
  ObjectStationMemory const* object_stations = nullptr;
  // 1: the vias are change places, searched as change points.
  int via_type = 0;

  // A new search: the query. A strategy search: the last new search's
  // query, through the change points (none: back without them). Later and
  // earlier connections need none of it.
  Place from = kNoPlace, to = kNoPlace, via = kNoPlace;
  std::vector<Place> via_list;
  int time = 0;
  // Day, month and year, or in day-type mode the day type, the weekday
  // mask and 0.
  int day = 0, month = 0, year = 0;
  bool by_departure = true;
  // 0: direct connections only.
  int changes = 1;
  std::vector<int> change_timetables, change_lists, change_items;
};

// What the worker brings back.
struct SearchOutcome {
  int found = 0;
  // The kernel's error as the search call left it (11: stopped before
  // anything was found).
  int error = 0;
  // An exception escaped the kernel calls (its code, else 0).
  unsigned exception_code = 0;
  int earlier_allowed = 0, later_allowed = 0;
  // Later and earlier connections: the kernel's index of the first new one.
  int first_new = 0;
  // The kernel's handle of the search, now the caller's.
  void* handle = nullptr;
};

// The departure minute at the boarding stop of the connection's first leg
// (-1 when it has none): the reference minute of a strategy search.
int FirstDepartureMinute(CConn const& conn);

}  // namespace vemo
