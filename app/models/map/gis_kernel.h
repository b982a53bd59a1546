#pragma once
// The kernel's map exports as the map window calls them: copies of what a
// call hands out, so that nothing the window keeps points into a kernel
// buffer that the next call of the same kind reuses. The layer records
// themselves stay the kernel's: they live as long as their timetable.
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "Qo.h"

namespace vemo {

struct KernelApi;

// A rectangle in map units, bounds included. A map's y grows northward,
// so max_y is its upper edge on the screen.
struct MapRect {
  int min_x = 0, max_x = 0, min_y = 0, max_y = 0;
  bool operator==(MapRect const&) const = default;
};

// What QoGetConnGIS tells of one connection.
struct ConnGis {
  int map_count = 0;
  struct Leg {
    int slot = 0;
    std::vector<int> points;  // positions in the leg timetable's station point table
  };
  std::vector<Leg> legs;
  std::vector<unsigned> map_ids;       // per slot
  std::vector<std::string> map_names;  // per slot, UTF-8
};

// One town label of QoGetTownsGIS.
struct GisTown {
  unsigned type_word = 0;
  std::string name;  // UTF-8
  int x = 0, y = 0;
};

class IGisKernel {
 public:
  virtual ~IGisKernel() = default;
  // False without coordinates for every leg end, or on an error (which the
  // kernel keeps for QoError).
  virtual bool QoGetConnGIS(void* handle, int connection, char language, ConnGis* out) = 0;
  virtual bool QoGetConnMapRange(void* handle, int connection, unsigned map_id,
                                 MapRect* extent) = 0;
  // Layer array 1, 2 or 3 of the timetable's map; empty without one.
  virtual std::span<const GISLAYER_REC> QoGetLayersGIS(int timetable, int array) = 0;
  virtual std::string QoGetLayerNameGIS(int timetable, const GISLAYER_REC* layer) = 0;
  virtual GISPEN_REC QoGetPenGIS(const GISLAYER_REC* layer) = 0;
  virtual GISBRUSH_REC QoGetBrushGIS(const GISLAYER_REC* layer, unsigned key_colour,
                                     unsigned replacement) = 0;
  virtual GISFONT_REC QoGetFontGISEx(const GISLAYER_REC* layer, const GISLABEL_REC* label, int dpi,
                                     double scale) = 0;
  virtual std::vector<GisTown> QoGetTownsGIS(void* handle, int connection, unsigned map_id,
                                             unsigned type_mask, bool with_connection,
                                             MapRect const& range) = 0;
};

// The number of elements of one of the kernel's counted arrays (the int
// before its first element); 0 for NULL.
template <typename T>
size_t CountedSize(const T* array) {
  if (!array) return 0;
  return reinterpret_cast<const uint32_t*>(array)[-1];
}
template <typename T>
std::span<const T> CountedSpan(const T* array) {
  return {array, CountedSize(array)};
}

// The station point table of a timetable's map: the points of the first
// layer of layer array 3.
std::span<const GISPOINT_REC> StationPointTable(IGisKernel& gis, int timetable);

// Over the library the shell bound; texts converted to UTF-8.
class BoundGisKernel : public IGisKernel {
 public:
  explicit BoundGisKernel(KernelApi const& api) : api_(api) {}

  bool QoGetConnGIS(void* handle, int connection, char language, ConnGis* out) override;
  bool QoGetConnMapRange(void* handle, int connection, unsigned map_id, MapRect* extent) override;
  std::span<const GISLAYER_REC> QoGetLayersGIS(int timetable, int array) override;
  std::string QoGetLayerNameGIS(int timetable, const GISLAYER_REC* layer) override;
  GISPEN_REC QoGetPenGIS(const GISLAYER_REC* layer) override;
  GISBRUSH_REC QoGetBrushGIS(const GISLAYER_REC* layer, unsigned key_colour,
                             unsigned replacement) override;
  GISFONT_REC QoGetFontGISEx(const GISLAYER_REC* layer, const GISLABEL_REC* label, int dpi,
                             double scale) override;
  std::vector<GisTown> QoGetTownsGIS(void* handle, int connection, unsigned map_id,
                                     unsigned type_mask, bool with_connection,
                                     MapRect const& range) override;

 private:
  KernelApi const& api_;
};

}  // namespace vemo
