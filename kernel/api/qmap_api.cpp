// QMap exports: whether a timetable has QMap data, station coordinates by
// date, the stations and list items on a stretch of the map, the polylines
// of its arcs, and the stations nearest to a point along the paths.
#include <cstdint>
#include <vector>

#include "Qo.h"
#include "api/export_support.h"
#include "api/kernel_context.h"
#include "core/counted_array.h"
#include "dates/clock.h"
#include "map/qmap_coors.h"
#include "map/qmap_network.h"
#include "map/qmap_stations.h"
#include "virtlists/virt_lists.h"

using namespace qo;

namespace {

// The timetable's QMap data, or null with error 3 or 23.
QMapData* QMapOf(int timetable) {
  // CheckTimetable deals with a bad index, so callers that get a pointer back may dereference
  // Loaded.At(timetable) without another test.
  TimetableRecord* t = api::CheckTimetable(timetable);
  if (!t) return nullptr;
  if (!t->QMap) {
    SetKernelError(ErrNotSupported);
    return nullptr;
  }
  // The record keeps ownership; the plain pointer is good only while the timetable stays loaded.
  return t->QMap.get();
}

// The same, and the path network too.
QMapData* NetworkOf(int timetable) {
  QMapData* q = QMapOf(timetable);
  // The null test comes first, so a failure already reported by QMapOf is not overwritten. A
  // missing network gives the same error as missing QMap data.
  if (q && !HasQMapNetwork(*q)) {
    SetKernelError(ErrNotSupported);
    return nullptr;
  }
  return q;
}

// Each export below uses its own members of this struct, so the arrays returned by one are not
// disturbed by a call to another.
api::QMapBuffers& Buffers() { return Kernel().Buffers.QMap; }

// Only negative dates mean today here; 0 is passed on as it is. QoQMapCoor has its own rule and
// takes 0 as today too.
int32_t DayOrToday(int date) { return date < 0 ? static_cast<int32_t>(GetToday()) : date; }

// Hands out stations (or items) with their coordinates; the count.
int Hand(QMapPlaces const& places, const int** stations, const double** x, const double** y) {
  // An empty vector's data() need not be null, so the null for an empty result is written
  // explicitly. `places` must be one of the kernel's buffers, since the caller keeps pointers into
  // it.
  const bool any = !places.stations.empty();
  if (stations) *stations = any ? places.stations.data() : nullptr;
  if (x) *x = any ? places.x.data() : nullptr;
  if (y) *y = any ? places.y.data() : nullptr;
  return static_cast<int>(places.stations.size());
}

}  // namespace

extern "C" {

QO_API int QoQMapAvail(int timetable) {
  return api::Export(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    // Tests QMap directly and not through QMapOf, which would turn the answer "no" into an error.
    return t && t->QMap ? 1 : 0;
  });
}

QO_API int QoQMapMissingCoor(int timetable, int station) {
  return api::GuardedExport(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return 0;
    // The sign is tested before the cast, and the station before the QMap data, so a bad station
    // in a timetable without QMap data reports the station error.
    if (station < 0 || static_cast<uint32_t>(station) >= t->StationCount) {
      SetKernelError(ErrStationIndex);
      return 0;
    }
    if (!t->QMap) {
      SetKernelError(ErrNotSupported);
      return 0;
    }
    // A negative record number means that the station has no coordinates; that is the 1 of this
    // export.
    return QMapCoorRecord(*t->QMap, station, 0) < 0 ? 1 : 0;
  });
}

QO_API int QoQMapCoor(int timetable, const unsigned short* stations, int count, int date, double* x,
                      double* y) {
  return api::GuardedExport(0, [&] {
    QMapData* q = QMapOf(timetable);
    if (!q) return 0;
    // The arrays matter only when there is something to do: a count of 0 or less passes with null
    // pointers, skips the loop and returns 1.
    if (count > 0 && (!stations || !x || !y)) {
      SetKernelError(ErrParameters);
      return 0;
    }
    // Worked out once before the loop, so all stations of a call are read for the same day, even
    // around midnight.
    int32_t day = date <= 0 ? static_cast<int32_t>(GetToday()) : date;
    // The caller provides x and y with room for `count` values; no kernel buffer is involved.
    for (int i = 0; i < count; ++i) QMapCoor(*q, stations[i], day, &x[i], &y[i]);
    return 1;
  });
}

