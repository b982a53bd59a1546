// The trains that run over given arcs, for clients that show the traffic
// over a section of line.
#include <cstdint>
#include <vector>

#include "Qo.h"
#include "api/export_support.h"
#include "api/kernel_context.h"
#include "map/trains_on_arcs.h"

using namespace qo;

extern "C" {

// Gathers the caller's arcs, time window and type masks into one query and has TrainsOnArcs fill
// two result vectors. The results and the work area stay in the kernel context, so the next call
// may overwrite arrays handed out earlier. Both output pointers are null unless at least one train
// is found, and the result is the number of trains.
QO_API int QoTrainsOnArcs(int timetable, int const* from_keys, int const* to_keys, int count,
                          int skip_foreign, int start_day, int start_minute, int end_day,
                          int end_minute, unsigned int all_mask, unsigned int some_mask,
                          int const** trains, int const** stations) {
  api::TrainsOnArcsBuffers& out = Kernel().Buffers.TrainsOnArcs;
  ArcTrainWork& work = out.Work;
  std::vector<int32_t>& trainOut = out.Trains;
  std::vector<int32_t>& stationOut = out.Stations;
  if (trains) *trains = nullptr;
  if (stations) *stations = nullptr;
  return api::GuardedExport<int>(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return 0;
    ArcTrainQuery query;
    // The key arrays are lent to the query, not copied, and the count is not checked here. The
    // caller must keep count entries readable in both arrays for the whole call.
    query.fromKeys = from_keys;
    query.toKeys = to_keys;
    query.arcCount = count;
    query.skipForeign = skip_foreign != 0;
    query.startDay = start_day;
    query.startMinute = start_minute;
    query.endDay = end_day;
    query.endMinute = end_minute;
    query.allBits = all_mask;
    query.someBits = some_mask;
    TrainsOnArcs(*t, query, work, trainOut, stationOut);
    if (trainOut.empty()) return 0;
    if (trains) *trains = trainOut.data();
    // The stations run parallel to the trains and are covered by the same count.
    if (stations) *stations = stationOut.data();
    return static_cast<int>(trainOut.size());
  });
}

}  // extern "C"
