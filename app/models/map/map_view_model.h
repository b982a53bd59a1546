#pragma once
// What the map window shows and how, without a display: the shown
// connection of its connection window with each leg's points on the map,
// the maps it runs over and their merged layers, the transform from map
// units to the screen with zoom, scrolling and panning, the station and
// town labels, and the tooltip's stops and texts.
//
// Map points are drawn at x * pixels per unit (truncated) + origin x and
// at origin y - y * pixels per unit (truncated): a map's y grows northward
// (the maps keep the S-JTSK plane negated), and north is up.
#include <climits>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "Qo.h"
#include "gis_kernel.h"
#include "map_labels.h"

namespace vemo {

class CConnDoc;
class IKernel;

// One leg of the shown connection as the map has it.
struct MapLeg {
  CONNLEG_REC rec{};
  int train = -1;                  // the variant that runs on the travel date
  int map = 0;                     // index into the maps
  std::vector<int> point_indexes;  // into the leg timetable's station point table
  std::vector<MapPoint> points;
  uint8_t start_quadrants = 0, end_quadrants = 0;
  uint32_t colour = kNoColour;  // the train type's, 0x00BBGGRR
  static constexpr uint32_t kNoColour = 0xFFFFFFFF;
};

// The output device as the transform needs it.
struct DeviceMetrics {
  int pixels_per_metre = 3780;  // 96 pixels per inch
  // Of a device that tells its width in pixels and millimetres; one that
  // tells no millimetres is measured by its resolution.
  static DeviceMetrics Of(int width_pixels, int width_mm, int ppi);
};

// One stop of the route: a point of a leg.
struct RouteStop {
  int leg = -1, point = -1;
  bool operator==(RouteStop const&) const = default;
};

enum class TooltipStepKind { kNext = 1, kPrevious, kStart, kEnd, kNextLeg, kPreviousLeg };

enum class ScrollCode { kLineUp, kLineDown, kPageUp, kPageDown, kTop, kBottom, kThumb, kOther };

// A scroll bar as the window shows one, in map units from the bar's start:
// the map's western edge, or its northern edge at the top of the vertical
// bar.
struct ScrollBarState {
  int position = 0, page = 0, range = 0;
};

class MapViewModel {
 public:
  struct Services {
    IKernel* kernel = nullptr;
    IGisKernel* gis = nullptr;
    // The colour of a train type of a timetable (0xFFFFFFFF none).
    std::function<uint32_t(int timetable, int type)> type_colour;
    char language_letter = 'C';
  };
  explicit MapViewModel(Services services) : services_(std::move(services)) {}

  // ---- The shown connection ----
  // Shows connection `index` of the document's list (-1 none); false when
  // it was shown already. Clears the kernel's error either way.
  bool SetConnection(CConnDoc const* doc, int index);
  // Forgets the shown connection, so that the next SetConnection shows
  // one even at the same index (after a new search or a deletion).
  void ForgetConnection();
  int connection() const { return connection_; }
  CConnDoc const* doc() const { return doc_; }
  bool geometry_ready() const { return geometry_ready_; }
  int map_count() const { return static_cast<int>(map_ids_.size()); }
  int current_map() const { return current_map_; }
  std::vector<std::string> const& map_names() const { return map_names_; }
  std::vector<MapLeg> const& legs() const { return legs_; }
  bool OnCurrentMap(int leg) const;
  // What the window says instead of a map (UTF-8); empty when it draws one
  // or shows no connection.
  std::string MessageText() const;
  // "Spojení %d z %d : summary" for the status line; empty without one.
  std::string StatusText() const;

  // ---- Maps and layers ----
  void SelectMap(int map);
  // The current map's layers, merged by name over the legs' timetables.
  std::vector<const GISLAYER_REC*> const& layers1() const { return layers1_; }
  std::vector<const GISLAYER_REC*> const& layers2() const { return layers2_; }
  // The timetable whose station layer draws the stops of a leg.
  const GISLAYER_REC* StationLayer(int leg) const;

  // ---- Transform ----
  void ResetView();
  // For a drawing area of that size on that device.
  void ComputeView(int width, int height, DeviceMetrics const& device);
  MapPoint ToScreen(MapPoint p) const {
    return {static_cast<int>(p.x * pixels_per_unit_) + origin_x_,
            origin_y_ - static_cast<int>(p.y * pixels_per_unit_)};
  }
  double pixels_per_unit() const { return pixels_per_unit_; }
  int scale() const { return scale_; }
  MapRect const& visible() const { return visible_; }
  MapRect const& box() const { return box_; }
  bool has_extent() const { return has_extent_; }
  MapRect const& extent() const { return extent_; }
  double margin_factor() const { return margin_factor_; }
  bool InVisible(int x, int y) const {
    return x >= visible_.min_x && x <= visible_.max_x && y >= visible_.min_y && y <= visible_.max_y;
  }
  bool CanZoomIn() const;
  bool CanZoomOut() const;
  // Steps out (d > 0) or in (d < 0); false when the limit stopped it.
  bool Zoom(int d);
  // A scroll bar over the map's extent (all 0 without one).
  ScrollBarState ScrollBar(bool vertical) const;
  // One scroll bar's code on the horizontal or vertical axis; `track` is
  // the thumb's position on that bar.
  void Scroll(bool vertical, ScrollCode code, int track);
  // The map dragged by so many pixels.
  void Pan(int dx, int dy);

