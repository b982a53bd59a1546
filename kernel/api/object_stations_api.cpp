// The stations of a place across the loaded timetables.
#include <cstdint>
#include <vector>

#include "Qo.h"
#include "api/export_support.h"
#include "api/kernel_context.h"
#include "search/object_stations.h"

using namespace qo;

extern "C" {

QO_API int QoObjectStations(int timetable, int list, int item, int const* selection,
                            int const** timetables, int const** stations, int const** minutes) {
  // Found takes the search's result and the other three vectors the form handed out. All belong to
  // the kernel, so the pointers hold until the next call.
  api::ObjectStationBuffers& out = Kernel().Buffers.ObjectStations;
  std::vector<PlaceStation>& found = out.Found;
  std::vector<int>& timetableOut = out.Timetables;
  std::vector<int>& stationOut = out.Stations;
  std::vector<int>& minuteOut = out.Minutes;
  // Cleared before the search, so an error and an empty result both leave null pointers.
  if (timetables) *timetables = nullptr;
  if (stations) *stations = nullptr;
  if (minutes) *minutes = nullptr;
  return api::GuardedExport<int>(0, [&] {
    if (int error = ObjectStations(Kernel().Loaded, timetable, list, item, selection, found)) {
      SetKernelError(error);
      return 0;
    }
    timetableOut.resize(found.size());
    stationOut.resize(found.size());
    minuteOut.resize(found.size());
    // Splits the records into parallel arrays: a station 17 of timetable 0 at 5 minutes, found
    // first, becomes timetables[0] = 0, stations[0] = 17 and minutes[0] = 5.
    for (size_t i = 0; i < found.size(); ++i) {
      timetableOut[i] = found[i].timetable;
      stationOut[i] = found[i].station;
      minuteOut[i] = found[i].minutes;
    }
    // Finding nothing is no error: the result is 0 and no kernel error is set here.
    if (found.empty()) return 0;
    if (timetables) *timetables = timetableOut.data();
    if (stations) *stations = stationOut.data();
    if (minutes) *minutes = minuteOut.data();
    return static_cast<int>(found.size());
  });
}

}  // extern "C"
