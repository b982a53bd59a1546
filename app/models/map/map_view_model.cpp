/*
 * Turns one connection of a connection document into what a map window draws. SetConnection stores
 * the choice, loads the legs' points, merges the layers and frames the route. ComputeView then has
 * to be called with the window's size before zoom, scrolling, town labels or tooltips work, since
 * these wait for geometry_ready_. Zoom, Scroll and Pan change the margin or the box and run
 * ComputeView again, so transform, visible range, scale and town labels stay in step. The free
 * functions at the end hold drawing and page rules that need no window state.
 */
#include "map_view_model.h"

#include <algorithm>
#include <cmath>
#include <strings.h>

#include "doc/conn.h"
#include "doc/conn_doc.h"
#include "shell/string_table.h"
#include "shell/text_formats.h"
#include "base/kernel.h"

namespace vemo {
namespace {

// The window keeps at most so many legs and maps; the kernel's geometry of
// a connection covers at most 16 legs.
constexpr size_t kMaxLegs = 30, kMaxMaps = 30;
constexpr int kNoCoordinatesText = 340, kEarlierSearchText = 341, kStatusText = 189;
// Texts for language n lie 100 * n further on, so language 1 takes its departure text from 625.
constexpr int kDepartureText = 525, kArrivalText = 526;
// Zoom in stops when one metre of the device shows so few map units.
constexpr int kMinimumScale = 5000;
// A tooltip is shown at a stop at most so many pixels away.
constexpr int kTooltipReach = 100;

// Converting a double outside the range of int is undefined in C++, so large values stop at the
// limits instead. The fraction is dropped toward zero: 2.9 gives 2 and -2.9 gives -2.
int Truncated(double value) {
  if (value >= INT_MAX) return INT_MAX;
  if (value <= INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace

// The width in millimetres goes first: 1920 pixels on 508 mm give 1920000 / 508 = 3779. Without it
// 96 ppi also give 3779, and with neither the default of 3780 stays.
DeviceMetrics DeviceMetrics::Of(int width_pixels, int width_mm, int ppi) {
  DeviceMetrics metrics;
  if (width_mm > 0 && width_pixels > 0)
    metrics.pixels_per_metre = width_pixels * 1000 / width_mm;
  else if (ppi > 0)
    metrics.pixels_per_metre = static_cast<int>(ppi * 1000 / 25.4);
  return metrics;
}

// ---- The shown connection ----

void MapViewModel::Clear() {
  geometry_ready_ = false;
  earlier_search_ = false;
  map_ids_.clear();
  map_names_.clear();
  legs_.clear();
  layers1_.clear();
  layers2_.clear();
  station_labels_.clear();
  town_labels_.clear();
  current_map_ = 0;
}

// The legs and labels stay in memory until the next SetConnection clears them, but with
// geometry_ready_ off nothing can be zoomed or pointed at meanwhile.
void MapViewModel::ForgetConnection() {
  connection_ = -1;
  geometry_ready_ = false;
}

// An index outside the list is stored too and leaves the model without legs. The same index in
// another document counts as a change.
bool MapViewModel::SetConnection(CConnDoc const* doc, int index) {
  if (index == connection_ && doc == doc_) return false;
  Clear();
  doc_ = doc;
  connection_ = index;
  if (doc && index >= 0 && index < doc->connection_count()) {
    earlier_search_ = doc->connections()[static_cast<size_t>(index)]->kept_from > 0;
    // LoadGeometry can fail after it has added some legs, so a failure empties everything again
    // and no half route is drawn.
    if (!earlier_search_ && !LoadGeometry(*doc, index)) Clear();
  }
  // SelectMap comes first because ResetView frames the points of the current map alone. Neither
  // computes the transform, so the caller still has to run ComputeView.
  if (!legs_.empty()) {
    SelectMap(current_map_);
    ResetView();
  }
  services_.kernel->QoError();
  return true;
}

void* MapViewModel::handle() const { return doc_ ? doc_->handle() : nullptr; }

// Matches by the head's ID, asking the kernel for one connection after another, so the cost grows
// with the length of the handle's list. The result holds until that list changes and is looked up
// anew for each use.
int KernelIndexOf(CConnDoc const& doc, IKernel& kernel, int connection) {
  if (connection < 0 || connection >= doc.connection_count()) return -1;
  CConn const& conn = *doc.connections()[static_cast<size_t>(connection)];
  // A kept connection is no longer in the handle.
  if (conn.kept_from > 0) return -1;
  int count = kernel.QoGetConnCount(doc.handle());
  for (int i = 0; i < count; ++i) {
    CONNHEAD_REC head{};
    if (kernel.QoGetConnection(doc.handle(), i, &head, nullptr) && head.id == conn.head.id)
      return i;
  }
  return -1;
}

// The index is tested before the kernel is asked, so a kept or unknown connection never reaches
// the map call. A refusal is an ordinary answer here, and QoError clears what it left behind.
bool ConnectionHasMap(CConnDoc const& doc, IKernel& kernel, IGisKernel& gis, char language,
                      int connection) {
  int index = KernelIndexOf(doc, kernel, connection);
  ConnGis found;
  if (index >= 0 && gis.QoGetConnGIS(doc.handle(), index, language, &found) && found.map_count > 0)
    return true;
  kernel.QoError();
  return false;
}

int MapViewModel::KernelConnection() const {
  return doc_ ? KernelIndexOf(*doc_, *services_.kernel, connection_) : -1;
}

bool MapViewModel::LoadGeometry(CConnDoc const& doc, int index) {
  CConn const& conn = *doc.connections()[static_cast<size_t>(index)];
  // KernelConnection reads doc_ and connection_, not the parameters, so SetConnection must have
  // stored both before this runs.
  int kernel_index = KernelConnection();
  ConnGis gis;
  if (kernel_index < 0 ||
      !services_.gis->QoGetConnGIS(doc.handle(), kernel_index, services_.language_letter, &gis))
    return false;
  // Kernel legs and document legs are paired by position below, so their numbers must agree. The
  // check of map_ids keeps the copy of map_count entries inside the vector.
  if (gis.legs.size() != conn.legs.size() || gis.legs.empty() || gis.legs.size() > kMaxLegs ||
      gis.map_count < 1 || static_cast<size_t>(gis.map_count) > kMaxMaps ||
      gis.map_ids.size() < static_cast<size_t>(gis.map_count))
    return false;
  map_ids_.assign(gis.map_ids.begin(), gis.map_ids.begin() + gis.map_count);
  map_names_.assign(gis.map_names.begin(), gis.map_names.begin() + gis.map_count);
  IKernel& kernel = *services_.kernel;
  for (size_t i = 0; i < gis.legs.size(); ++i) {
    CConnTr const& source = conn.legs[i];
    MapLeg leg;
    leg.rec = source.leg;
    // The document's own train number takes precedence, and the one in the leg record stands in
    // when it is negative.
    leg.train = source.train >= 0 ? source.train : source.leg.train;
    leg.map = gis.legs[i].slot;
    // The slot indexes map_ids_ and is compared with current_map_ later, so one outside the maps
    // rejects the whole connection.
    if (leg.map < 0 || leg.map >= gis.map_count) return false;
    if (leg.train >= 0 && services_.type_colour) {
      int type = -1;
      if (kernel.QoTrainStationInfoExt(leg.rec.timetable, 0, leg.train, leg.rec.from, -1, -1,
                                       nullptr, nullptr, nullptr, &type, nullptr) &&
          type >= 0)
        leg.colour = services_.type_colour(leg.rec.timetable, type);
      kernel.QoError();
    }
    // Each leg's points are positions in its own timetable's table: legs
    // of several timetables may share one map.
    std::span<const GISPOINT_REC> table = StationPointTable(*services_.gis, leg.rec.timetable);
    leg.point_indexes = gis.legs[i].points;
    for (int at : leg.point_indexes) {
      if (at < 0 || static_cast<size_t>(at) >= table.size()) return false;
      leg.points.push_back({table[static_cast<size_t>(at)].x, table[static_cast<size_t>(at)].y});
    }
    // Label building calls front() and back() on the points without a test, which relies on no leg
    // being stored empty.
    if (leg.points.empty()) return false;
    leg.start_quadrants = GetStartQuadrants(leg.points);
    leg.end_quadrants = GetEndQuadrants(leg.points);
    legs_.push_back(std::move(leg));
  }
  return true;
}

// The range test lets callers ask about the neighbours i - 1 and i + 1 of a leg without checking
// for the ends of the route.
bool MapViewModel::OnCurrentMap(int leg) const {
  return leg >= 0 && leg < static_cast<int>(legs_.size()) &&
         legs_[static_cast<size_t>(leg)].map == current_map_;
}

// A connection whose legs are loaded but not yet computed gives no message, so the window does not
// claim missing coordinates before its first ComputeView.
std::string MapViewModel::MessageText() const {
  if (connection_ < 0 || geometry_ready_ || !legs_.empty()) return {};
  return std::string(LoadResString(earlier_search_ ? kEarlierSearchText : kNoCoordinatesText));
}

std::string MapViewModel::StatusText() const {
  // The index is checked against the document again because the list may have become shorter since
  // SetConnection.
  if (!doc_ || connection_ < 0 || connection_ >= doc_->connection_count()) return {};
  std::string text =
      FormatResString(kStatusText, {int64_t{connection_ + 1}, int64_t{doc_->connection_count()}});
  return text + " : " +
         doc_->connections()[static_cast<size_t>(connection_)]->FormatSummary(0, true);
}

// ---- Maps and layers ----

void MapViewModel::SelectMap(int map) {
  // An unknown map falls back to the first. The box and the transform still belong to the previous
  // map until ResetView and ComputeView run.
  current_map_ = map >= 0 && map < map_count() ? map : 0;
  layers1_.clear();
  layers2_.clear();
  std::vector<std::string> names1, names2;
  int last_timetable = -1;
  for (MapLeg const& leg : legs_) {
    // Skips neighbouring legs of one timetable. For timetables 5, 7, 5 the third leg is read
    // again, but its layer names are already known and add nothing.
    if (leg.map != current_map_ || leg.rec.timetable == last_timetable) continue;
    last_timetable = leg.rec.timetable;
    auto merge = [&](int array, std::vector<const GISLAYER_REC*>& into,
                     std::vector<std::string>& seen) {
      for (GISLAYER_REC const& layer : services_.gis->QoGetLayersGIS(leg.rec.timetable, array)) {
        std::string name = services_.gis->QoGetLayerNameGIS(leg.rec.timetable, &layer);
        bool known = std::any_of(seen.begin(), seen.end(), [&](std::string const& s) {
          return strcasecmp(s.c_str(), name.c_str()) == 0;
        });
        if (known) continue;
        seen.push_back(name);
        // The list keeps the address of the kernel's record, not a copy, so it is valid only as
        // long as the kernel keeps that table. Of layers with the same name, ignoring case, the
        // first leg's wins.
        into.push_back(&layer);
      }
    };
    merge(1, layers1_, names1);
    merge(2, layers2_, names2);
  }
  BuildStationLabels(0);
}

const GISLAYER_REC* MapViewModel::StationLayer(int leg) const {
  std::span<const GISLAYER_REC> layers =
      services_.gis->QoGetLayersGIS(legs_[static_cast<size_t>(leg)].rec.timetable, 3);
  return layers.empty() ? nullptr : &layers.front();
}

// ---- Transform ----

void MapViewModel::ResetView() {
  if (map_ids_.empty()) return;
  // Undoes earlier zooming, as Zoom works through this factor. At 1.1 the route's box is widened
  // by a tenth, half of it on either side.
  margin_factor_ = 1.1;
  bool first = true;
  for (MapLeg const& leg : legs_) {
    if (leg.map != current_map_) continue;
    for (MapPoint p : leg.points) {
      // The first point sets all four sides, so no value of an older box survives. With no leg on
      // the current map the old box stays.
      if (first) {
        box_ = {p.x, p.x, p.y, p.y};
        first = false;
      }
      box_.min_x = std::min(box_.min_x, p.x), box_.max_x = std::max(box_.max_x, p.x);
      box_.min_y = std::min(box_.min_y, p.y), box_.max_y = std::max(box_.max_y, p.y);
    }
  }
}

void MapViewModel::Transform(MapRect const& box, int width, int height) {
  double span_x = (static_cast<double>(box.max_x) - box.min_x) * margin_factor_;
  double span_y = (static_cast<double>(box.max_y) - box.min_y) * margin_factor_;
  // The smaller factor wins, so the box fits both ways. A route running exactly north to south has
  // no width and is sized by its height alone; a single point has neither and takes the fixed 0.1.
  double kx = span_x > 0 ? width / span_x : 0, ky = span_y > 0 ? height / span_y : 0;
  if (kx > 0 && ky > 0)
    pixels_per_unit_ = std::min(kx, ky);
  else if (kx > 0 || ky > 0)
    pixels_per_unit_ = std::max(kx, ky);
  else
    pixels_per_unit_ = 0.1;
  double centre_x = (static_cast<double>(box.min_x) + box.max_x) / 2;
  double centre_y = (static_cast<double>(box.min_y) + box.max_y) / 2;
  // Puts the box's centre in the middle of the window. For x from 0 to 1000, margin 1.1 and width
  // 550 the factor is 550 / 1100 = 0.5, the origin 275 - 250 = 25, and the visible range runs from
  // -50 to 1050.
  origin_x_ = width / 2 - Truncated(centre_x * pixels_per_unit_);
  origin_y_ = height / 2 + Truncated(centre_y * pixels_per_unit_);
  // The window's top edge is the northern one, its largest y.
  visible_ = {
      Truncated(-origin_x_ / pixels_per_unit_), Truncated((width - origin_x_) / pixels_per_unit_),
      Truncated((origin_y_ - height) / pixels_per_unit_), Truncated(origin_y_ / pixels_per_unit_)};
}

void MapViewModel::ComputeView(int width, int height, DeviceMetrics const& device) {
  if (map_ids_.empty()) return;
  // Zoom, Scroll and Pan reuse the stored size and device. A minimised window of size 0 counts as
  // one pixel, so the factors stay above zero.
  width_ = std::max(width, 1), height_ = std::max(height, 1);
  device_ = device;
  has_extent_ = services_.gis->QoGetConnMapRange(
      handle(), KernelConnection(), map_ids_[static_cast<size_t>(current_map_)], &extent_);
  services_.kernel->QoError();
  shown_box_ = box_;
  Transform(shown_box_, width_, height_);
  if (has_extent_) {
    // The view never strays off the map: each computation brings it back
    // to within 1000 units of the map's edge, and a view wider than the
    // map sits over its middle. The box the user chose stays as it was
    // (another size of window, or the printed page, shows it again);
    // a drag or a scroll keeps the place it was brought back to.
    bool moved = false;
    // The window's edges fall on whole pixels: less than one more is
    // within reach, so that computing again moves nothing.
    int64_t pixel = Truncated(1 / pixels_per_unit_) + 1;
    // Moves both sides of the box by one shift, which keeps its size and so the scale. With an
    // extent of 0 to 100000, a view of -5000 to 45000 is 4000 too far and becomes -1000 to 49000.
    // A view of -10000 to 130000 hangs over at both ends and shifts by -10000, to -20000 to 120000
    // around the middle at 50000.
    auto pull_back = [&](int visible_low, int visible_high, int extent_low, int extent_high,
                         int* low, int* high) {
      constexpr int kSlack = 1000;
      int64_t shift = 0;
      int64_t over_low = int64_t{extent_low} - kSlack - visible_low;
      int64_t over_high = int64_t{visible_high} - extent_high - kSlack;
      if (over_low <= pixel) over_low = 0;
      if (over_high <= pixel) over_high = 0;
      if (over_low > 0 && over_high > 0)
        shift = ((int64_t{extent_low} + extent_high) - (int64_t{visible_low} + visible_high)) / 2;
      else if (over_low > 0)
        shift = over_low;
      else if (over_high > 0)
        shift = -over_high;
      if (shift == 0) return;
      *low = Truncated(*low + static_cast<double>(shift));
      *high = Truncated(*high + static_cast<double>(shift));
      moved = true;
    };
    pull_back(visible_.min_x, visible_.max_x, extent_.min_x, extent_.max_x, &shown_box_.min_x,
              &shown_box_.max_x);
    pull_back(visible_.min_y, visible_.max_y, extent_.min_y, extent_.max_y, &shown_box_.min_y,
              &shown_box_.max_y);
    if (moved) Transform(shown_box_, width_, height_);
  }
  // A larger number means further out: 3780 pixels per metre at 0.1 pixels per unit make 37800 map
  // units to a metre of the device.
  scale_ = Truncated(device_.pixels_per_metre / pixels_per_unit_);
  // Must be set before BuildTownLabels, which otherwise returns with an empty list. That call also
  // needs the new scale_ and visible_, so it stays last.
  geometry_ready_ = true;
  BuildTownLabels();
}

bool MapViewModel::CanZoomIn() const { return geometry_ready_ && scale_ > kMinimumScale; }

// Zooming out remains possible while the view is smaller than the map along at least one axis.
bool MapViewModel::CanZoomOut() const {
  if (!geometry_ready_ || !has_extent_) return false;
  return visible_.max_x - visible_.min_x < extent_.max_x - extent_.min_x ||
         visible_.max_y - visible_.min_y < extent_.max_y - extent_.min_y;
}

// The steps work on the margin, not the box, so the view grows or shrinks around the box's centre.
// One step out and one in do not cancel: 1.1 becomes 1.21 and then 1.089.
bool MapViewModel::Zoom(int d) {
  if (d == 0 || (d > 0 && !CanZoomOut()) || (d < 0 && !CanZoomIn())) return false;
  for (int i = 0; i < std::abs(d); ++i) margin_factor_ *= d > 0 ? 1.1 : 0.9;
  ComputeView(width_, height_, device_);
  return true;
}

// The position can be negative, as the view may hang over the map's edge: with an extent from 0 to
// 100000 and a view from -1000 to 49000 it is -1000, the page 50000 and the range 100000.
ScrollBarState MapViewModel::ScrollBar(bool vertical) const {
  ScrollBarState bar;
  if (!geometry_ready_ || !has_extent_) return bar;
  // Along the bar from its start: the map's western edge, or its northern
  // one at the top of the vertical bar.
  if (vertical) {
    bar.range = extent_.max_y - extent_.min_y;
    bar.page = visible_.max_y - visible_.min_y;
    bar.position = extent_.max_y - visible_.max_y;
  } else {
    bar.range = extent_.max_x - extent_.min_x;
    bar.page = visible_.max_x - visible_.min_x;
    bar.position = visible_.min_x - extent_.min_x;
  }
  return bar;
}

// Computes a new bar position and moves the box by the difference. With page 50000, range 100000
// and position 20000, a line down goes to 25000 and a page down stops at 50000, where the view
// ends at the map's edge.
void MapViewModel::Scroll(bool vertical, ScrollCode code, int track) {
  if (!geometry_ready_ || !has_extent_) return;
  ScrollBarState bar = ScrollBar(vertical);
  int start = bar.position, width = bar.page, low = 0, high = bar.range;
  int position = start;
  switch (code) {
    case ScrollCode::kLineUp:
      position = std::max(start - width / 10, low);
      break;
    case ScrollCode::kLineDown:
      position = std::min(start + width / 10, high - width);
      break;
    case ScrollCode::kPageUp:
      position = std::max(start - width, low);
      break;
    case ScrollCode::kPageDown:
      position = std::min(start + width, high - width);
      break;
    case ScrollCode::kTop:
      position = low;
      break;
    case ScrollCode::kBottom:
      position = high - width;
      break;
    case ScrollCode::kThumb:
      position = track;
      break;
    case ScrollCode::kOther:
      break;
  }
  int shift = position - start;
  // Down the vertical bar is southward, to a smaller y.
  box_ = shown_box_;
  if (vertical)
    box_.min_y -= shift, box_.max_y -= shift;
  else
    box_.min_x += shift, box_.max_x += shift;
  ComputeView(width_, height_, device_);
  // Takes over the place ComputeView brought the box back to, so that the next step starts from
  // what is seen and not from a point beyond the edge.
  box_ = shown_box_;
}

// Pixels become map units at the current factor: 5 pixels at 0.01 pixels per unit move the box by
// 500 units. The factor itself stays, since the box keeps its size.
void MapViewModel::Pan(int dx, int dy) {
  if (!geometry_ready_ || pixels_per_unit_ <= 0) return;
  int shift_x = Truncated(dx / pixels_per_unit_), shift_y = Truncated(dy / pixels_per_unit_);
  // A pixel down the screen is southward.
  box_ = shown_box_;
  box_.min_x += shift_x, box_.max_x += shift_x;
  box_.min_y -= shift_y, box_.max_y -= shift_y;
  ComputeView(width_, height_, device_);
  box_ = shown_box_;
}

// ---- Labels ----

void MapViewModel::BuildStationLabels(int language) {
  station_labels_.clear();
  IKernel& kernel = *services_.kernel;
  int last = static_cast<int>(legs_.size()) - 1;
  for (int i = 0; i <= last; ++i) {
    MapLeg const& leg = legs_[static_cast<size_t>(i)];
    if (leg.map != current_map_) continue;
    uint32_t colour = leg.colour == MapLeg::kNoColour ? 0 : leg.colour;
    GisText from;
    from.text = GetDisplayStationName(kernel, leg.rec.timetable, leg.rec.from);
    if (i == 0)
      from.text += std::string(LoadResString(kDepartureText + 100 * language)) +
                   FormatTimeOfDay(leg.rec.departure);
    from.x = leg.points.front().x, from.y = leg.points.front().y;
    from.colour = colour;
    from.quadrants = leg.start_quadrants;
    // At a change the label has to respect the line that arrives as well as the one that leaves,
    // so the quadrants of both are joined.
    if (i > 0 && OnCurrentMap(i - 1))
      from.quadrants |= legs_[static_cast<size_t>(i - 1)].end_quadrants;
    from.label_class = i == 0 ? 3 : 2;
    station_labels_.push_back(std::move(from));

    // A change station is labelled once, by the leg that leaves it.
    if (i < last && OnCurrentMap(i + 1)) {
      MapLeg const& next = legs_[static_cast<size_t>(i + 1)];
      // Stations are compared by key because the two legs may use different timetables with their
      // own station numbers. Legs A to B and B to C on one map thus give three labels: A from the
      // first leg, B and C from the second.
      if (kernel.QoStKey(next.rec.timetable, next.rec.from) ==
          kernel.QoStKey(leg.rec.timetable, leg.rec.to))
        continue;
    }
    GisText to;
    to.text = GetDisplayStationName(kernel, leg.rec.timetable, leg.rec.to);
    if (i == last)
      to.text += std::string(LoadResString(kArrivalText + 100 * language)) +
                 FormatTimeOfDay(leg.rec.arrival);
    to.x = leg.points.back().x, to.y = leg.points.back().y;
    to.colour = colour;
    to.quadrants = leg.end_quadrants;
    // The two ends of the journey get class 3 and the stops between them class 2, here as for the
    // departure label.
    to.label_class = i == last ? 3 : 2;
    station_labels_.push_back(std::move(to));
  }
  kernel.QoError();
}

void MapViewModel::BuildTownLabels() {
  town_labels_.clear();
  if (!geometry_ready_) return;
  // The scale decides which kinds of town are asked for. An empty mask means none, and the kernel
  // is not called.
  unsigned mask = TownTypeMask(scale_);
  if (mask == 0) return;
  for (GisTown const& town : services_.gis->QoGetTownsGIS(
           handle(), KernelConnection(), map_ids_[static_cast<size_t>(current_map_)], mask, true,
           visible_)) {
    GisText label;
    label.text = town.name;
    label.x = town.x, label.y = town.y;
    // The 0x200 bit is tested first and wins when both bits are set. Class 3, with neither bit,
    // gets the darker grey.
    label.label_class = (town.type_word & 0x200) ? 1 : (town.type_word & 0x100) ? 2 : 3;
    label.colour = label.label_class == 3 ? 0x808080 : 0xC0C0C0;
    town_labels_.push_back(std::move(label));
  }
  services_.kernel->QoError();
}

// Needs a ComputeView before it, as the width, the scale and the projection of each label come
// from there.
void MapViewModel::LayoutLabels(ILabelMeasurer& measurer) {
  vemo::LayoutLabels(station_labels_, town_labels_, measurer, LabelGap(), width_, scale_,
                     [this](GisText const& label) {
                       return ToScreen({label.x, label.y});
                     });
}

// ---- Tooltip ----

std::optional<RouteStop> MapViewModel::NearestStop(MapPoint screen) const {
  if (!geometry_ready_) return std::nullopt;
  std::optional<RouteStop> best;
  int best_distance = INT_MAX;
  // Runs from the last leg to the first and replaces the best stop only by a strictly nearer one,
  // so on a tie the later leg wins. Pointing at a change station shared by legs 0 and 1 gives the
  // start of leg 1.
  for (int l = static_cast<int>(legs_.size()) - 1; l >= 0; --l) {
    if (!OnCurrentMap(l)) continue;
    std::vector<MapPoint> const& points = legs_[static_cast<size_t>(l)].points;
    for (size_t p = 0; p < points.size(); ++p) {
      MapPoint s = ToScreen(points[p]);
      double dx = s.x - screen.x, dy = s.y - screen.y;
      int distance = Truncated(std::sqrt(dx * dx + dy * dy));
      if (distance < best_distance) {
        best_distance = distance;
        best = RouteStop{l, static_cast<int>(p)};
      }
    }
  }
  // The distance was truncated, so 99.9 pixels still count as 99 and are accepted, while 100 are
  // not.
  if (best_distance >= kTooltipReach) return std::nullopt;
  return best;
}

// A shown stop must belong to the current legs, since its numbers are used as indexes unchecked.
// Legs on other maps are passed over.
std::optional<RouteStop> MapViewModel::Step(std::optional<RouteStop> shown,
                                            TooltipStepKind kind) const {
  if (!geometry_ready_) return std::nullopt;
  int count = static_cast<int>(legs_.size());
  auto first_on_map = [&](int from, int step) {
    for (int l = from; l >= 0 && l < count; l += step)
      if (OnCurrentMap(l)) return l;
    return -1;
  };
  auto last_point = [&](int l) {
    return static_cast<int>(legs_[static_cast<size_t>(l)].points.size()) - 1;
  };
  // From here on the cases that read `shown` are reached only when it holds a stop.
  if (!shown && kind != TooltipStepKind::kEnd) kind = TooltipStepKind::kStart;
  switch (kind) {
    case TooltipStepKind::kStart: {
      int l = first_on_map(0, 1);
      if (l < 0) return std::nullopt;
      return RouteStop{l, 0};
    }
    case TooltipStepKind::kEnd: {
      int l = first_on_map(count - 1, -1);
      if (l < 0) return std::nullopt;
      return RouteStop{l, last_point(l)};
    }
    case TooltipStepKind::kNext: {
      // Within a leg the step goes point by point, then to the start of the next leg on this map.
      // A change station is therefore visited twice, as the end of one leg and the start of the
      // next.
      if (shown->point < last_point(shown->leg)) return RouteStop{shown->leg, shown->point + 1};
      int l = first_on_map(shown->leg + 1, 1);
      if (l < 0) return std::nullopt;
      return RouteStop{l, 0};
    }
    case TooltipStepKind::kPrevious: {
      if (shown->point > 0) return RouteStop{shown->leg, shown->point - 1};
      int l = first_on_map(shown->leg - 1, -1);
      if (l < 0) return std::nullopt;
      return RouteStop{l, last_point(l)};
    }
    case TooltipStepKind::kNextLeg: {
      // With no further leg on the map the tooltip returns to the start of its own leg instead of
      // vanishing.
      int l = first_on_map(shown->leg + 1, 1);
      return RouteStop{l < 0 ? shown->leg : l, 0};
    }
    case TooltipStepKind::kPreviousLeg: {
      // Goes to the start of the previous leg even from the middle of this one; the first leg on
      // the map goes back to its own start.
      int l = first_on_map(shown->leg - 1, -1);
      return RouteStop{l < 0 ? shown->leg : l, 0};
    }
  }
  return std::nullopt;
}

// The stop must be valid for the current legs, as one from NearestStop or Step is.
std::string MapViewModel::TooltipText(RouteStop stop) const {
  MapLeg const& leg = legs_[static_cast<size_t>(stop.leg)];
  IKernel& kernel = *services_.kernel;
  int timetable = leg.rec.timetable;
  std::span<const GISPOINT_REC> table = StationPointTable(*services_.gis, timetable);
  int at = leg.point_indexes[static_cast<size_t>(stop.point)];
  int station = at >= 0 && static_cast<size_t>(at) < table.size()
                    ? table[static_cast<size_t>(at)].station
                    : -1;
  std::string text;
  if (station >= 0) {
    text = GetDisplayStationName(kernel, timetable, station);
    if (leg.train >= 0) {
      std::span<const ROUTE2_REC> route = kernel.QoTrainRoute(timetable, leg.train);
      auto stops = std::count_if(route.begin(), route.end(),
                                 [&](ROUTE2_REC const& r) { return r.station == station; });
      // A train that calls at a station twice, or not at all, gives no single pair of times for
      // it, so the times are left out then.
      if (stops == 1) {
        ROUTE2_REC const& r = *std::find_if(
            route.begin(), route.end(), [&](ROUTE2_REC const& s) { return s.station == station; });
        // Times past midnight run on beyond 1440 minutes: 1500 % 1440 = 60, one hour after
        // midnight. A departure equal to the arrival is not repeated.
        if (r.arrival >= 0) text += " " + FormatTimeOfDay(r.arrival % 1440);
        if (r.departure >= 0 && r.departure != r.arrival)
          text += " " + FormatTimeOfDay(r.departure % 1440);
      }
    }
  }
  if (leg.train >= 0) {
    std::string number, name, type;
    int language = kernel.QoGetLangIndex(timetable, services_.language_letter);
    if (kernel.QoTrainStationInfoExt(timetable, language, leg.train, leg.rec.from, leg.rec.from,
                                     leg.rec.to, &number, &name, &type, nullptr, nullptr)) {
      std::string train;
      for (std::string const* part : {&type, &number, &name}) {
        if (part->empty()) continue;
        if (!train.empty()) train += ' ';
        train += *part;
      }
      text += "\n" + train;
    }
  }
  // Counts legs from 1 and over the whole connection, whatever map they are on: the second of
  // three shows (2/3).
  if (legs_.size() > 1)
    text += "  (" + std::to_string(stop.leg + 1) + "/" + std::to_string(legs_.size()) + ")";
  kernel.QoError();
  return text;
}

// ---- Drawing rules ----

LayerStyle StyleOf(GISLAYER_REC const& layer) {
  LayerStyle style;
  // The two low bits tell which scale limits apply: 1 the lower, 2 the upper, 3 both. Without its
  // bit a limit's value is ignored by LayerShownAtScale.
  style.has_min_scale = (layer.window_values[0] & 1) != 0;
  style.has_max_scale = (layer.window_values[0] & 2) != 0;
  style.min_scale = layer.window_values[1];
  style.max_scale = layer.window_values[2];
  style.text_colour = static_cast<uint32_t>(layer.window_values[3]) & 0xFFFFFF;
  style.symbol = static_cast<unsigned char>(layer.window_values[4]);
  style.reference_scale = layer.window_values[5];
  style.circle_radius = std::max(0, layer.window_values[6]);
  style.background = static_cast<uint32_t>(layer.window_values2[0]) & 0xFFFFFF;
  // Zero means the record names no operation, and the default of LayerStyle stays.
  if (layer.window_values2[1] != 0) style.raster_op = layer.window_values2[1];
  style.opaque = layer.window_values2[2] == 2;
  return style;
}

// Both limits are inclusive: a layer is still shown at exactly its minimum or maximum scale.
bool LayerShownAtScale(LayerStyle const& style, int scale) {
  if (style.has_min_scale && scale < style.min_scale) return false;
  if (style.has_max_scale && scale > style.max_scale) return false;
  return true;
}

// A reference of 100000 counts as 50000, so fonts double at scale 25000 and halve at 100000. A
// zero on either side leaves the sizes alone and avoids dividing by it.
double FontScale(LayerStyle const& style, int scale) {
  if (style.reference_scale == 0 || scale == 0) return 1;
  double reference = style.reference_scale == 1 ? 50000 : style.reference_scale / 2.0;
  return reference / scale;
}

// Each flag asks whether some vertex lies inward of one edge, which amounts to an overlap of
// bounding boxes. An area that surrounds the whole view passes without a vertex in it, and one
// wholly to the west fails. No points give false.
bool AreaReaches(std::span<const GISVERTEX_REC> points, MapRect const& visible) {
  bool left = false, right = false, above = false, below = false;
  for (GISVERTEX_REC const& p : points) {
    left |= p.x<visible.max_x, right |= p.x> visible.min_x;
    above |= p.y<visible.max_y, below |= p.y> visible.min_y;
  }
  return left && right && above && below;
}

// Unlike AreaReaches this wants a single vertex inside on both axes; a vertex exactly on the edge
// counts.
bool LineTouches(std::span<const GISVERTEX_REC> points, MapRect const& visible) {
  return std::any_of(points.begin(), points.end(), [&](GISVERTEX_REC const& p) {
    return p.x >= visible.min_x && p.x <= visible.max_x && p.y >= visible.min_y &&
           p.y <= visible.max_y;
  });
}

MapPrintPlace PlaceMapOnPage(double body_end, double header_height, double footer_height,
                             double page_height, double scale) {
  constexpr double kAbove = 50, kBelow = 100, kLeast = 200;
  MapPrintPlace place;
  place.bottom = page_height - footer_height - kBelow * scale;
  place.top = body_end + kAbove * scale;
  // With page height 2700, footer 50 and scale 1 the bottom is 2550. A body ending at 1000 leaves
  // 1500 and the map follows it; one ending at 2400 leaves 100, so the map starts 50 below the
  // next page's header. The least height is not multiplied by the scale, unlike the gaps.
  if (place.bottom - place.top < kLeast) {
    place.next_page = true;
    place.top = header_height + kAbove * scale;
  }
  // A page too small even for that still gets a map of the least height,
  // never one turned upside down.
  if (place.bottom - place.top < kLeast) place.bottom = place.top + kLeast;
  return place;
}

}  // namespace vemo
