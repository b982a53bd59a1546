/*
 * Reads a station name, replacing region mode 0 by 2 for that one call.
 */
#include "kernel.h"

namespace vemo {

std::string GetDisplayStationName(IKernel& kernel, int timetable, int station) {
  if (kernel.QoGetRegMode() != 0) return kernel.QoStName(timetable, station);
  RegionModeScope plain(kernel, 2);
  return kernel.QoStName(timetable, station);
}

}  // namespace vemo
