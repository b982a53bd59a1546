#pragma once
// A print job's lines drawn through the system's printing: the printout the
// framework's print runs, and the device drawing output uses (any wxDC: the
// printer's, or a PDF in the tests).
//
// The printout lays every page out when printing is prepared: the system's
// printing prints exactly the pages announced there.
#include <wx/dc.h>
#include <wx/font.h>
#include <wx/pen.h>
#include <wx/print.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "print/drawn_output.h"

namespace vemo {

class CPrintParam;

// Drawn output on a wxDC whose units are device pixels; (0, 0) of the
// output is the corner inside the margins.
class WxPageCanvas : public IPageCanvas {
 public:
  WxPageCanvas(wxDC& dc, DrawnOutput const& output);

  void SelectFont(int font) override;
  double FontHeight() override;
  double FontAscent() override;
  double TextWidth(std::string_view text) override;
  void PartialWidths(std::string_view text, std::vector<double>* widths) override;
  void DrawText(std::string_view text, double x, double y, uint32_t colour,
                double clip_width) override;
  void DrawRule(int pen, double y, double width) override;

 private:
  struct Font {
    wxFont font;
    std::optional<double> height, ascent;
  };
  Font& Current() { return font_ < 0 ? own_font_ : fonts_[font_]; }
  void Measure(Font& font);
  wxCoord X(double x) const;
  wxCoord Y(double y) const;

  wxDC& dc_;
  PageGeometry geometry_;
  std::vector<Font> fonts_;
  Font own_font_;
  std::vector<wxPen> pens_;
  int font_ = -2;
};

// What a window draws on the printed pages after the header, body and
// footer: the map draws itself in the room the body leaves, or on a page
// of its own. Lengths are tenths of a millimetre below the top margin;
// output.geometry() turns them into the device's units (left, top, units_x,
// units_y) and gives the page inside the margins and the scale of the
// template's lengths.
struct PageAddition {
  // Pages of its own after the job's (0 when null), asked once the job's
  // pages are laid out; `last_body_end` is where the last one's body ends.
  // Such a page gets the header and footer only.
  std::function<int(DrawnOutput const& output, double last_body_end)> own_pages;
  // Called for every page (from 0) with where its body ended (the header's
  // height on a page of its own).
  std::function<void(wxDC& dc, DrawnOutput const& output, int page, double body_end)> draw;
};

// The printout of the engine's open job: its header, footer and body lines
// and the [GDI] section of its template, copied when it is made.
class JobPrintout : public wxPrintout {
 public:
  JobPrintout(CPrintParam const& engine, std::string const& title, PageAddition addition = {});
  ~JobPrintout() override;

  void OnPreparePrinting() override;
  void GetPageInfo(int* min_page, int* max_page, int* from, int* to) override;
  bool HasPage(int page) override;
  bool OnPrintPage(int page) override;

  // What the printer tells of its page, as drawn output reads it.
  PrinterFacts Facts();
  // The job's pages and those the addition asked for.
  int page_count() const { return output_ ? output_->page_count() + own_pages_ : 0; }

 private:
  std::vector<std::string> header_, footer_, body_;
  GdiRecords gdi_;
  PrintTemplate margins_;
  PageAddition addition_;
  std::unique_ptr<DrawnOutput> output_;
  int own_pages_ = 0;
};

}  // namespace vemo
