/*
 * Wraps the bound library's map calls, turning its output pointers and counted arrays into
 * vectors, strings and spans. Connection data and towns are copied and their texts converted, so
 * they survive the next call. Layers come back as spans over the kernel's own memory and mustn't
 * be used once their timetable is gone.
 */
#include "gis_kernel.h"

#include "shell/kernel_api.h"

namespace vemo {

// Positions in ConnGis::Leg::points index this table. A timetable without layers in array 3 gives
// an empty span.
std::span<const GISPOINT_REC> StationPointTable(IGisKernel& gis, int timetable) {
  std::span<const GISLAYER_REC> layers = gis.QoGetLayersGIS(timetable, 3);
  if (layers.empty()) return {};
  return CountedSpan(layers.front().points);
}

// The output is emptied first, so a failed call leaves no old data. Every array from the kernel
// may be null: slots and ids then become 0, names empty.
bool BoundGisKernel::QoGetConnGIS(void* handle, int connection, char language, ConnGis* out) {
  *out = {};
  int map_count = 0, leg_count = 0;
  const int* point_counts = nullptr;
  const int* slots = nullptr;
  const int* const* point_lists = nullptr;
  const unsigned* map_ids = nullptr;
  const char* const* map_names = nullptr;
  if (!api_.QoGetConnGIS(handle, connection, language, &map_count, &leg_count, &point_counts,
                         &slots, &point_lists, &map_ids, &map_names))
    return false;
  out->map_count = map_count;
  for (int i = 0; i < leg_count; ++i) {
    ConnGis::Leg leg;
    leg.slot = slots ? slots[i] : 0;
    int count = point_counts ? point_counts[i] : 0;
    // A leg without points is still added, so that legs keep the kernel's numbering.
    if (count > 0 && point_lists && point_lists[i])
      leg.points.assign(point_lists[i], point_lists[i] + count);
    out->legs.push_back(std::move(leg));
  }
  for (int m = 0; m < map_count; ++m) {
    out->map_ids.push_back(map_ids ? map_ids[m] : 0);
    out->map_names.push_back(map_names ? api_.FromKernel(map_names[m]) : std::string());
  }
  return true;
}

bool BoundGisKernel::QoGetConnMapRange(void* handle, int connection, unsigned map_id,
                                       MapRect* extent) {
  *extent = {};
  return api_.QoGetConnMapRange(handle, connection, map_id, &extent->min_x, &extent->max_x,
                                &extent->min_y, &extent->max_y) != 0;
}

// The kernel hands out all three arrays at once and `array` picks one, counted from 1: array 3 is
// layers[2]. A number outside 1 to 3 gives an empty span before the kernel is called.
std::span<const GISLAYER_REC> BoundGisKernel::QoGetLayersGIS(int timetable, int array) {
  const GISLAYER_REC* layers[3] = {nullptr, nullptr, nullptr};
  if (array < 1 || array > 3 || !api_.QoGetLayersGIS(timetable, &layers[0], &layers[1], &layers[2]))
    return {};
  return CountedSpan(layers[array - 1]);
}

std::string BoundGisKernel::QoGetLayerNameGIS(int timetable, const GISLAYER_REC* layer) {
  return api_.FromKernel(api_.QoGetLayerNameGIS(timetable, layer));
}

GISPEN_REC BoundGisKernel::QoGetPenGIS(const GISLAYER_REC* layer) {
  return api_.QoGetPenGIS(layer);
}

GISBRUSH_REC BoundGisKernel::QoGetBrushGIS(const GISLAYER_REC* layer, unsigned key_colour,
                                           unsigned replacement) {
  return api_.QoGetBrushGIS(layer, key_colour, replacement);
}

GISFONT_REC BoundGisKernel::QoGetFontGISEx(const GISLAYER_REC* layer, const GISLABEL_REC* label,
                                           int dpi, double scale) {
  return api_.QoGetFontGISEx(layer, label, dpi, scale);
}

// The four arrays run in parallel, one entry per town, and a null one gives 0 or an empty name. A
// count of zero or less gives an empty vector.
std::vector<GisTown> BoundGisKernel::QoGetTownsGIS(void* handle, int connection, unsigned map_id,
                                                   unsigned type_mask, bool with_connection,
                                                   MapRect const& range) {
  const unsigned* types = nullptr;
  const char* const* names = nullptr;
  const int* xs = nullptr;
  const int* ys = nullptr;
  int count = api_.QoGetTownsGIS(handle, connection, map_id, type_mask, with_connection ? 1 : 0,
                                 range.min_x, range.max_x, range.min_y, range.max_y, &types, &names,
                                 &xs, &ys);
  std::vector<GisTown> towns;
  for (int i = 0; i < count; ++i)
    towns.push_back({types ? types[i] : 0, names ? api_.FromKernel(names[i]) : std::string(),
                     xs ? xs[i] : 0, ys ? ys[i] : 0});
  return towns;
}

}  // namespace vemo