QO_API const int* QoQMapArcPolyLinesQuick(int timetable, int arc, int* count) {
  return api::GuardedExport(static_cast<const int*>(nullptr), [&]() -> const int* {
    if (count) *count = 0;
    QMapData* q = QMapOf(timetable);
    if (!q) return nullptr;
    // The arc's polylines are a stretch of one array for the whole timetable: with first 10 and n
    // 3 they are the elements 10, 11 and 12.
    int32_t first = 0, n = 0;
    if (!QMapArcPolylines(*q, arc, &first, &n)) {
      SetKernelError(ErrIndexOutOfRange);
      return nullptr;
    }
    if (count) *count = n;
    // The caller reads the references in place, through an int array that AlignedRefs can back, so
    // nothing is copied per arc.
    const int* refs = api::AlignedIntArray(q->PolylineRefs, q->AlignedRefs);
    // Tested because adding an offset to a null pointer is undefined.
    return refs ? refs + first : nullptr;
  });
}

QO_API void QoQMapPolyLineQuick(int timetable, int polyline, int* count) {
  api::GuardedExport(0, [&] {
    if (count) *count = 0;
    QMapData* q = QMapOf(timetable);
    if (!q) return 0;
    // A negative number marks an unknown polyline, which keeps it apart from a polyline with 0
    // points.
    int32_t n = QMapPolylinePoints(*q, polyline);
    if (n < 0) {
      SetKernelError(ErrIndexOutOfRange);
      return 0;
    }
    if (count) *count = n;
    // The export returns void; this value only satisfies the lambda's int.
    return 0;
  });
}

QO_API int QoQMapPolyLinesQuick(int timetable, const int* polylines, const double** x,
                                const double** y) {
  return api::GuardedExport(0, [&] {
    // Two pairs of buffers: these hold what the caller was last given, the joined pair below is
    // where the new line is built. A call that fails therefore does not spoil the earlier result.
    std::vector<double>& xs = Buffers().PolyLinesX;
    std::vector<double>& ys = Buffers().PolyLinesY;
    QMapData* q = QMapOf(timetable);
    if (!q) return 0;
    // The length is read from the array itself, so `polylines` must be one of the kernel's counted
    // arrays, such as those made by AllocArray; an ordinary C array carries no count. Null counts
    // as 0 polylines.
    int32_t count = polylines ? GetArrayCount(polylines) : 0;
    std::vector<double>& joinedX = Buffers().PolyLinesJoinedX;
    std::vector<double>& joinedY = Buffers().PolyLinesJoinedY;
    if (!QMapJoinPolylines(*q, polylines, count, joinedX, joinedY)) {
      SetKernelError(ErrIndexOutOfRange);
      return 0;
    }
    // Fewer than two points make no line: the caller's arrays stay as
    // the last call left them.
    if (joinedX.size() < 2) return 0;
    // Swapping makes the new line current without copying points and leaves the old memory for the
    // next join. Pointers from the previous call now lead into the working pair, so they must not
    // be used any more.
    xs.swap(joinedX);
    ys.swap(joinedY);
    if (x) *x = xs.data();
    if (y) *y = ys.data();
    return static_cast<int>(xs.size());
  });
}

QO_API int QoQMapVLItemCoor(int timetable, int list, int item, int date, int keep_missing,
                            const int** stations, const double** x, const double** y) {
  return api::GuardedExport(0, [&] {
    QMapPlaces& places = Buffers().VLItemCoor;
    QMapData* q = QMapOf(timetable);
    if (!q) return 0;
    // At(timetable) can be dereferenced because QMapOf has already accepted the index.
    TimetableRecord const& t = *Kernel().Loaded.At(timetable);
    // List -1 is let through without a lookup; other numbers must name an existing list.
    if (list != -1 && !ListAt(t, list)) {
      SetKernelError(ErrVirtListIndex);
      return 0;
    }
    QMapItemCoors(t, *q, list, item, DayOrToday(date), keep_missing != 0, places);
    return Hand(places, stations, x, y);
  });
}

QO_API int QoQMapStations(int timetable, double min_x, double max_x, double min_y, double max_y,
                          int date, const int** stations, const double** x, const double** y) {
  return api::GuardedExport(0, [&] {
    QMapPlaces& places = Buffers().Stations;
    QMapData* q = QMapOf(timetable);
    if (!q) return 0;
    // The rectangle is ordered min x, max x, min y, max y, as in the parameters, not corner by
    // corner.
    QMapStationsInRect(*Kernel().Loaded.At(timetable), *q, {min_x, max_x, min_y, max_y},
                       DayOrToday(date), places);
    return Hand(places, stations, x, y);
  });
}

