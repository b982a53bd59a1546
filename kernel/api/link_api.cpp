// Link exports: walking links inside a timetable, links to other loaded
// timetables, the minutes of a change between two stations and the default
// minimal change times.
#include <cstdint>

#include "Qo.h"
#include "api/export_support.h"
#include "api/kernel_context.h"
#include "links/station_links.h"
#include "load/timetable_record.h"

using namespace qo;

namespace {

// The timetable and station rules (errors 3 and 4).
TimetableRecord* CheckPlace(int timetable, int station) {
  // The timetable check comes first and the && stops on its null, so CheckStation is handed a
  // record only when there is one.
  TimetableRecord* t = api::CheckTimetable(timetable);
  return t && api::CheckStation(*t, station) ? t : nullptr;
}

// Both default-time exports end here. QoGetDefaultMinTime passes byHour as false with minute 0,
// QoGetDefaultMinTimeExt passes true with the caller's minute.
int DefaultMinTime(int timetable, int station, bool byHour, int minute) {
  return api::Export<int>(0, [&] {
    TimetableRecord* t = CheckPlace(timetable, station);
    if (!t) return 0;
    // Starts at 0, so an error that leaves it unwritten still returns 0.
    int minutes = 0;
    if (int error =
            DefaultChangeMinutes(*t, static_cast<uint16_t>(station), byHour, minute, &minutes))
      SetKernelError(error);
    return minutes;
  });
}

}  // namespace

extern "C" {

QO_API int QoInternLinkExt(int timetable, int station, unsigned short const** targets,
                           signed char const** minutes, int barrier_free) {
  // Cleared outside the guarded part and before any check, so a rejected timetable or station
  // leaves null pointers instead of whatever the caller had there.
  if (targets) *targets = nullptr;
  if (minutes) *minutes = nullptr;
  return api::Export<int>(0, [&] {
    TimetableRecord* t = CheckPlace(timetable, station);
    if (!t) return 0;
    // The check above sees the full int. The cast must stay behind it, since it would turn a
    // station number such as 65536 into 0.
    const InternLinkRange links =
        InternLinks(*t, static_cast<uint16_t>(station), barrier_free != 0);
    // A station without links returns 0 with both pointers still null, the same result as a failed
    // check.
    if (links.count == 0) return 0;
    // The caller reads the stored arrays in place.
    if (targets) *targets = reinterpret_cast<const unsigned short*>(links.targets);
    if (minutes) *minutes = reinterpret_cast<const signed char*>(links.minutes);
    return static_cast<int>(links.count);
  });
}

QO_API int QoInternLink(int timetable, int station, unsigned short const** targets,
                        signed char const** minutes) {
  return QoInternLinkExt(timetable, station, targets, minutes, 0);
}

// Two different counts come back: `total` gets the timetable's own link entries, the return value
// is the size of its CrossLinks.
QO_API int QoExternLinkCount(int timetable, int* total) {
  if (total) *total = 0;
  return api::Export<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return 0;
    if (total) *total = static_cast<int>(OwnLinkEntryCount(*t));
    return static_cast<int>(t->SetWide.CrossLinks.Count());
  });
}

QO_API int QoExternLink(int timetable, int station, int const** timetables,
                        unsigned short const** stations, signed char const** minutes) {
  // The list belongs to the kernel's buffers, not to this call, so the pointers handed out outlive
  // the return. They hold until the next call fills the same list again.
  ExternLinkList& links = Kernel().Buffers.Links.ExternLink;
  if (timetables) *timetables = nullptr;
  if (stations) *stations = nullptr;
  if (minutes) *minutes = nullptr;
  return api::Export<int>(0, [&] {
    TimetableRecord* t = CheckPlace(timetable, station);
    if (!t) return 0;
    ExternLinks(*t, static_cast<uint16_t>(station), links);
    if (links.stations.empty()) return 0;
    // The three arrays run in parallel: index i in each describes one link, and the size of
    // `stations` is the count for all of them.
    if (timetables) *timetables = links.timetables.data();
    if (stations) *stations = links.stations.data();
    if (minutes) *minutes = reinterpret_cast<const signed char*>(links.minutes.data());
    return static_cast<int>(links.stations.size());
  });
}

QO_API int QoGetLinkDistExt(int timetable_a, int station_a, int timetable_b, int station_b,
                            int barrier_free) {
  return api::Export<int>(0, [&] {
    // The || stops at the first bad place, so the second one is looked at only when the first is
    // valid.
    if (!CheckPlace(timetable_a, station_a) || !CheckPlace(timetable_b, station_b)) return 0;
    return LinkMinutes(Kernel().Loaded, Kernel().RegionMode, timetable_a,
                       static_cast<uint16_t>(station_a), timetable_b,
                       static_cast<uint16_t>(station_b), barrier_free != 0);
  });
}

QO_API int QoGetLinkDist(int timetable_a, int station_a, int timetable_b, int station_b) {
  return QoGetLinkDistExt(timetable_a, station_a, timetable_b, station_b, 0);
}

QO_API int QoGetDefaultMinTime(int timetable, int station) {
  // With byHour false the 0 merely fills the minute parameter.
  return DefaultMinTime(timetable, station, false, 0);
}

QO_API int QoGetDefaultMinTimeExt(int timetable, int station, int minute) {
  return DefaultMinTime(timetable, station, true, minute);
}

}  // extern "C"
