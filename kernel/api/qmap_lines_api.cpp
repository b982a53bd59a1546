// QMap exports over services: lines through a rectangle, a line's stop
// patterns, the course of a train or a found connection over the arcs,
// the cover of lines, the legend of arc lists and the pattern stops
// without an arc.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "Qo.h"
#include "api/search_instance.h"
#include "api/export_support.h"
#include "api/handle_check.h"
#include "api/kernel_context.h"
#include "core/counted_array.h"
#include "dates/clock.h"
#include "lines/qmap_lines.h"
#include "map/qmap_coors.h"
#include "map/qmap_network.h"
#include "search/search_handle.h"

using namespace qo;

namespace {

// The timetable with QMap data and stop patterns, or null with error 3
// or 23.
TimetableRecord* PatternsOf(int timetable) {
  // CheckTimetable comes first because the tests below dereference t; its null is passed straight
  // on and no second error is set here.
  TimetableRecord* t = api::CheckTimetable(timetable);
  if (!t) return nullptr;
  // Both parts are required together, so a non-null result also means that t->QMap is set. The
  // exports below rely on this and dereference t->QMap without testing it again.
  if (!t->QMap || !HasStopPatterns(*t)) {
    SetKernelError(ErrNotSupported);
    return nullptr;
  }
  return t;
}

// Zero and negative days both stand for today: 0 or -1 gives GetToday(), while 5 stays 5.
int32_t DayOrToday(int day) { return day > 0 ? day : static_cast<int32_t>(GetToday()); }

// Writes an output the caller may have left out by passing null. T is deduced from both arguments
// and must come out the same, which is why the calls cast nullptr and the sizes to the exact type
// of the output.
template <class T>
void Put(T* out, T value) {
  if (out) *out = value;
}

// An empty vector may still return a non-null data(), so the empty case is turned into null
// explicitly. The pointer leads into the vector itself and holds only until that vector is
// changed.
template <class T>
T const* DataOrNull(std::vector<T> const& v) {
  return v.empty() ? nullptr : v.data();
}

using api::CountedLists;

// The lists handed to callers live here, in the kernel context, and not on the stack of the call.
// Each export that returns lists uses its own member, so its result is replaced by the next call
// of the same export and not by a call of another one.
api::QMapLineBuffers& Buffers() { return Kernel().Buffers.QMapLines; }

}  // namespace

