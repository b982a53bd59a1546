#pragma once
// Drawn output: a job's header, body and footer lines on printed pages,
// with the fonts, tab stops, rules and colours of the template's [GDI]
// section. A line is cut into style runs at each "[[key]]"; a key names a
// font, a tab stop, a pen (the line is a rule), a colour "Cbbggrr" or a
// width "W<n>" for the next text.
//
// Lengths are tenths of a millimetre from the top left corner of the area
// inside the margins, y growing downwards; the device converts them once
// through its resolution. The pages are laid out before the first one is
// printed: the system's printing wants the page count in advance, and
// printing a page lays it out again from where the layout found it begins,
// so that both agree. Every page takes at least one body line, and every
// continuation of a wrapped text takes at least one character of it, so a
// job always ends.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "print/print_template.h"

namespace vemo {

// One style run: the names of its key (the text between "[[" and "]]",
// empty before the first key) and its text up to the next key.
struct StyleRun {
  std::string key;
  std::string text;
  bool operator==(StyleRun const&) const = default;
};
// Where several "[" stand together the last two open the key, so that a
// literal "[" can stand before one.
std::vector<StyleRun> SplitStyleRuns(std::string_view line);

// The font, tab stop and colour in force at the end of a line, as the key
// that a line going on below it begins with ("[[F4,T5]]"; empty when the
// line names none). `carried` is the key that was in force before it. A
// text of several lines goes on in the style it broke in, not from the
// page's left edge in the device's colour.
std::string StyleInForce(std::string_view line, GdiRecords const& gdi,
                         std::string_view carried = {});

// What a printer tells of its page, in its device units.
struct PrinterFacts {
  int ppi_x = 0, ppi_y = 0;
  // The area the device draws on, and its offset from the sheet's corner.
  int printable_width = 0, printable_height = 0;
  int offset_x = 0, offset_y = 0;
  // The whole sheet, in device units and in millimetres; 0 when unknown.
  int paper_width = 0, paper_height = 0;
  int paper_width_mm = 0, paper_height_mm = 0;
};

// The page as drawn output uses it.
struct PageGeometry {
  // Of every length of the [GDI] section: the sheet's shorter side over
  // the width of an A4 sheet, 1 when the sheet's size is unknown.
  double scale = 1;
  // Device units per tenth of a millimetre.
  double units_x = 1, units_y = 1;
  // Device units of the top left corner inside the margins.
  int left = 0, top = 0;
  // The area inside the margins, in tenths of a millimetre.
  double width = 0, height = 0;
};
// A device that tells no size in millimetres (or tells 0) is measured by its
// resolution.
PageGeometry ComputePageGeometry(PrinterFacts const& facts, PrintTemplate const& print_template);

// A device to lay out and draw on. Texts are Windows-1250 bytes, one
// character each; lengths are tenths of a millimetre.
class IPageCanvas {
 public:
  virtual ~IPageCanvas() = default;
  // An index into DrawnOutput::fonts(); -1 the device's own font.
  virtual void SelectFont(int font) = 0;
  // Of the selected font: its line height and the part above the baseline.
  virtual double FontHeight() = 0;
  virtual double FontAscent() = 0;
  virtual double TextWidth(std::string_view text) = 0;
  // (*widths)[i]: the width of the text's first i + 1 characters.
  virtual void PartialWidths(std::string_view text, std::vector<double>* widths) = 0;
  // The text's top left corner at (x, y), in the colour 0x00BBGGRR; a clip
  // width of 0 or more cuts it to a band that wide.
  virtual void DrawText(std::string_view text, double x, double y, uint32_t colour,
                        double clip_width) = 0;
  // A horizontal line in pen `pen` (an index into DrawnOutput::pens())
  // from 0 to `width` at y.
  virtual void DrawRule(int pen, double y, double width) = 0;
};

// What FitText makes of a wrapping text: the part drawn on this line and
// how many characters it uses up.
struct FittedText {
  std::string text;
  size_t consumed = 0;
};
// The part of `text` that fits `room`, broken at a blank or "|" (a "|"
// always breaks and is never printed). A text that fits nowhere still gives
// its first character.
FittedText FitText(IPageCanvas& canvas, std::string_view text, double room);

class DrawnOutput {
 public:
  // The lines are the job's (Windows-1250); the lengths of `gdi` are
  // scaled by the geometry.
  DrawnOutput(std::vector<std::string> header, std::vector<std::string> footer,
              std::vector<std::string> body, GdiRecords const& gdi, PageGeometry const& geometry);

  // The fonts and pens the canvas draws with, their lengths scaled.
  std::vector<GdiFont> const& fonts() const { return fonts_; }
  std::vector<GdiPen> const& pens() const { return pens_; }
  PageGeometry const& geometry() const { return geometry_; }

  // Lays every page out on the canvas, which measures; at least one page,
  // also for an empty body.
  void Paginate(IPageCanvas& canvas);
  int page_count() const { return static_cast<int>(pages_.size()); }
  double header_height() const { return header_height_; }
  double footer_height() const { return footer_height_; }

  // Where the body of page `page` (from 0) ends, as laid out.
  double body_end(int page) const;

  // Draws the header (when asked), the page's body lines and the footer
  // (when asked) of page `page` (from 0); returns where the body ended. A
  // page after the body's last (one a window adds for a drawing of its
  // own) gets the header and footer only.
  double PrintPage(IPageCanvas& canvas, int page, bool header, bool footer);

 private:
  // Where a page's body begins: the line, the rest of a wrapped line (when
  // it was wrapped), and the font in force.
  struct Cursor {
    size_t line = 0;
    bool continued = false;
    std::string rest;
    int font = -1;
  };
  // What one line drew: its height and the rest when it wrapped.
  struct LineResult {
    double height = 0;
    bool wrapped = false;
    std::string rest;
  };
  enum class Name { kNone, kFont, kTab, kPen, kColour, kWidth };
  struct Resolved {
    Name kind = Name::kNone;
    int index = 0;
    uint32_t value = 0;
  };
  Resolved Resolve(std::string_view name) const;
  // Whether a line's first name is a pen, and that pen.
  int RuleOf(std::vector<StyleRun> const& runs) const;
  double MeasureLine(IPageCanvas& canvas, std::vector<StyleRun> const& runs, int font);
  // Lays out (and with `draw` draws) the lines from the cursor at y; with a
  // limit stops before the first line that passes it, after at least one.
  // Returns the y where it stopped.
  double DrawLines(IPageCanvas& canvas, std::vector<std::string> const& lines, Cursor* cursor,
                   double y, double limit, bool draw);
  LineResult DrawLine(IPageCanvas& canvas, std::vector<StyleRun> const& runs, int* font, double y,
                      bool draw);

  std::vector<std::string> header_, footer_, body_;
  std::vector<GdiFont> fonts_;
  std::vector<CGDITab> tabs_;
  std::vector<GdiPen> pens_;
  PageGeometry geometry_;
  double header_height_ = 0, footer_height_ = 0;
  int header_end_font_ = -1;
  std::vector<Cursor> pages_;
  std::vector<double> body_ends_;
};

}  // namespace vemo
