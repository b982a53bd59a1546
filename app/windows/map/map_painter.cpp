#include "map_painter.h"

#include <wx/brush.h>
#include <wx/pen.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "shell/kernel_api.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

// The window codes of the map data: pen styles, brush styles and hatches,
// raster operations.
constexpr int kPenSolid = 0, kPenDash = 1, kPenDot = 2, kPenDashDot = 3, kPenDashDotDot = 4,
              kPenNull = 5;
constexpr int kBrushSolid = 0, kBrushNull = 1, kBrushHatched = 2;
constexpr int kRopCopy = 13, kRopXor = 7, kRopNot = 6;
// Text alignment of a map label: centred on its baseline.
constexpr int kAlignCentreBaseline = 4;

wxString Cp1250Text(const char* text) { return U8(Cp1250ToUtf8(text ? text : "")); }

// GTK's printer device remembers the colour it last handed to cairo and
// does not hand it over again, while each shape it fills puts cairo's own
// colour back when done: the two part, and later lines, dots and texts come
// out in a stale colour (white after a white dot). A transparent brush
// makes it forget, so every drawing on the printer first sets its colours
// afresh.
void Forget(wxDC& dc, MapPaintStyle const& style) {
  if (style.printing) dc.SetBrush(*wxTRANSPARENT_BRUSH);
}

void Use(wxDC& dc, MapPaintStyle const& style, wxPen const& pen, wxBrush const& brush) {
  Forget(dc, style);
  dc.SetPen(pen);
  dc.SetBrush(brush);
}

// A text in its colour. Its background, when it has one, is a rectangle of
// its own: the printer device fills a solid text background at the page's
// corner and then draws the text there too, outside the map.
void DrawTextAt(wxDC& dc, MapPaintStyle const& style, wxString const& text, int x, int y,
                wxColour const& colour, wxColour const* background = nullptr, double degrees = 0) {
  if (background) {
    wxCoord w = 0, h = 0;
    dc.GetTextExtent(text, &w, &h);
    Use(dc, style, *wxTRANSPARENT_PEN, wxBrush(*background));
    if (degrees == 0) {
      dc.DrawRectangle(x, y, w, h);
    } else {
      // The rectangle turned with the text about its top left corner.
      double radians = degrees * M_PI / 180, c = std::cos(radians), sn = std::sin(radians);
      wxPoint corners[4] = {{0, 0},
                            {static_cast<int>(w * c), static_cast<int>(-w * sn)},
                            {static_cast<int>(w * c + h * sn), static_cast<int>(-w * sn + h * c)},
                            {static_cast<int>(h * sn), static_cast<int>(h * c)}};
      dc.DrawPolygon(4, corners, x, y);
    }
  }
  Forget(dc, style);
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  dc.SetTextForeground(colour);
  if (degrees != 0)
    dc.DrawRotatedText(text, x, y, degrees);
  else
    dc.DrawText(text, x, y);
}

}  // namespace

wxColour FromColorRef(uint32_t colour) {
  return wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
}

wxPen MakeGisPen(GISPEN_REC const& pen) {
  wxPenStyle style = wxPENSTYLE_SOLID;
  switch (pen.style) {
    case kPenDash:
      style = wxPENSTYLE_LONG_DASH;
      break;
    case kPenDot:
      style = wxPENSTYLE_DOT;
      break;
    case kPenDashDot:
    case kPenDashDotDot:
      style = wxPENSTYLE_DOT_DASH;
      break;
    case kPenNull:
      return *wxTRANSPARENT_PEN;
    default:
      break;
  }
  (void)kPenSolid;
  return wxPen(FromColorRef(pen.color), std::max(1, pen.width), style);
}

wxBrush MakeGisBrush(GISBRUSH_REC const& brush) {
  if (brush.style == kBrushNull) return *wxTRANSPARENT_BRUSH;
  wxBrushStyle style = wxBRUSHSTYLE_SOLID;
  if (brush.style == kBrushHatched) {
    static constexpr wxBrushStyle kHatches[] = {
        wxBRUSHSTYLE_HORIZONTAL_HATCH, wxBRUSHSTYLE_VERTICAL_HATCH, wxBRUSHSTYLE_FDIAGONAL_HATCH,
        wxBRUSHSTYLE_BDIAGONAL_HATCH,  wxBRUSHSTYLE_CROSS_HATCH,    wxBRUSHSTYLE_CROSSDIAG_HATCH};
    if (brush.hatch >= 0 && brush.hatch < 6) style = kHatches[brush.hatch];
  }
  (void)kBrushSolid;
  return wxBrush(FromColorRef(brush.color), style);
}

wxFont MakeGisFont(GISFONT_REC const& font) {
  wxFontInfo info(wxSize(0, std::max(1, std::abs(font.height))));
  std::string face(font.face, strnlen(font.face, sizeof font.face));
  if (!face.empty()) info.FaceName(U8(Cp1250ToUtf8(face)));
  info.Family(wxFONTFAMILY_SWISS);
  return wxFont(info);
}

