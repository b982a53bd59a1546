// GIS map exports: whether a timetable has its map, station points, the
// layers with their names and drawing styles, and the stations near a
// place.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string_view>
#include <vector>

#include "Qo.h"
#include "api/export_support.h"
#include "api/kernel_context.h"
#include "map/gis_layers.h"
#include "map/gis_points.h"
#include "map/gis_styles.h"

using namespace qo;

// The records cross the interface as the kernel builds them.
static_assert(sizeof(GISLAYER_REC) == sizeof(GisLayerOut));
// Layer() and QoGetLayersGIS cast between the two record types, so the fields must lie at the same
// offsets, not merely add up to the same size.
static_assert(offsetof(GISLAYER_REC, points) == offsetof(GisLayerOut, Points));
static_assert(offsetof(GISLAYER_REC, further) == offsetof(GisLayerOut, Further));
// The kLayer constants are byte offsets into a layer, so they are held against the public record's
// fields directly.
static_assert(offsetof(GISLAYER_REC, font_face) == kLayerFontFace);
static_assert(offsetof(GISLAYER_REC, font_size) == kLayerFontSize);
static_assert(offsetof(GISLAYER_REC, brush_color) == kLayerBrushColor);
static_assert(sizeof(void*) != 8 || sizeof(GISLAYER_REC) == 192);
static_assert(sizeof(GISLABEL_REC) == sizeof(GisLabelOut));
// QoGetFontGISEx hands the caller's label down by cast, which is why its size and angle position
// are pinned.
static_assert(offsetof(GISLABEL_REC, angle) == offsetof(GisLabelOut, Angle));
static_assert(sizeof(GISPOINT_REC) == sizeof(GisPointOut));
static_assert(sizeof(GISFONT_REC) == sizeof(GisFont));

namespace {

// Longest layer name handed out, counted in kernel text before the conversion to the current text
// mode.
constexpr size_t kLayerNameMax = 79;

// Views the caller's record as the kernel's own without copying; valid only because of the layout
// checks above.
const GisLayerOut& Layer(const GISLAYER_REC* layer) {
  return *reinterpret_cast<const GisLayerOut*>(layer);
}

// Either target may be null, so a caller can ask for one coordinate alone.
void PutPoint(int* x, int* y, int32_t px, int32_t py) {
  if (x) *x = px;
  if (y) *y = py;
}

}  // namespace

extern "C" {

QO_API int QoExtMapAvail(int timetable) {
  return api::Export(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    // A valid timetable without a map gives 0 and sets no error here, as this is the question
    // being asked.
    return t && t->Gis ? 1 : 0;
  });
}

QO_API void QoExtMapGetStCoors(int timetable, int station, int* x, int* y) {
  api::Export(0, [&] {
    // Written before any check, so a bad timetable or a station without a point leaves -1, -1.
    PutPoint(x, y, -1, -1);
    TimetableRecord* t = api::CheckTimetable(timetable);
    // Left unset on purpose of the next line: they are read only after GisStationPoint has
    // returned true.
    int32_t px, py;
    if (t && GisStationPoint(*t, station, &px, &py)) PutPoint(x, y, px, py);
    return 0;
  });
}

QO_API void QoExtMapGetKeyCoors(int timetable, int key, int* x, int* y) {
  api::Export(0, [&] {
    PutPoint(x, y, -1, -1);
    TimetableRecord* t = api::CheckTimetable(timetable);
    int32_t px, py;
    // Same pattern as for stations: the -1, -1 from above stays unless the key has a point.
    if (t && GisKeyPoint(*t, key, &px, &py)) PutPoint(x, y, px, py);
    return 0;
  });
}

QO_API int QoGetLayersGIS(int timetable, const GISLAYER_REC** layers1, const GISLAYER_REC** layers2,
                          const GISLAYER_REC** layers3) {
  return api::GuardedExport(0, [&] {
    TimetableRecord* t = api::CheckTimetable(timetable);
    // Returns before the outputs are written, so they are meaningful only after a result of 1.
    if (!t || !t->Gis) return 0;
    GisClientLayers const& layers = ClientLayers(*t->Gis);
    const GISLAYER_REC** outs[] = {layers1, layers2, layers3};
    // The caller gets the kernel's arrays in place and must not free them. Each of the three may
    // be left out with a null argument.
    for (size_t k = 0; k < 3; ++k)
      if (outs[k]) *outs[k] = reinterpret_cast<const GISLAYER_REC*>(layers.LayerArrays[k].get());
    return 1;
  });
}

