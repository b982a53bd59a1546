#pragma once
// Print templates: what a printout looks like, read from a text file per
// document and output kind. A template holds sections of text lines with
// their line directives, page keys, the markup strings that frame marked
// texts, substitutions, and the fonts, tab stops and pens of drawn output.
// Everything here is Windows-1250 bytes, as the files are.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vemo {

// Line directives: what happens to the next text line when it is emitted.
inline constexpr int kLineCenter = 1 << 24;
inline constexpr int kLineOverwrite = 1 << 25;
inline constexpr int kLineExpand = 1 << 26;
inline constexpr int kLineWrap = 1 << 27;
inline constexpr int kLineRight = 1 << 28;
inline constexpr int kLineScan = 1 << 29;

// The bit a number of the template language stands for: 0 for n <= 0,
// else 1 << (n - 1), the shift taken modulo 32.
int MakeCategoryBit(int n);

// The markup keys, in the order of their placeholders.
enum class Markup {
  kBoldOpenRem,
  kBoldCloseRem,
  kQoOpenRem,
  kQoCloseRem,
  kQoOpenSt,
  kQoCloseSt,
  kQoOpenTr,
  kQoCloseTr,
  kQoOpenTrStRem,
  kQoCloseTrStRem,
  kMarkOpenTr,
  kMarkCloseTr,
};
inline constexpr int kMarkupCount = 12;
inline constexpr std::array<std::string_view, kMarkupCount> kMarkupKeys = {
    "BOLDOPENREM", "BOLDCLOSEREM", "QOOPENREM",     "QOCLOSEREM",     "QOOPENST",   "QOCLOSEST",
    "QOOPENTR",    "QOCLOSETR",    "QOOPENTRSTREM", "QOCLOSETRSTREM", "MARKOPENTR", "MARKCLOSETR"};

struct CSection {
  std::string name;                // upper-cased
  std::vector<std::string> lines;  // quotes removed
  std::vector<int> flags;          // the line directives of each line
};

// The job a template is read for: text lines whose LEVEL or CATEGORY
// filter does not match it are dropped while reading.
struct TemplateJob {
  int level_bits = 0;
  int category_bit = 0;
  bool character_mode = false;  // .OVERWRITE only counts there
};

struct PrintTemplate {
  static constexpr int kMaxWidth = 1000;
  int width = 65;  // 0..kMaxWidth
  int page = 60;
  int top_margin = 150, bottom_margin = 150, left_margin = 200, right_margin = 200;
  bool build_palette = false;
  std::array<std::string, kMarkupCount> markup;
  std::vector<CSection> sections;

  // The first section of that name (letter case aside), or -1.
  int FindSection(std::string_view name) const;
  std::string const& markup_of(Markup key) const { return markup[static_cast<int>(key)]; }
};

// Reads the template text line by line (LF or CR LF).
PrintTemplate ParseTemplate(std::string_view text, TemplateJob const& job);

// The printed lines of one formatted template line under its directives. A
// WRAP line is wrapped to `width`: the first line from the margin, the
// later ones indented to the column of the template line's first insert
// (without the indent when it leaves no room); "|" and line breaks force a
// break, and a text of blanks gives no line. Any other line is cut at its
// line breaks, and each part is centred, expanded, aligned right, widened
// at "$$$" or doubled over itself as its directives say.
std::vector<std::string> ShapeTemplateLine(std::string text, std::string_view template_line,
                                           int flags, int width);

// The "Subst" pairs of a template in file order: every occurrence of
// `from` becomes `to`; the search goes on behind the inserted text. One
// application makes a text at most kMaxSubstGrowth bytes longer.
struct SubstPair {
  std::string from, to;
};
inline constexpr size_t kMaxSubstGrowth = 64 * 1024;
std::vector<SubstPair> SubstPairs(PrintTemplate const& print_template);
void ApplySubst(std::string& text, std::span<const SubstPair> pairs);

// The "GDI" section of drawn output, as records; making fonts and pens of
// them is the drawing code's business.
struct GdiFont {
  std::string name;
  int height = 0;  // 0.1 mm
  bool bold = false, underline = false, italic = false;
  int charset = 0;
  std::string face;
};
struct CGDITab {
  std::string name;
  int position = 0;  // 0.1 mm, or per cent of the page width for kind 2
  int kind = 0;      // 0 absolute, 1 relative, 2 per cent
  int extra = 0;     // 1: a wrapping stop
};
struct GdiPen {
  std::string name;
  int style = 0, width = 0, length = 0;
};
struct GdiRecords {
  std::vector<GdiFont> fonts;
  std::vector<CGDITab> tabs;
  std::vector<GdiPen> pens;
};
GdiRecords ParseGdiSection(PrintTemplate const& print_template);

// The palette of an RTF job: black first, then each colour (0x00BBGGRR)
// that is not 0xFFFFFFFF and not yet in it.
std::vector<uint32_t> BuildPalette(std::span<const uint32_t> colours);
// "{\colortbl\red0\green0\blue0;...}"
std::string FormatColourTable(std::span<const uint32_t> palette);

}  // namespace vemo
