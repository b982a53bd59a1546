/*
 * Keeps a finished search so that it can be continued or exported later. Storing turns record
 * pointers into loaded-set indices and stamps the handle with the data generation; restoring turns
 * the indices back into pointers. Lookups first go through the staleness check, so an index or
 * connection of an older generation is not used. The context's own handle is emptied when stale,
 * while a handle the caller holds is refused with an error.
 */
#include "search/search_handle.h"

#include <limits>
#include <utility>

#include "calendars/day_type_state.h"
#include "frame/error_codes.h"
#include "frame/kernel_error.h"
#include "load/loaded_set.h"
#include "load/timetable_record.h"
#include "search/search_context.h"

namespace qo {
namespace {

// The stored and the working request differ only in how their station
// sets name a timetable.
template <class Out, class In, class ConvertSet>
void CopyRequest(In const& in, Out& out, ConvertSet convert) {
  // Assigning through the base copies the terms both request types share; the station sets differ
  // in type and need `convert`.
  static_cast<SearchTerms&>(out) = in;
  out.From = convert(in.From);
  out.To = convert(in.To);
  out.ViaCount = in.ViaCount;
  // Entries from ViaCount on are left as they were in `out`, so both callers pass a freshly made
  // request.
  for (int32_t k = 0; k < in.ViaCount; ++k)
    out.Via[static_cast<size_t>(k)] = convert(in.Via[static_cast<size_t>(k)]);
  out.ChangePoints = convert(in.ChangePoints);
}

HandleRequest StoredRequest(LoadedTimetables const& loaded, SearchRequest const& r) {
  HandleRequest out;
  CopyRequest(r, out, [&](StationSet const& set) {
    HandleStationSet stored;
    stored.reserve(set.size());
    for (SearchStation const& s : set)
      stored.push_back({loaded.IndexOf(s.timetable), s.station, s.minutes});
    return stored;
  });
  return out;
}

}  // namespace

void StoreSearchInHandle(SearchContext& context, bool newSearch) {
  SearchRun& run = context.Run;
  SearchHandle& h = context.Handle;
  if (newSearch) {
    h = SearchHandle{};
    h.EarlierWindowTime = h.LaterWindowTime = run.Request.Time;
    h.WindowLength = run.WindowLength;
    h.EarlierAllowed = h.LaterAllowed = 1;
    h.Parms = ConnParmsInForce(context);
    h.Request = StoredRequest(context.Loaded, run.Request);
    h.CoordinatesGivenUp = run.CoordinatesGivenUp;
  }
  // Written for a continued search too, while the rest of the request stays as the new search
  // stored it.
  h.Request.ByDayType = run.Request.ByDayType;
  h.Request.Day = run.Request.Day;
  h.Request.DayType = run.Request.DayType;
  h.Request.WeekdayMask = run.Request.WeekdayMask;
  // One word per timetable, in the order of context.Set.
  h.Inclusion.clear();
  for (TimetableRecord* t : context.Set) h.Inclusion.push_back(DayTypesOf(*t).Filter.TypeMask);
  // IDs are given in the run itself before the copy, so run and handle agree. A connection that
  // already has one keeps it: with the next ID 7, IDs 0, 5, 0 become 7, 5, 8.
  for (Connection& connection : run.Found) {
    if (!connection.empty() && connection.front().ConnectionId == 0)
      connection.front().ConnectionId = context.NextConnectionId++;
  }
  h.Connections = run.Found;
  h.Stamp = context.NextStamp++;
  h.Generation = context.Index.DataGeneration;
}

void RestoreSearchRequest(SearchContext const& context, HandleRequest const& stored,
                          SearchRequest& r) {
  r = SearchRequest{};
  CopyRequest(stored, r, [&](HandleStationSet const& set) {
    StationSet working;
    working.reserve(set.size());
    for (HandleStation const& s : set) {
      // An index the set no longer has (never for a live handle) is left
      // out rather than followed.
      if (TimetableRecord* t = context.At(s.Timetable))
        working.push_back({t, s.Station, s.Minutes});
    }
    return working;
  });
}

bool IsStaleHandle(SearchContext const& context, SearchHandle const& handle) {
  return handle.Stamp != 0 && handle.Generation != context.Index.DataGeneration;
}

void ReleaseStaleCurrentHandle(SearchContext& context) {
  if (IsStaleHandle(context, context.Handle)) context.Handle = SearchHandle{};
}

// A stale current handle is emptied first, so null then yields an empty handle with stamp 0, not
// an error. The error is left for a stale handle passed in from outside the context.
SearchHandle* LiveHandle(SearchContext& context, void* handle) {
  ReleaseStaleCurrentHandle(context);
  SearchHandle* h = handle ? static_cast<SearchHandle*>(handle) : &context.Handle;
  if (IsStaleHandle(context, *h)) {
    SetKernelError(ErrConnListReleased);
    return nullptr;
  }
  return h;
}

// The pointer leads into the handle's own list and lasts only until that list is replaced or the
// handle emptied.
Connection* FindConnection(SearchContext& context, void* handle, int connection) {
  SearchHandle* h = LiveHandle(context, handle);
  if (!h) return nullptr;
  const int index = FindConnectionIndex(*h, connection);
  return index < 0 ? nullptr : &h->Connections[static_cast<size_t>(index)];
}

// With stored IDs 7, 5, 8, both 1 and -5 give index 1, while 3 is out of range and -6 is unknown.
int FindConnectionIndex(SearchHandle const& handle, int connection) {
  const int count = static_cast<int>(handle.Connections.size());
  if (connection >= 0) {
    if (connection < count) return connection;
    SetKernelError(ErrIndexOutOfRange);
    return -1;
  }
  // An id is positive, so the one negative number without a positive
  // counterpart finds none (and is never negated).
  if (connection == std::numeric_limits<int>::min()) {
    SetKernelError(ErrConnectionId);
    return -1;
  }
  for (int i = 0; i < count; ++i) {
    Connection const& c = handle.Connections[static_cast<size_t>(i)];
    if (!c.empty() && c.front().ConnectionId == -connection) return i;
  }
  SetKernelError(ErrConnectionId);
  return -1;
}

}  // namespace qo
