/*
 * Carries the search kept in the context's handle one step further, towards later or earlier
 * times. The handle's request, settings and selection are first put back into the context; then
 * one window after another is shifted and run until one yields a connection the handle lacks.
 * Found connections are merged with copies of the handle's list in the run, and only a successful
 * merge is stored back. The window times and the permission to go on in either direction live in
 * the handle, so they carry over from call to call.
 */
#include "search/next_connections.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "calendars/day_type_calendars.h"
#include "calendars/day_type_state.h"
#include "frame/error_codes.h"
#include "load/loaded_set.h"
#include "load/timetable_record.h"
#include "search/connection_cleanup.h"
#include "search/connection_order.h"
#include "search/floor_math.h"
#include "search/search_context.h"
#include "search/search_control.h"
#include "search/search_marks.h"
#include "search/search_request.h"

namespace qo {
namespace {

// The furthest a continued search may move from its search day.
constexpr int32_t kMaxDayShift = 2;

// The handle's settings, selection and day become the context's again.
void RestoreSearch(SearchContext& context, SearchHandle const& h) {
  SearchRun& run = context.Run;
  RestoreSearchRequest(context, h.Request, run.Request);
  ApplyConnParms(context, h.Parms);
  // The run's copy is taken after the handle's parameters were applied; taken sooner, it would
  // miss them.
  run.Settings = context.Settings;
  std::vector<int> masks(h.Inclusion.begin(), h.Inclusion.end());
  // The masks are passed on only with exactly one per loaded timetable: two stored masks against
  // three loaded timetables give null instead.
  ApplyTimetableSelection(
      context, masks.size() == static_cast<size_t>(context.Count()) ? masks.data() : nullptr);
  if (h.Request.ByDayType)
    PrepareDayTypeCalendarsForAll(context.Set, h.Request.DayType, h.Request.WeekdayMask);
  else
    SetSearchDay(context, h.Request.Day);
  // Shared From and To stations may be dropped again; the places were
  // accepted when the search was new.
  CheckPlacesOverlap(run.Request);
  PrepareSearchMarks(context, !h.Request.ByDeparture);
  run.CoordinatesGivenUp = h.CoordinatesGivenUp;
  // A pointer to the handle's own list, not a copy: that list must stay in place while the windows
  // run.
  run.Earlier = &h.Connections;
  run.WindowLength = h.WindowLength;
}

}  // namespace

// The handle's list is only read and copied here, so a merge that brings nothing new leaves it
// whole for the next window. What counts as new is decided after the cleaning, since a new
// connection may be dropped there.
bool MergeNextConnections(LoadedTimetables const& loaded, SearchRun& run,
                          SearchHandle const& handle, bool earlier, int* first) {
  SearchSettings const& settings = run.Settings;
  ConnectionList& list = run.Found;
  // A new connection the handle already holds stays the old one, with its
  // ID: a caller may hold that ID, and it is nothing new.
  std::erase_if(list, [&](Connection const& c) {
    return std::any_of(handle.Connections.begin(), handle.Connections.end(),
                       [&](Connection const& old) { return ConnectionsEqual(loaded, c, old); });
  });
  // Sorting and cleaning move the connections about, so the mark on the legs, not the position,
  // tells new (1) from old (0) afterwards.
  for (Connection& c : list)
    for (ConnectionLeg& leg : c) leg.KeptMark = 1;
  for (Connection const& old : handle.Connections) {
    list.push_back(old);
    for (ConnectionLeg& leg : list.back()) leg.KeptMark = 0;
  }
  const bool byDeparture = handle.Request.ByDeparture;
  byDeparture ? SortConnectionsByDeparture(loaded, list) : SortConnectionsByArrival(loaded, list);
  RemoveDuplicateConnections(loaded, list);
  if (handle.Request.ChangesAllowed) {
    RemoveDetourConnections(loaded, settings, list, nullptr, byDeparture,
                            handle.Request.ViaCount > 0,
                            byDeparture ? kAnyWindowBy : kAnyWindowFrom,
                            byDeparture ? &run.Request.From : &run.Request.To);
    RemoveDominatedConnections(loaded, settings, list);
  }
  int found = -1;
  for (size_t i = 0; i < list.size(); ++i) {
    if (list[i].empty() || !list[i].front().KeptMark) continue;
    // Towards later times the first hit stays, towards earlier ones each further hit replaces it.
    // With new connections at 0 and 1 before old ones at 2 and 3, an earlier search yields 1.
    if (found < 0 || earlier) found = static_cast<int>(i);
  }
  for (Connection& c : list)
    for (ConnectionLeg& leg : c) leg.KeptMark = 0;
  if (first) *first = found < 0 ? 0 : found;
  return found >= 0;
}

// Both outputs are zeroed before the first error return, so a failed call leaves them 0. A
// direction that ran out of days, windows or time is closed through its allowed flag, and later
// calls for it end at once; a stopped search leaves it open.
int SearchNextConnections(SearchContext& context, bool earlier, int* first, int* count) {
  SearchScratchHold hold(context);
  context.Control.Begin();
  if (first) *first = 0;
  if (count) *count = 0;
  SearchRun& run = context.Run;
  run.Found.clear();
  ReleaseStaleCurrentHandle(context);
  SearchHandle& h = context.Handle;
  if (h.Request.From.empty() || h.Request.To.empty()) return ErrConnListEmpty;
  int32_t& allowed = earlier ? h.EarlierAllowed : h.LaterAllowed;
  if (!allowed) return ErrNoNextConnection;

  RestoreSearch(context, h);
  ConnParms const& p = run.Settings.Parms;
  const bool changes = h.Request.ChangesAllowed;
  const int retries = WindowRetries(p, changes);
  const int32_t earlierOnEntry = h.EarlierWindowTime;
  const int32_t laterOnEntry = h.LaterWindowTime;
  // A reference into the handle: each shift below is recorded there at once, which is why the
  // values on entry are kept for a stopped search.
  int32_t& windowTime = earlier ? h.EarlierWindowTime : h.LaterWindowTime;
  for (TimetableRecord* t : context.Set)
    DayTypesOf(*t).BaseDayOffset = DayTypesOf(*t).Filter.DayOffset;

  int round = 0;
  for (;;) {
    for (;;) {
      run.WindowTime = windowTime;
      earlier ? ShiftWindowEarlier(context) : ShiftWindowLater(context);
      windowTime = run.WindowTime;
      // Two days either way are allowed: minute 4319 is still day 2 and 4320 is day 3, while -2880
      // is day -2 and -2881 is day -3.
      if (std::abs(DayOfSearchTime(run.WindowTime)) > kMaxDayShift) {
        allowed = 0;
        ResetDayOffsets(context);
        return ErrDateShiftTooBig;
      }
      EngineCall call;
      call.ComputeBounds = round == 0 || p.AutoStrategy != 0;
      call.ChangesAllowed = changes;
      call.ContinueLater = !earlier;
      call.ContinueEarlier = earlier;
      call.EmptyBefore = round > 0;
      const int found = RunWindow(context, call, h.Request.ByDeparture, round >= retries);
      if (context.Control.StopRequested() || found > 0) break;
      // The count runs on across the outer loop. With retries at 3, four empty windows in a row
      // from the start end the search.
      ++round;
      if (round > retries || context.Control.IsTimeUp()) break;
    }
    if (run.Found.empty()) {
      ResetDayOffsets(context);
      if (context.Control.StopRequested()) {
        // Putting both window times back lets a repeated call run the same windows again instead
        // of skipping the ones cut short.
        h.EarlierWindowTime = earlierOnEntry;
        h.LaterWindowTime = laterOnEntry;
        return ErrSearchInterrupted;
      }
      allowed = 0;
      return ErrConnectionNotFound;
    }
    RebaseConnectionDays(context);
    if (MergeNextConnections(context.Loaded, run, h, earlier, first)) break;
    // Only known connections: on to the next window. The stop and the time
    // limit end this path too, not only the day limit.
    run.Found.clear();
    ++round;
    if (context.Control.StopRequested()) {
      h.EarlierWindowTime = earlierOnEntry;
      h.LaterWindowTime = laterOnEntry;
      return ErrSearchInterrupted;
    }
    if (context.Control.IsTimeUp()) {
      allowed = 0;
      return ErrConnectionNotFound;
    }
  }
  StoreSearchInHandle(context, false);
  if (count) *count = static_cast<int>(run.Found.size());
  return 0;
}

}  // namespace qo