  // ---- Labels ----
  void BuildStationLabels(int language);
  void BuildTownLabels();
  void LayoutLabels(ILabelMeasurer& measurer);
  std::vector<GisText> const& station_labels() const { return station_labels_; }
  std::vector<GisText> const& town_labels() const { return town_labels_; }
  // The gap between a point and its label: 2 mm on the device.
  int LabelGap() const { return device_.pixels_per_metre * 2 / 1000; }

  // ---- Tooltip ----
  // The stop nearest to a screen point, within 100 pixels.
  std::optional<RouteStop> NearestStop(MapPoint screen) const;
  // Where a step goes from the shown stop (none shown: every step but the
  // end goes to the start); none when there is nowhere to go.
  std::optional<RouteStop> Step(std::optional<RouteStop> shown, TooltipStepKind kind) const;
  // The stop's station with its times, then the train (UTF-8, "\n").
  std::string TooltipText(RouteStop stop) const;
  MapPoint StopScreen(RouteStop stop) const {
    return ToScreen(legs_[static_cast<size_t>(stop.leg)].points[static_cast<size_t>(stop.point)]);
  }

 private:
  void Clear();
  bool LoadGeometry(CConnDoc const& doc, int index);
  void Transform(MapRect const& box, int width, int height);
  void* handle() const;
  int KernelConnection() const;

  Services services_;
  CConnDoc const* doc_ = nullptr;
  int connection_ = -1;
  bool earlier_search_ = false;
  bool geometry_ready_ = false;
  std::vector<unsigned> map_ids_;
  std::vector<std::string> map_names_;
  int current_map_ = 0;
  std::vector<MapLeg> legs_;
  std::vector<const GISLAYER_REC*> layers1_, layers2_;

  // The box the user chose (the route's, zoomed, dragged, scrolled) and
  // the one shown, brought back onto the map.
  MapRect box_, shown_box_, extent_, visible_;
  bool has_extent_ = false;
  double margin_factor_ = 1.1;
  double pixels_per_unit_ = 0.1;
  int origin_x_ = 0, origin_y_ = 0;
  int width_ = 0, height_ = 0;
  DeviceMetrics device_;
  int scale_ = 0;

  std::vector<GisText> station_labels_, town_labels_;
};

// ---- Drawing rules shared by the screen and the printer ----

// The values of a layer record that only the map window reads.
struct LayerStyle {
  bool has_min_scale = false, has_max_scale = false;
  int min_scale = 0, max_scale = 0;
  uint32_t text_colour = 0;
  unsigned char symbol = 0;  // a Windows-1250 character; 0 none
  int reference_scale = 0;   // of the layer's font sizes; 0 none
  int circle_radius = 0;     // points drawn as circles of so many pixels; 0 none
  uint32_t background = 0xFFFFFF;
  int raster_op = 13;  // R2_COPYPEN
  bool opaque = false;
};
LayerStyle StyleOf(GISLAYER_REC const& layer);
// The place in the handle's list of connection `connection` of the
// window's list (-1 when the handle no longer holds it): the kernel's map
// calls take the place, which drifts from the window's when later
// connections are merged, so it is found by the connection's ID.
int KernelIndexOf(CConnDoc const& doc, IKernel& kernel, int connection);
// Whether every leg of that connection lies on a map the kernel has.
bool ConnectionHasMap(CConnDoc const& doc, IKernel& kernel, IGisKernel& gis, char language,
                      int connection);

bool LayerShownAtScale(LayerStyle const& style, int scale);
// The factor of the layer's font sizes at the scale.
double FontScale(LayerStyle const& style, int scale);
// Culling: an area is drawn when its points reach every side of the
// visible range; a line when a point lies inside.
bool AreaReaches(std::span<const GISVERTEX_REC> points, MapRect const& visible);
bool LineTouches(std::span<const GISVERTEX_REC> points, MapRect const& visible);

// Where a printed map goes, in tenths of a millimetre from the top of the
// area inside the margins: from 5 mm below the last body line to 10 mm
// above the footer. With less than 20 mm left it goes onto a page of its
// own after the header.
struct MapPrintPlace {
  bool next_page = false;
  double top = 0, bottom = 0;
};
MapPrintPlace PlaceMapOnPage(double body_end, double header_height, double footer_height,
                             double page_height, double scale);

}  // namespace vemo