QO_API int QoQMapVLStations(int timetable, double min_x, double max_x, double min_y, double max_y,
                            int date, int* list, const int** items, const double** x,
                            const double** y) {
  return api::GuardedExport(0, [&] {
    QMapPlaces& places = Buffers().VLStations;
    // Set before the checks, so after a failure the caller does not take 0, a possible list
    // number, for the answer.
    if (list) *list = -1;
    QMapData* q = QMapOf(timetable);
    if (!q) return 0;
    // The result is the number of the list that the items belong to; the items themselves arrive
    // in `places` and are counted by Hand.
    const int found = QMapItemsInRect(*Kernel().Loaded.At(timetable), *q,
                                      {min_x, max_x, min_y, max_y}, DayOrToday(date), places);
    if (list) *list = found;
    return Hand(places, items, x, y);
  });
}

QO_API int QoQMapMissingStation(int timetable, int start) {
  // The fallback is -1 and not 0 as elsewhere, since 0 is a valid station number.
  return api::GuardedExport(-1, [&] {
    QMapData* q = NetworkOf(timetable);
    if (!q) return -1;
    return static_cast<int>(QMapMissingStation(*Kernel().Loaded.At(timetable), *q, start));
  });
}

QO_API int QoQMapArcPointsQuick(int timetable, double x1, double y1, double x2, double y2, int arc,
                                const double** x, const double** y) {
  return api::GuardedExport(0, [&] {
    std::vector<double>& xs = Buffers().ArcPointsX;
    std::vector<double>& ys = Buffers().ArcPointsY;
    QMapData* q = QMapOf(timetable);
    if (!q) return 0;
    // The course is written straight into the buffers the caller was given before, so unlike
    // QoQMapPolyLinesQuick this export does not preserve the last result.
    if (!QMapArcCourse(*q, arc, x1, y1, x2, y2, xs, ys)) {
      SetKernelError(ErrIndexOutOfRange);
      return 0;
    }
    // An empty course gives null pointers and the result 0, without an error.
    if (x) *x = xs.empty() ? nullptr : xs.data();
    if (y) *y = ys.empty() ? nullptr : ys.data();
    return static_cast<int>(xs.size());
  });
}

QO_API int QoQMapShpNearStations(int timetable, double x, double y, int date, double reach,
                                 int max_count, const int** stations, const int** distances,
                                 int one_group, double edge_limit, double box_half) {
  return api::GuardedExport(0, [&] {
    std::vector<QMapNearStation>& near = Buffers().ShpNearStationsFound;
    std::vector<int>& stationOut = Buffers().ShpNearStations;
    std::vector<int>& distanceOut = Buffers().ShpNearStationsDistances;
    // Nulled before NetworkOf, so a timetable without a path network leaves no old pointers
    // behind.
    if (stations) *stations = nullptr;
    if (distances) *distances = nullptr;
    QMapData* q = NetworkOf(timetable);
    if (!q) return 0;
    // Kernel().Map.Network is handed in from the kernel context and shared with
    // QoQMapShpNearStationPath; the stations themselves arrive in `near`.
    QMapNearStations(*Kernel().Loaded.At(timetable), *q, {x, y, edge_limit, box_half}, date, reach,
                     max_count, one_group != 0, Kernel().Map.Network, near);
    stationOut.resize(near.size());
    distanceOut.resize(near.size());
    // Keeps the order of `near`, so stations[i] and distances[i] belong together.
    for (size_t i = 0; i < near.size(); ++i) {
      stationOut[i] = near[i].station;
      distanceOut[i] = near[i].distance;
    }
    if (stations) *stations = stationOut.data();
    if (distances) *distances = distanceOut.data();
    return static_cast<int>(near.size());
  });
}

QO_API int QoQMapShpNearStationPath(int timetable, double x, double y, int station, int date,
                                    const double** path_x, const double** path_y, int* distance,
                                    double edge_limit, double box_half) {
  return api::GuardedExport(0, [&] {
    std::vector<double>& xs = Buffers().ShpNearStationPathX;
    std::vector<double>& ys = Buffers().ShpNearStationPathY;
    // Only the distance is reset up front; path_x and path_y are written on success alone.
    if (distance) *distance = 0;
    QMapData* q = NetworkOf(timetable);
    if (!q) return 0;
    // Has to follow NetworkOf, which makes sure that At(timetable) is there to dereference.
    if (!api::CheckStation(*Kernel().Loaded.At(timetable), station)) return 0;
    int32_t length = 0;
    // Without a path the result is 0, and no error is set here; the distance stays 0.
    if (!QMapStationPath(*q, {x, y, edge_limit, box_half}, station, date, Kernel().Map.Network, xs,
                         ys, &length))
      return 0;
    if (path_x) *path_x = xs.data();
    if (path_y) *path_y = ys.data();
    if (distance) *distance = length;
    // The number of points in the path, the same for both arrays; the length travels separately in
    // `distance`.
    return static_cast<int>(xs.size());
  });
}

}  // extern "C"