// A cairo device draws with few of the window codes; the rest copy.
wxRasterOperationMode GisRasterOp(int code) {
  switch (code) {
    case kRopXor:
      return wxXOR;
    case kRopNot:
      return wxINVERT;
    default:
      (void)kRopCopy;
      return wxCOPY;
  }
}

void WxLabelMeasurer::Measure(std::string_view text, bool station, int* width, int* height) {
  dc_.SetFont(station ? style_.station_font : style_.town_font);
  wxCoord w = 0, h = 0;
  dc_.GetTextExtent(U8(text), &w, &h);
  *width = w, *height = h;
}

template <typename Vertex>
wxPoint* MapPainter::Transform(MapViewModel const& model, std::span<const Vertex> vertices) {
  if (points_.size() < vertices.size()) points_.resize(vertices.size());
  for (size_t i = 0; i < vertices.size(); ++i) {
    MapPoint p = model.ToScreen({vertices[i].x, vertices[i].y});
    points_[i] = wxPoint(p.x, p.y);
  }
  return points_.data();
}

void MapPainter::Paint(wxDC& dc, MapViewModel const& model, MapPaintStyle const& style) {
  if (!model.geometry_ready()) return;
  for (const GISLAYER_REC* layer : model.layers1()) PaintLayer(dc, model, *layer, style);
  for (const GISLAYER_REC* layer : model.layers2()) PaintLayer(dc, model, *layer, style);
  PaintTowns(dc, model, style);
  PaintRoute(dc, model, style);
  dc.SetFont(style.station_font);
  for (GisText const& label : model.station_labels())
    if (label.visible && model.InVisible(label.x, label.y)) PaintLabel(dc, label, style);
}

void MapPainter::PaintLayer(wxDC& dc, MapViewModel const& model, GISLAYER_REC const& layer,
                            MapPaintStyle const& style) {
  LayerStyle values = StyleOf(layer);
  if (!LayerShownAtScale(values, model.scale())) return;
  MapRect const& visible = model.visible();
  dc.SetLogicalFunction(GisRasterOp(values.raster_op));
  wxColour text_background = FromColorRef(values.background);
  wxColour const* opaque = values.opaque ? &text_background : nullptr;

  auto areas = CountedSpan(layer.areas);
  auto lines = CountedSpan(layer.lines);
  if (!areas.empty() || !lines.empty()) {
    // White areas follow the window's background.
    uint32_t background = static_cast<uint32_t>(style.background.GetRGB());
    wxBrush brush = MakeGisBrush(gis_.QoGetBrushGIS(&layer, 0xFFFFFF, background));
    wxPen pen = MakeGisPen(gis_.QoGetPenGIS(&layer));
    for (const GISVERTEX_REC* area : areas) {
      auto vertices = CountedSpan(area);
      if (vertices.size() < 2 || !AreaReaches(vertices, visible)) continue;
      Use(dc, style, pen, brush);
      dc.DrawPolygon(static_cast<int>(vertices.size()), Transform(model, vertices));
    }
    for (const GISVERTEX_REC* line : lines) {
      auto vertices = CountedSpan(line);
      if (vertices.size() < 2 || !LineTouches(vertices, visible)) continue;
      Use(dc, style, pen, brush);
      dc.DrawLines(static_cast<int>(vertices.size()), Transform(model, vertices));
    }
  }
  auto points = CountedSpan(layer.points);
  double font_scale = FontScale(values, model.scale());
  if (!points.empty() && (values.symbol || values.circle_radius > 0)) {
    wxColour colour = FromColorRef(values.text_colour);
    if (values.symbol)
      dc.SetFont(MakeGisFont(gis_.QoGetFontGISEx(&layer, nullptr, style.dpi, font_scale)));
    char symbol[2] = {static_cast<char>(values.symbol), 0};
    wxString text = Cp1250Text(symbol);
    wxSize extent = values.symbol ? dc.GetTextExtent(text) : wxSize();
    for (GISPOINT_REC const& point : points) {
      if (!model.InVisible(point.x, point.y)) continue;
      MapPoint p = model.ToScreen({point.x, point.y});
      if (values.symbol) {
        DrawTextAt(dc, style, text, p.x - extent.x / 2, p.y - extent.y / 2, colour, opaque);
      } else {
        Use(dc, style, wxPen(colour), wxBrush(colour));
        dc.DrawCircle(p.x, p.y, values.circle_radius);
      }
    }
  }
  auto labels = CountedSpan(layer.labels);
  if (!labels.empty()) {
    wxColour colour = FromColorRef(values.text_colour);
    for (GISLABEL_REC const& label : labels) {
      if (!label.text || !model.InVisible(label.x, label.y)) continue;
      GISFONT_REC font = gis_.QoGetFontGISEx(&layer, &label, style.dpi, font_scale);
      dc.SetFont(MakeGisFont(font));
      wxString text = Cp1250Text(label.text);
      MapPoint p = model.ToScreen({label.x, label.y});
      double degrees = font.escapement / 10.0;
      if (label.alignment == kAlignCentreBaseline) {
        wxCoord w = 0, h = 0, descent = 0;
        dc.GetTextExtent(text, &w, &h, &descent);
        double radians = degrees * M_PI / 180;
        double ascent = h - descent;
        // Back along the text by half its width and up by its ascent, both
        // turned with it.
        p.x -= static_cast<int>(w / 2.0 * std::cos(radians) + ascent * std::sin(radians));
        p.y -= static_cast<int>(-w / 2.0 * std::sin(radians) + ascent * std::cos(radians));
      }
      DrawTextAt(dc, style, text, p.x, p.y, colour, opaque, degrees);
    }
  }
  dc.SetPen(wxNullPen);
  dc.SetBrush(wxNullBrush);
  dc.SetLogicalFunction(wxCOPY);
}

