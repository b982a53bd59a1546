#pragma once
// Drawing a map on any device: the layers as the kernel describes them,
// the towns, the shown connection and the station labels. The screen and
// the printer differ only in the style given.
#include <wx/colour.h>
#include <wx/dc.h>
#include <wx/font.h>

#include <vector>

#include "models/map/map_view_model.h"

namespace vemo {

// A colour of the kernel's data, 0x00BBGGRR.
wxColour FromColorRef(uint32_t colour);
// The kernel's pen, brush and font descriptions as wx objects; styles the
// device cannot draw fall back to plain ones.
wxPen MakeGisPen(GISPEN_REC const& pen);
wxBrush MakeGisBrush(GISBRUSH_REC const& brush);
wxFont MakeGisFont(GISFONT_REC const& font);
wxRasterOperationMode GisRasterOp(int code);

struct MapPaintStyle {
  wxColour background = *wxWHITE;
  bool printing = false;
  int route_pen_width = 1;  // pixels
  int dot_radius = 2;       // pixels
  int dpi = 96;             // vertical, for the layers' fonts
  wxFont station_font, town_font;
};

// Measures labels in the style's fonts on a device.
class WxLabelMeasurer : public ILabelMeasurer {
 public:
  WxLabelMeasurer(wxDC& dc, MapPaintStyle const& style) : dc_(dc), style_(style) {}
  void Measure(std::string_view text, bool station, int* width, int* height) override;

 private:
  wxDC& dc_;
  MapPaintStyle const& style_;
};

class MapPainter {
 public:
  explicit MapPainter(IGisKernel& gis) : gis_(gis) {}
  // The picture of a model with ready geometry; (0, 0) of the model's
  // screen is (0, 0) of the device.
  void Paint(wxDC& dc, MapViewModel const& model, MapPaintStyle const& style);

 private:
  void PaintLayer(wxDC& dc, MapViewModel const& model, GISLAYER_REC const& layer,
                  MapPaintStyle const& style);
  void PaintTowns(wxDC& dc, MapViewModel const& model, MapPaintStyle const& style);
  void PaintRoute(wxDC& dc, MapViewModel const& model, MapPaintStyle const& style);
  void PaintLabel(wxDC& dc, GisText const& label, MapPaintStyle const& style);
  // The screen points of map vertices, into the reused buffer.
  template <typename Vertex>
  wxPoint* Transform(MapViewModel const& model, std::span<const Vertex> vertices);

  IGisKernel& gis_;
  std::vector<wxPoint> points_;
};

}  // namespace vemo