extern "C" {

QO_API int QoQMapLines(int timetable, double min_x, double max_x, double min_y, double max_y,
                       unsigned int mask, int day, int week, const int** trains) {
  return api::GuardedExport(0, [&] {
    std::vector<int32_t>& found = Buffers().Lines;
    // Cleared before the checks, so that an early return leaves null and not a pointer from an
    // earlier call.
    Put(trains, static_cast<const int*>(nullptr));
    TimetableRecord* t = PatternsOf(timetable);
    if (!t) return 0;
    QMapRunning running(*t, Kernel().LineOptions, day, week != 0);
    // The map date comes from running.day, not from the day argument, so that the rectangle is
    // searched on the day that QMapRunning settled on. If that is zero or less, today is used.
    QMapLinesInRect(*t, *t->QMap, {min_x, max_x, min_y, max_y}, mask, DayOrToday(running.day),
                    running, Kernel().Lines, found);
    Put(trains, DataOrNull(found));
    return static_cast<int>(found.size());
  });
}

QO_API int QoQMapTrainPatterns(int timetable, int train, int day, int week, const int** trains) {
  return api::GuardedExport(0, [&] {
    std::vector<int32_t>& found = Buffers().TrainPatterns;
    Put(trains, static_cast<const int*>(nullptr));
    TimetableRecord* t = PatternsOf(timetable);
    // The range check has to stand before the cast below: a negative train turned into uint32_t
    // would become a very large index.
    if (!t || !api::CheckTrain(*t, train)) return 0;
    QMapRunning running(*t, Kernel().LineOptions, day, week != 0);
    QMapTrainPatterns(*t, static_cast<uint32_t>(train), running, Kernel().Lines, found);
    Put(trains, DataOrNull(found));
    return static_cast<int>(found.size());
  });
}

// Returns the number of lines. The train and the six list outputs are indexed by line, so
// from_lists[l] and arc_lists[l] belong to trains[l]; x and y are indexed like stations, whose
// length is station_count.
QO_API int QoQMapLinesCover(int timetable, double min_x, double max_x, double min_y, double max_y,
                            unsigned int mask, int day, int week, const char* const* filters,
                            int filter_count, const int** stations, const double** x,
                            const double** y, int* station_count, const int** trains,
                            const int* const** from_lists, const int* const** to_lists,
                            const int* const** arc_lists, const int* const** continuation_lists,
                            const int* const** start_lists, const int* const** end_lists) {
  return api::GuardedExport(0, [&] {
    api::QMapCoverOut& out = Buffers().LinesCover;
    QMapCover& cover = out.cover;
    std::vector<double>& xs = out.xs;
    std::vector<double>& ys = out.ys;
    std::vector<int32_t>& trainOut = out.trains;
    // Only the count is reset up front. The other outputs are written after the cover has been
    // computed, so on a failed check they keep what the caller had in them.
    Put(station_count, 0);
    TimetableRecord* t = PatternsOf(timetable);
    if (!t) return 0;
    QMapRunning running(*t, Kernel().LineOptions, day, week != 0);
    QMapCoverRequest request;
    request.rect = {min_x, max_x, min_y, max_y};
    request.mask = mask;
    // Coordinates and arcs are both taken on the one date: without a day
    // that is today, so that the arcs drawn are those of the coordinates.
    request.date = DayOrToday(running.day);
    // Filters apply only with a non-null array and a positive count; otherwise the loop does not
    // run and the request says that there are none.
    request.hasFilters = filters && filter_count > 0;
    for (int f = 0; request.hasFilters && f < filter_count; ++f)
      request.filters.push_back(api::TakeText(filters[f], 39));
    // Continuations and ends are requested only if the caller has an output for them. Starts and
    // ends share one switch, so asking for either one sets it.
    request.continuations = continuation_lists != nullptr;
    request.ends = start_lists != nullptr || end_lists != nullptr;
    QMapLinesCover(*t, *t->QMap, request, running, Kernel().Lines, cover);

    const size_t lines = cover.lines.size();
    Put(stations, DataOrNull(cover.stations));
    Put(station_count, static_cast<int>(cover.stations.size()));
    // Coordinates are handed out as a pair: if either output is null, neither is written. Both
    // arrays get the length of the station list, so xs[i] and ys[i] belong to cover.stations[i].
    if (x && y) {
      xs.resize(cover.stations.size());
      ys.resize(cover.stations.size());
      for (size_t i = 0; i < cover.stations.size(); ++i)
        QMapCoor(*t->QMap, cover.stations[i], request.date, &xs[i], &ys[i]);
      *x = DataOrNull(xs);
      *y = DataOrNull(ys);
    }
    // The train numbers sit inside the line records, so they are copied into one contiguous array
    // that can be handed out.
    trainOut.resize(lines);
    for (size_t l = 0; l < lines; ++l) trainOut[l] = cover.lines[l].train;
    Put(trains, DataOrNull(trainOut));
    // Hands out one list per line, with the member pointer choosing which. An output that was not
    // asked for is skipped and its buffer left alone. The accessor's explicit reference return
    // type matters: a deduced type would copy each vector.
    auto hand = [&](CountedLists& lists, const int* const** out, auto member) {
      if (!out) return;
      lists.Assign(lines,
                   [&](size_t l) -> std::vector<int32_t> const& { return cover.lines[l].*member; });
      *out = lists.data();
    };
    hand(out.from, from_lists, &QMapCoverLine::from);
    hand(out.to, to_lists, &QMapCoverLine::to);
    hand(out.arcs, arc_lists, &QMapCoverLine::arcs);
    hand(out.continuations, continuation_lists, &QMapCoverLine::continuations);
    hand(out.starts, start_lists, &QMapCoverLine::starts);
    hand(out.ends, end_lists, &QMapCoverLine::ends);
    return static_cast<int>(lines);
  });
}

QO_API void QoQMapDesc(int timetable, const int* const* arc_lists, int list_count,
                       const int* const** groups, int* group_count, const int* const** chains,
                       const int** chain_groups, int* chain_count) {
  api::GuardedExport(0, [&] {
    QMapLegend& legend = Buffers().Desc.legend;
    CountedLists& groupOut = Buffers().Desc.groups;
    CountedLists& chainOut = Buffers().Desc.chains;
    if (!arc_lists || list_count <= 0) return 0;
    // The legend needs only the map data and no stop patterns, so this does not go through
    // PatternsOf and tests QMap itself.
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return 0;
    if (!t->QMap) {
      SetKernelError(ErrNotSupported);
      return 0;
    }
    // One entry for each list of the caller, with null and empty lists kept as empty entries, so
    // that the positions stay the caller's.
    std::vector<std::vector<int32_t>> lists(static_cast<size_t>(list_count));
    for (int l = 0; l < list_count; ++l) {
      const int* list = arc_lists[l];
      // No lengths are passed in: each one is obtained from the list pointer, so the lists must be
      // counted arrays and not plain int arrays.
      const int32_t n = list ? GetArrayCount(list) : 0;
      if (n > 0) lists[static_cast<size_t>(l)].assign(list, list + n);
    }
    // group_count is input as well as output and must be read before it is overwritten below. An
    // incoming 4 gives held 4; a null pointer, 0 or -1 gives 0.
    const size_t held = group_count && *group_count > 0 ? static_cast<size_t>(*group_count) : 0;
    if (!DescribeArcLists(*t->QMap, lists, held, Kernel().Lines, legend)) {
      SetKernelError(ErrIndexOutOfRange);
      return 0;
    }
    groupOut.Assign(legend.groups);
    chainOut.Assign(legend.chains);
    Put(groups, groupOut.data());
    Put(group_count, static_cast<int>(legend.groups.size()));
    Put(chains, chainOut.data());
    Put(chain_groups, DataOrNull(legend.chainGroups));
    Put(chain_count, static_cast<int>(legend.chains.size()));
    return 0;
  });
}

QO_API int QoQMapTrain(int timetable, int train, int date, const int** stations, const double** x,
                       const double** y, const int** arcs) {
  return api::GuardedExport(0, [&] {
    QMapCourse& course = Buffers().Train;
    TimetableRecord* t = PatternsOf(timetable);
    if (!t || !api::CheckTrain(*t, train)) return 0;
    if (!QMapTrainCourse(*t, *t->QMap, static_cast<uint32_t>(train), DayOrToday(date), course))
      return 0;
    Put(stations, DataOrNull(course.stations));
    Put(x, DataOrNull(course.x));
    Put(y, DataOrNull(course.y));
    Put(arcs, DataOrNull(course.arcs));
    return static_cast<int>(course.stations.size());
  });
}

QO_API int QoQMapConn(void* handle, int connection, const int** timetables,
                      const int* const** station_lists, const double* const** x_lists,
                      const double* const** y_lists, const int* const** arc_lists) {
  return api::GuardedExport(0, [&] {
    api::QMapConnOut& out = Buffers().Conn;
    std::vector<QMapCourse>& courses = out.courses;
    std::vector<int32_t>& tables = out.timetables;
    // The connection is checked first; without its legs there is nothing to trace, and the outputs
    // stay untouched.
    Connection* legs = api::CheckedConnection(handle, connection);
    if (!legs) return 0;
    SearchHandle const* h = api::CheckedLiveHandle(handle);
    const bool byDayType = h && h->Request.ByDayType;
    const int32_t searchDay = h ? static_cast<int32_t>(h->Request.Day) : 0;
    // Both arrays get their full size before the loop, so that each leg fills its own slot and
    // courses[l] matches tables[l].
    courses.resize(legs->size());
    tables.resize(legs->size());
    for (size_t l = 0; l < legs->size(); ++l) {
      ConnectionLeg const& leg = (*legs)[l];
      // Each leg names its own timetable, so the check is repeated per leg. One leg that fails
      // ends the call with 0; the outputs are set only after the loop, so no partial course is
      // handed out.
      TimetableRecord* t = PatternsOf(leg.Timetable.value());
      if (!t) return 0;
      // A walk has no train, and so no course.
      if (leg.Train.value() < 0 || static_cast<uint32_t>(leg.Train.value()) >= t->TrainCount)
        return 0;
      // DepartureDay counts from the day of the search: search day 100 and departure day 1 give
      // 101. With a search by day type the request's day is not used, and today takes its place.
      const int32_t date =
          byDayType ? static_cast<int32_t>(GetToday()) : searchDay + leg.DepartureDay;
      if (!QMapLegCourse(*t, *t->QMap, static_cast<uint32_t>(leg.Train.value()),
                         leg.FromStation.value(), leg.ToStation.value(), date, courses[l]))
        return 0;
      tables[l] = leg.Timetable.value();
    }
    const size_t n = legs->size();
    out.stations.Assign(
        n, [&](size_t l) -> std::vector<int32_t> const& { return courses[l].stations; });
    out.arcs.Assign(n, [&](size_t l) -> std::vector<int32_t> const& { return courses[l].arcs; });
    out.xs.Assign(n, [&](size_t l) -> std::vector<double> const& { return courses[l].x; });
    out.ys.Assign(n, [&](size_t l) -> std::vector<double> const& { return courses[l].y; });
    Put(timetables, DataOrNull(tables));
    Put(station_lists, out.stations.data());
    Put(x_lists, out.xs.data());
    Put(y_lists, out.ys.data());
    Put(arc_lists, out.arcs.data());
    return static_cast<int>(n);
  });
}

QO_API int QoQMapMissingArc(int timetable, int position, int* station_a, int* station_b,
                            int* kind) {
  return api::GuardedExport(-1, [&] {
    Put(station_a, 0);
    Put(station_b, 0);
    Put(kind, 0);
    TimetableRecord* t = PatternsOf(timetable);
    if (!t) return -1;
    // Map data alone is not enough here: the arcs come from the network, so its absence is
    // reported as not supported.
    if (!HasQMapNetwork(*t->QMap)) {
      SetKernelError(ErrNotSupported);
      return -1;
    }
    int32_t a = 0, b = 0, k = 0;
    const int32_t found = QMapMissingArc(*t, *t->QMap, position, &a, &b, &k);
    Put(station_a, static_cast<int>(a));
    Put(station_b, static_cast<int>(b));
    Put(kind, static_cast<int>(k));
    return static_cast<int>(found);
  });
}

}  // extern "C"