void MapPainter::PaintTowns(wxDC& dc, MapViewModel const& model, MapPaintStyle const& style) {
  // A marker for every town fetched, its size by the town's.
  for (GisText const& town : model.town_labels()) {
    wxColour colour = FromColorRef(town.colour);
    Use(dc, style, wxPen(colour), wxBrush(colour));
    MapPoint p = model.ToScreen({town.x, town.y});
    dc.DrawCircle(p.x, p.y, (town.label_class + 1) * style.dot_radius / 2);
  }
  dc.SetFont(style.town_font);
  for (GisText const& town : model.town_labels())
    if (town.visible) PaintLabel(dc, town, style);
}

void MapPainter::PaintRoute(wxDC& dc, MapViewModel const& model, MapPaintStyle const& style) {
  std::vector<MapLeg> const& legs = model.legs();
  dc.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
  uint32_t last = 0;
  wxPen pen(*wxBLACK, style.route_pen_width);
  for (size_t l = 0; l < legs.size(); ++l) {
    if (!model.OnCurrentMap(static_cast<int>(l))) continue;
    MapLeg const& leg = legs[l];
    // A leg without a colour of its own keeps the one before.
    if (leg.colour != MapLeg::kNoColour && leg.colour != last) {
      last = leg.colour;
      pen = wxPen(FromColorRef(last), style.route_pen_width);
    }
    Use(dc, style, pen, *wxTRANSPARENT_BRUSH);
    if (leg.points.size() >= 2)
      dc.DrawLines(static_cast<int>(leg.points.size()),
                   Transform(model, std::span<const MapPoint>(leg.points)));
  }
  for (size_t l = 0; l < legs.size(); ++l) {
    if (!model.OnCurrentMap(static_cast<int>(l))) continue;
    MapLeg const& leg = legs[l];
    wxColour colour = FromColorRef(leg.colour == MapLeg::kNoColour ? 0 : leg.colour);
    const GISLAYER_REC* stations = model.StationLayer(static_cast<int>(l));
    unsigned char symbol = stations ? StyleOf(*stations).symbol : 0;
    wxString text;
    wxSize extent;
    if (symbol) {
      dc.SetFont(MakeGisFont(gis_.QoGetFontGISEx(stations, nullptr, style.dpi, 1.0)));
      char bytes[2] = {static_cast<char>(symbol), 0};
      text = Cp1250Text(bytes);
      extent = dc.GetTextExtent(text);
    }
    wxPen pen(colour);
    wxBrush brush(colour);
    for (size_t i = leg.points.size(); i-- > 0;) {
      MapPoint p = model.ToScreen(leg.points[i]);
      bool end = i == 0 || i + 1 == leg.points.size();
      if (end && symbol) {
        DrawTextAt(dc, style, text, p.x - extent.x / 2, p.y - extent.y / 2, colour);
        continue;
      }
      if (end && !symbol) {
        // A map without a station symbol: the ends as larger dots.
        Use(dc, style, pen, wxBrush(style.background));
        dc.DrawCircle(p.x, p.y, style.dot_radius * 2);
      }
      Use(dc, style, pen, brush);
      dc.DrawCircle(p.x, p.y, style.dot_radius);
    }
  }
}

void MapPainter::PaintLabel(wxDC& dc, GisText const& label, MapPaintStyle const& style) {
  wxString text = U8(label.text);
  wxColour colour = FromColorRef(label.colour);
  if (style.printing) {
    DrawTextAt(dc, style, text, label.screen_x, label.screen_y, colour, &style.background);
    return;
  }
  // A halo in the background's colour keeps the text readable over lines.
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy)
      if (dx || dy)
        DrawTextAt(dc, style, text, label.screen_x + dx, label.screen_y + dy, style.background);
  DrawTextAt(dc, style, text, label.screen_x, label.screen_y, colour);
}

}  // namespace vemo
