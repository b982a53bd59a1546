// Search handles: taking the current one out and giving it back, reading,
// copying and deleting the connections a handle holds.
#include <cstdint>

#include "Qo.h"
#include "api/search_instance.h"
#include "api/export_support.h"
#include "api/handle_check.h"
#include "dates/day_number.h"
#include "search/next_connections.h"
#include "search/search_control.h"
#include "search/search_handle.h"
#include "search/search_request.h"

using namespace qo;

extern "C" {

// Ownership passes to the caller: the current handle's contents move into a heap object, and
// HandOut records its address so that QoSetConnHandle can take it back later. Any failure inside
// Export yields null.
QO_API void* QoGetConnHandle(void) {
  return api::Export<void*>(nullptr, [] {
    ReleaseStaleCurrentHandle(TheSearch());
    SearchHandle& current = TheSearch().Handle;
    auto* taken = new SearchHandle(std::move(current));
    // A move need not clear plain members such as Stamp, so the current handle is replaced by a
    // fresh one and starts without connections.
    current = SearchHandle{};
    api::HandOut(taken);
    return static_cast<void*>(taken);
  });
}

// The counterpart of QoGetConnHandle: it consumes the handle, moving its contents into the current
// one and deleting the shell.
QO_API void QoSetConnHandle(void** handle) {
  api::Export<int>(0, [&] {
    if (!handle || !*handle) return 0;
    // The caller's variable is cleared before TakeBack decides, so it ends up null even for a
    // pointer that is refused. A refused pointer is not deleted.
    auto* given = static_cast<SearchHandle*>(*handle);
    *handle = nullptr;
    if (!api::TakeBack(given)) return 0;
    // A stale handle leaves the current one as it was and reports an error, but it is still
    // deleted below, because the caller no longer has a pointer to it.
    if (IsStaleHandle(TheSearch(), *given)) {
      SetKernelError(ErrConnListReleased);
    } else {
      TheSearch().Handle = std::move(*given);
    }
    delete given;
    return 0;
  });
}

// Unlike QoSetConnHandle this copies, so the handle stays with the caller and can be set again.
QO_API void QoSetConnHandle0(void* handle) {
  api::Export<int>(0, [&] {
    if (!handle || !api::KnownHandle(handle)) return 0;
    auto const* given = static_cast<SearchHandle const*>(handle);
    if (IsStaleHandle(TheSearch(), *given)) {
      SetKernelError(ErrConnListReleased);
      return 0;
    }
    // Passing the current handle itself is valid and needs no copy.
    if (given != &TheSearch().Handle) TheSearch().Handle = *given;
    return 0;
  });
}

QO_API unsigned char* QoGetConnection(void* handle, int connection) {
  return api::GuardedExport<unsigned char*>(nullptr, [&]() -> unsigned char* {
    SearchHandle* h = api::CheckedLiveHandle(handle);
    if (!h) return nullptr;
    const int index = FindConnectionIndex(*h, connection);
    if (index < 0) return nullptr;
    ConnectionList& working = TheSearch().Run.Found;
    // The working list is replaced by this single connection, so whatever the last search left in
    // Run.Found is gone afterwards. The day arguments come from the handle's own request, not from
    // the last run.
    working = {h->Connections[static_cast<size_t>(index)]};
    return BuildConnectionResult(TheSearch().Loaded, TheSearch().Result, working,
                                 h->Request.ByDayType, h->Request.Day);
  });
}

// Adds one connection of the source to dest, or to a new handle when dest is null or new_handle is
// set. The return value is the handle that holds the connection, which need not be dest.
QO_API void* QoCopyConnection(void* dest, void* source, int connection, int new_handle) {
  return api::GuardedExport<void*>(nullptr, [&]() -> void* {
    SearchHandle* from = api::CheckedLiveHandle(source);
    if (!from) return nullptr;
    const int index = FindConnectionIndex(*from, connection);
    if (index < 0) return nullptr;
    // Taken by value, because dest may be the source and the push_back below could move its
    // elements.
    Connection copy = from->Connections[static_cast<size_t>(index)];
    if (!api::KnownHandle(dest)) return nullptr;
    auto* to = static_cast<SearchHandle*>(dest);
    if (to) {
      // A connection already present, judged by the id on its first leg, is not added twice. This
      // check comes first, so dest is returned even when new_handle is set.
      for (Connection const& c : to->Connections)
        if (!c.empty() && c.front().ConnectionId == copy.front().ConnectionId) return to;
    }
    if (!to || new_handle) {
      auto* made = new SearchHandle;
      if (to) {
        made->Connections = to->Connections;
        made->Stamp = to->Stamp;
        made->Generation = to->Generation;
      }
      to = made;
      api::HandOut(made);
    }
    // Days of a search by date become day numbers: the copy may sit with
    // connections of other days.
    if (!from->Request.ByDayType) {
      // With a request day of 1000, a leg leaving on day 0 and arriving on day 1 becomes 1000 and
      // 1001.
      for (ConnectionLeg& leg : copy) {
        leg.DepartureDay += static_cast<int32_t>(from->Request.Day);
        leg.ArrivalDay += static_cast<int32_t>(from->Request.Day);
      }
    }
    // The copy is as old as its source: a reload makes both stale. A
    // handle that already holds connections stays as old as they are.
    if (to->Stamp == 0) {
      // A Stamp of 0 means that the handle has not yet taken its age from any connections.
      to->Stamp = from->Stamp;
      to->Generation = from->Generation;
    }
    to->Connections.push_back(std::move(copy));
    return to;
  });
}

QO_API int QoGetConnCount(void* handle) {
  return api::GuardedExport<int>(0, [&] {
    SearchHandle* h = api::CheckedLiveHandle(handle);
    return h ? static_cast<int>(h->Connections.size()) : 0;
  });
}

QO_API void QoDeleteConnection(void* handle, int connection) {
  api::GuardedExport<int>(0, [&] {
    SearchHandle* h = api::CheckedLiveHandle(handle);
    if (!h) return 0;
    const int index = FindConnectionIndex(*h, connection);
    // Erasing shifts the later connections down by one, so an index found before this is no longer
    // valid. An unknown connection changes nothing.
    if (index >= 0) h->Connections.erase(h->Connections.begin() + index);
    return 0;
  });
}

// The window length is added on one side only. With window times 480 and 540 and a length of 60, a
// search by departure gives 480 to 600, one by arrival 420 to 540.
QO_API void QoGetConnTimeRange(void* handle, int* earliest, int* latest) {
  if (earliest) *earliest = 0;
  if (latest) *latest = 0;
  api::GuardedExport<int>(0, [&] {
    SearchHandle* h = api::CheckedLiveHandle(handle);
    if (!h) return 0;
    const bool byDeparture = h->Request.ByDeparture;
    if (earliest) *earliest = h->EarlierWindowTime - (byDeparture ? 0 : h->WindowLength);
    if (latest) *latest = h->LaterWindowTime + (byDeparture ? h->WindowLength : 0);
    return 0;
  });
}

QO_API void QoGetConnDate(void* handle, int* first, int* second, int* third) {
  if (first) *first = 0;
  if (second) *second = 0;
  if (third) *third = 0;
  api::GuardedExport<int>(0, [&] {
    SearchHandle* h = api::CheckedLiveHandle(handle);
    if (!h) return 0;
    HandleRequest const& r = h->Request;
    int day = 0, month = 0, year = 0;
    // A search by day type has no date: the first two outputs carry the day type and weekday mask,
    // and the third stays 0.
    if (r.ByDayType) {
      day = r.DayType;
      month = r.WeekdayMask;
    } else {
      DayToDmy(r.Day, &day, &month, &year);
    }
    if (first) *first = day;
    if (second) *second = month;
    if (third) *third = year;
    return 0;
  });
}

QO_API int QoNextConnection(int earlier, int* first, int* count, unsigned char** buffer) {
  if (count) *count = 0;
  if (buffer) *buffer = nullptr;
  // Held until the function returns, so that building the result is covered as well as the search.
  // If it cannot be had, the call fails at once with zeroed outputs.
  ExclusiveSearch exclusive(TheSearch().Control);
  if (!exclusive.held()) {
    SetKernelError(ErrSearchInterrupted);
    return 0;
  }
  return api::GuardedExport<int>(0, [&] {
    int found = 0;
    if (int error = SearchNextConnections(TheSearch(), earlier != 0, first, &found)) {
      SetKernelError(error);
      return 0;
    }
    if (count) *count = found;
    if (buffer) {
      SearchRun const& run = TheSearch().Run;
      *buffer = BuildConnectionResult(TheSearch().Loaded, TheSearch().Result, run.Found,
                                      run.Request.ByDayType, run.Request.Day);
    }
    return found;
  });
}

}  // extern "C"
