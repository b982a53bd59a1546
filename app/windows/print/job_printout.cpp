/*
 * Lays out and prints a job's lines on whatever device wx supplies. OnPreparePrinting comes first:
 * it computes the page geometry, paginates against the real device's fonts and learns how many
 * extra pages the addition wants. The page range wx then asks for rests on that count, and
 * OnPrintPage draws one page at a time through a new WxPageCanvas. The canvas converts between the
 * layout's lengths and device pixels in both directions, measuring as well as drawing.
 */
#include "job_printout.h"

#include <algorithm>
#include <cmath>

#include "print/print_engine.h"
#include "shell/kernel_api.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

// The device's own font, where a line names none: a plain face of the
// size the templates' body text has.
const GdiFont kOwnFont{"", 35, false, false, false, 238, "DejaVu Sans"};

// The height is scaled to pixels and kept to at least 1. With units_y 1.18 a height of 35 gives
// 41.3, so 41 pixels. The width of 0 leaves the proportions to the font.
wxFont MakeFont(GdiFont const& record, double units_y) {
  // A height of 0 asks for the usual size.
  int tenths = record.height > 0 ? record.height : kOwnFont.height;
  int pixels = std::max(1, static_cast<int>(std::lround(tenths * units_y)));
  wxFontInfo info(wxSize(0, pixels));
  info.Family(wxFONTFAMILY_SWISS)
      .Bold(record.bold)
      .Italic(record.italic)
      .Underlined(record.underline);
  if (!record.face.empty()) info.FaceName(U8(record.face));
  return wxFont(info);
}

// The pen styles the templates write by their system numbers.
wxPenStyle PenStyle(int style) {
  // Styles 3 and 4 look the same here, and a number not listed, 0 included, draws a solid line.
  switch (style) {
    case 1:
      return wxPENSTYLE_SHORT_DASH;
    case 2:
      return wxPENSTYLE_DOT;
    case 3:
      return wxPENSTYLE_DOT_DASH;
    case 4:
      return wxPENSTYLE_DOT_DASH;
    case 5:
      return wxPENSTYLE_TRANSPARENT;
    default:
      return wxPENSTYLE_SOLID;
  }
}

wxString Text(std::string_view cp1250) { return U8(Cp1250ToUtf8(cp1250)); }

}  // namespace

// Fonts and pens keep the order of the output's lists, as SelectFont and DrawRule take indexes
// into them. Both are sized for this geometry. The device must outlive the canvas, which holds
// only a reference.
WxPageCanvas::WxPageCanvas(wxDC& dc, DrawnOutput const& output)
    : dc_(dc), geometry_(output.geometry()) {
  for (GdiFont const& font : output.fonts())
    fonts_.push_back({MakeFont(font, geometry_.units_y), {}, {}});
  own_font_.font = MakeFont(kOwnFont, geometry_.units_y);
  for (GdiPen const& pen : output.pens()) {
    // A thin pen never rounds away: width 1 at units_y 0.4 would give 0 and is drawn 1 pixel wide.
    int width = std::max(1, static_cast<int>(std::lround(pen.width * geometry_.units_y)));
    pens_.emplace_back(*wxBLACK, width, PenStyle(pen.style));
  }
  dc_.SetBackgroundMode(wxBRUSHSTYLE_TRANSPARENT);
}

wxCoord WxPageCanvas::X(double x) const {
  return geometry_.left + static_cast<wxCoord>(std::lround(x * geometry_.units_x));
}

wxCoord WxPageCanvas::Y(double y) const {
  return geometry_.top + static_cast<wxCoord>(std::lround(y * geometry_.units_y));
}

void WxPageCanvas::SelectFont(int font) {
  // -1 stands for the own font, and numbers past the list fall back to it. The initial -2 means
  // that nothing is set on the device yet, which is why measuring and drawing select -1 first.
  if (font >= static_cast<int>(fonts_.size())) font = -1;
  if (font == font_) return;
  font_ = font;
  dc_.SetFont(Current().font);
}

void WxPageCanvas::Measure(Font& font) {
  // Measured once for each font and kept. The font must already be selected, since GetTextExtent
  // uses the device's current one.
  if (font.height) return;
  wxCoord width = 0, height = 0, descent = 0;
  // Letters that reach above and below the line.
  dc_.GetTextExtent(U8("ÁÉgjy"), &width, &height, &descent);
  font.height = height / geometry_.units_y;
  font.ascent = (height - descent) / geometry_.units_y;
}

double WxPageCanvas::FontHeight() {
  if (font_ == -2) SelectFont(-1);
  Measure(Current());
  return *Current().height;
}

double WxPageCanvas::FontAscent() {
  if (font_ == -2) SelectFont(-1);
  Measure(Current());
  return *Current().ascent;
}

double WxPageCanvas::TextWidth(std::string_view text) {
  if (text.empty()) return 0;
  if (font_ == -2) SelectFont(-1);
  return dc_.GetTextExtent(Text(text)).GetWidth() / geometry_.units_x;
}

