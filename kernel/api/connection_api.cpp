// The connection search entries.
#include "Qo.h"
#include "api/export_support.h"
#include "api/search_instance.h"
#include "search/search_control.h"
#include "search/search_request.h"
#include "search/search_run.h"

using namespace qo;

// Runs connection searches for C callers and lays out the found connections in one buffer.
// QoConnection and QoConnectionExt fill in absent arguments and end up in QoConnectionExt2;
// QoConnectionIT searches by ready keys instead. The two that do the work clear the outputs, take
// hold of the search, run it and close with Finish, which stores an error or builds the result.
// The request, the found connections and the result buffer stay in TheSearch() between these
// steps, so the hold must last until Finish is done.
static_assert(sizeof(CONNHEAD_REC) == 20);
static_assert(sizeof(CONNLEG_REC) == 36);

namespace {

// The common end of a search. An error is stored and gives 0, leaving `count` and `buffer` as the
// entry cleared them. Otherwise the count is set and, with at least one connection, the buffer is
// built. `found` is returned even if both pointers are null.
int Finish(int error, int found, int* count, unsigned char** buffer) {
  if (error) {
    SetKernelError(error);
    return 0;
  }
  if (count) *count = found;
  // Nothing found without an error (fewer than two keys) lays out nothing:
  // the run may still hold the last search's connections.
  if (buffer && found > 0) {
    // The day and its kind are taken from the request kept by the run, not from the export's
    // arguments, so the layout matches the search that produced run.Found.
    SearchContext& search = TheSearch();
    SearchRun const& run = search.Run;
    *buffer = BuildConnectionResult(search.Loaded, search.Result, run.Found, run.Request.ByDayType,
                                    run.Request.Day);
  }
  return found;
}

}  // namespace

extern "C" {

// Each group of arrays is read in parallel: item i, list i, timetable i and, for the two ends,
// minute i describe one place. The via and change places have no minutes.
QO_API int QoConnectionExt2(const int* from_items, const int* from_lists,
                            const int* from_timetables, const int* from_minutes, int from_count,
                            const int* to_items, const int* to_lists, const int* to_timetables,
                            const int* to_minutes, int to_count, const int* via_items,
                            const int* via_lists, const int* via_timetables, int via_count,
                            const int* change_items, const int* change_lists,
                            const int* change_timetables, int change_count, int time, int day,
                            int month, int year, int changes_allowed, int by_departure,
                            const int* masks, int* count, unsigned char** buffer) {
  // Cleared before the hold is tried, so a call refused because a search is under way also returns
  // 0 and null instead of stale values.
  if (count) *count = 0;
  if (buffer) *buffer = nullptr;
  // Lives to the end of the function and so covers Finish too. Released earlier, the next search
  // could replace run.Found while the buffer is being built from it.
  ExclusiveSearch exclusive(TheSearch().Control);
  if (!exclusive.held()) return Finish(ErrSearchInterrupted, 0, count, buffer);
  return api::GuardedExport<int>(0, [&] {
    ConnectionQuery q;
    q.From = {from_items, from_lists, from_timetables, from_minutes, from_count};
    q.To = {to_items, to_lists, to_timetables, to_minutes, to_count};
    // A null item array sets the count to 0 here; the other two arrays are tested below. The
    // minutes are null, as a via place has none.
    q.Via = {via_items, via_lists, via_timetables, nullptr, via_items ? via_count : 0};
    q.ChangePoints = {change_items, change_lists, change_timetables, nullptr,
                      change_items ? change_count : 0};
    // One missing array empties the whole end, because an entry cannot be read without all three
    // numbers. With from_count 3 and from_lists null the search sees 0 places. The minutes are
    // left out of the test, since QoConnection passes null for them.
    if (!from_items || !from_lists || !from_timetables) q.From.count = 0;
    if (!to_items || !to_lists || !to_timetables) q.To.count = 0;
    if (!via_lists || !via_timetables) q.Via.count = 0;
    if (!change_lists || !change_timetables) q.ChangePoints.count = 0;
    q.Time = time;
    q.Day = day;
    q.Month = month;
    q.Year = year;
    q.ChangesAllowed = changes_allowed != 0;
    q.ByDeparture = by_departure != 0;
    q.TypeMasks = masks;
    int found = 0;
    // `found` is 0 beforehand, so an error that returns early hands a defined number to Finish.
    int error = SearchConnections(TheSearch(), q, &found);
    return Finish(error, found, count, buffer);
  });
}

// Adds an empty set of change places, three nulls and a count of 0. The hold on the search is
// taken once, in QoConnectionExt2, and not here.
QO_API int QoConnectionExt(const int* from_items, const int* from_lists, const int* from_timetables,
                           const int* from_minutes, int from_count, const int* to_items,
                           const int* to_lists, const int* to_timetables, const int* to_minutes,
                           int to_count, const int* via_items, const int* via_lists,
                           const int* via_timetables, int via_count, int time, int day, int month,
                           int year, int changes_allowed, int by_departure, const int* masks,
                           int* count, unsigned char** buffer) {
  return QoConnectionExt2(from_items, from_lists, from_timetables, from_minutes, from_count,
                          to_items, to_lists, to_timetables, to_minutes, to_count, via_items,
                          via_lists, via_timetables, via_count, nullptr, nullptr, nullptr, 0, time,
                          day, month, year, changes_allowed, by_departure, masks, count, buffer);
}

// Adds null for both minute arrays, then follows the same path as QoConnectionExt.
QO_API int QoConnection(const int* from_items, const int* from_lists, const int* from_timetables,
                        int from_count, const int* to_items, const int* to_lists,
                        const int* to_timetables, int to_count, const int* via_items,
                        const int* via_lists, const int* via_timetables, int via_count, int time,
                        int day, int month, int year, int changes_allowed, int by_departure,
                        const int* masks, int* count, unsigned char** buffer) {
  return QoConnectionExt(from_items, from_lists, from_timetables, nullptr, from_count, to_items,
                         to_lists, to_timetables, nullptr, to_count, via_items, via_lists,
                         via_timetables, via_count, time, day, month, year, changes_allowed,
                         by_departure, masks, count, buffer);
}

// Takes the places as one array of `key_count` keys in place of parallel arrays. The clearing, the
// hold and Finish must stay in the same order as in QoConnectionExt2.
QO_API int QoConnectionIT(const int* keys, int key_count, int time, int day, int month, int year,
                          int changes_allowed, int by_departure, const int* selection, int* count,
                          unsigned char** buffer) {
  if (count) *count = 0;
  if (buffer) *buffer = nullptr;
  ExclusiveSearch exclusive(TheSearch().Control);
  if (!exclusive.held()) return Finish(ErrSearchInterrupted, 0, count, buffer);
  return api::GuardedExport<int>(0, [&] {
    int found = 0;
    // The keys go to the search as they are, with no null test here, unlike the arrays of the
    // other working entry.
    int error = SearchConnectionsByKeys(TheSearch(), keys, key_count, time, day, month, year,
                                        changes_allowed != 0, by_departure != 0, selection, &found);
    return Finish(error, found, count, buffer);
  });
}

}  // extern "C"