QO_API const char* QoGetLayerNameGIS(int timetable, const GISLAYER_REC* layer) {
  return api::GuardedExport(static_cast<const char*>(nullptr), [&]() -> const char* {
    std::vector<char>& buffer = Kernel().Buffers.Map.GetLayerNameGIS;
    TimetableRecord* t = api::CheckTimetable(timetable);
    if (!t) return nullptr;
    if (!layer) {
      SetKernelError(ErrParameters);
      return nullptr;
    }
    // A timetable without a map gives an empty text, not null; null is the answer to a bad
    // timetable or layer. substr from position 0 is valid for an empty view too.
    std::string_view name = t->Gis ? GisLayerName(*t->Gis, layer->name) : std::string_view();
    return api::ConvertOut(name.substr(0, kLayerNameMax), buffer);
  });
}

QO_API GISPEN_REC QoGetPenGIS(const GISLAYER_REC* layer) {
  // The record is returned by value, so failure has no null to show: the caller gets a zeroed
  // record and has to look at the kernel error.
  return api::GuardedExport(GISPEN_REC{}, [&] {
    if (!layer) {
      SetKernelError(ErrParameters);
      return GISPEN_REC{};
    }
    GisPen pen = LayerPen(Layer(layer));
    return GISPEN_REC{pen.Style, pen.Width, pen.Color};
  });
}

QO_API GISBRUSH_REC QoGetBrushGIS(const GISLAYER_REC* layer, unsigned int key_color,
                                  unsigned int replacement) {
  return api::GuardedExport(GISBRUSH_REC{}, [&] {
    if (!layer) {
      SetKernelError(ErrParameters);
      return GISBRUSH_REC{};
    }
    GisBrush brush = LayerBrush(Layer(layer), key_color, replacement);
    // Copied field by field, as for the pen, so these two records need no layout check.
    return GISBRUSH_REC{brush.Style, brush.Color, brush.Hatch};
  });
}

QO_API GISFONT_REC QoGetFontGISEx(const GISLAYER_REC* layer, const GISLABEL_REC* label, int dpi,
                                  double scale) {
  return api::GuardedExport(GISFONT_REC{}, [&] {
    GISFONT_REC out{};
    if (!layer) {
      SetKernelError(ErrParameters);
      return out;
    }
    GisFont font = LayerFont(Layer(layer), reinterpret_cast<const GisLabelOut*>(label), dpi, scale);
    // The whole font is copied as bytes, which the size check at the top of the file permits.
    std::memcpy(&out, &font, sizeof out);
    return out;
  });
}

QO_API GISFONT_REC QoGetFontGIS(const GISLAYER_REC* layer, const GISLABEL_REC* label, int dpi) {
  // Scale 1.0 gives the font at its normal size for the dpi.
  return QoGetFontGISEx(layer, label, dpi, 1.0);
}

QO_API int QoGetStationsInCircle(const int* selection, int x, int y, int min_count, int soft_limit,
                                 int radius, int* timetables, int* stations, int capacity) {
  return api::GuardedExport(0, [&] {
    // Comes before the pointer check, so a capacity of 0 with null arrays is an empty answer and
    // not an error.
    if (capacity <= 0) return 0;
    if (!timetables || !stations) {
      SetKernelError(ErrParameters);
      return 0;
    }
    // Both vectors stay in the kernel between calls, so their memory is reused.
    std::vector<CircleStation>& work = Kernel().Buffers.Map.StationsInCircleWork;
    std::vector<CircleStation>& found = Kernel().Buffers.Map.StationsInCircleFound;
    // The capacity travels inside the query. The copy loop below has no limit of its own and
    // relies on `found` holding no more than `capacity` stations, or it would write past the
    // caller's arrays.
    CircleQuery q{selection, x, y, min_count, soft_limit, radius, capacity};
    StationsInCircle(Kernel().Loaded, q, work, found);
    for (size_t i = 0; i < found.size(); ++i) {
      timetables[i] = found[i].Timetable;
      stations[i] = found[i].Station;
    }
    return static_cast<int>(found.size());
  });
}

}  // extern "C"