// Each entry is the width from the start of the text through that character, not the character's
// own width.
void WxPageCanvas::PartialWidths(std::string_view text, std::vector<double>* widths) {
  widths->clear();
  if (text.empty()) return;
  if (font_ == -2) SelectFont(-1);
  wxArrayInt extents;
  dc_.GetPartialTextExtents(Text(text), extents);
  for (int extent : extents) widths->push_back(extent / geometry_.units_x);
  // Every byte is one character; should the two ever differ, the last
  // extent stands for the rest.
  double last = widths->empty() ? 0 : widths->back();
  widths->resize(text.size(), last);
}

void WxPageCanvas::DrawText(std::string_view text, double x, double y, uint32_t colour,
                            double clip_width) {
  if (font_ == -2) SelectFont(-1);
  // Red is in the lowest byte: 0x0000FF gives pure red.
  dc_.SetTextForeground(wxColour(colour & 0xFF, (colour >> 8) & 0xFF, (colour >> 16) & 0xFF));
  wxString shown = Text(text);
  // A negative clip_width means no limit. With widths 10, 20 and 30 and a limit of 25, two
  // characters are drawn; one that ends exactly at the limit still fits.
  if (clip_width >= 0) {
    // Cut to the characters that fit the band: a clipping region would
    // outlive the text on some devices.
    std::vector<double> widths;
    PartialWidths(text, &widths);
    size_t fits = 0;
    while (fits < widths.size() && widths[fits] <= clip_width) ++fits;
    shown = shown.Left(fits);
  }
  dc_.DrawText(shown, X(x), Y(y));
}

void WxPageCanvas::DrawRule(int pen, double y, double width) {
  // A pen number outside the list draws nothing.
  if (pen < 0 || pen >= static_cast<int>(pens_.size())) return;
  dc_.SetPen(pens_[pen]);
  dc_.DrawLine(X(0), Y(y), X(width), Y(y));
  dc_.SetPen(wxNullPen);
}

JobPrintout::JobPrintout(CPrintParam const& engine, std::string const& title, PageAddition addition)
    : wxPrintout(U8(title)),
      header_(engine.header_lines()),
      footer_(engine.footer_lines()),
      body_(engine.body_lines()),
      gdi_(ParseGdiSection(engine.print_template())),
      addition_(std::move(addition)) {
  // Only the four margins are copied, for ComputePageGeometry later on.
  PrintTemplate const& from = engine.print_template();
  margins_.left_margin = from.left_margin;
  margins_.top_margin = from.top_margin;
  margins_.right_margin = from.right_margin;
  margins_.bottom_margin = from.bottom_margin;
}

JobPrintout::~JobPrintout() = default;

PrinterFacts JobPrintout::Facts() {
  PrinterFacts facts;
  GetPPIPrinter(&facts.ppi_x, &facts.ppi_y);
  GetPageSizePixels(&facts.printable_width, &facts.printable_height);
  // The sheet as the printer sees it, its corner left of and above the
  // printable area's.
  wxRect paper = GetPaperRectPixels();
  // A paper corner at -50 means the printable area starts 50 pixels into the sheet; a corner at 0
  // or more gives no offset.
  facts.offset_x = std::max(0, -paper.x);
  facts.offset_y = std::max(0, -paper.y);
  facts.paper_width = paper.width;
  facts.paper_height = paper.height;
  GetPageSizeMM(&facts.paper_width_mm, &facts.paper_height_mm);
  return facts;
}

// Paginate has to run before page_count and body_end can be asked. Without a device the output
// exists but is not laid out, and no extra pages are requested.
void JobPrintout::OnPreparePrinting() {
  PageGeometry geometry = ComputePageGeometry(Facts(), margins_);
  output_ = std::make_unique<DrawnOutput>(header_, footer_, body_, gdi_, geometry);
  own_pages_ = 0;
  if (wxDC* dc = GetDC()) {
    WxPageCanvas canvas(*dc, *output_);
    output_->Paginate(canvas);
    // The extra pages are settled now because wx takes the page range from here; a negative answer
    // counts as none.
    if (addition_.own_pages)
      own_pages_ =
          std::max(0, addition_.own_pages(*output_, output_->body_end(output_->page_count() - 1)));
  }
}

// At least page 1 is announced, even for an empty job, though HasPage then still answers false.
void JobPrintout::GetPageInfo(int* min_page, int* max_page, int* from, int* to) {
  *min_page = *from = 1;
  *max_page = *to = std::max(1, page_count());
}

bool JobPrintout::HasPage(int page) { return page >= 1 && page <= page_count(); }

bool JobPrintout::OnPrintPage(int page) {
  wxDC* dc = GetDC();
  // Returning false makes wx stop the job.
  if (!dc || !output_) return false;
  double body_end = 0;
  {
    // The canvas ends before the addition draws. It remembers which font it selected, and that
    // would no longer hold once other code sets fonts on the same device.
    WxPageCanvas canvas(*dc, *output_);
    body_end = output_->PrintPage(canvas, page - 1, true, true);
  }
  // wx counts pages from 1, the output and the addition from 0.
  if (addition_.draw) addition_.draw(*dc, *output_, page - 1, body_end);
  return true;
}

}  // namespace vemo
