/*
 * Turns lines with "[[key]]" marks into laid out pages and draws them on a canvas.
 * ComputePageGeometry first converts the printer's facts and the template's margins into a drawing
 * area and a scale, with which a DrawnOutput is built. Paginate must run before PrintPage: it
 * walks the lines without drawing and keeps a cursor for the start of each page, and PrintPage
 * walks again from that cursor. Both go through DrawLines and DrawLine, where the draw flag alone
 * tells measuring from printing, so the canvas must measure alike both times.
 */
#include "print/drawn_output.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace vemo {
namespace {

// An A4 sheet's width in hundredths of a millimetre: the sheet the
// templates' lengths are written for.
constexpr double kA4Width = 20997;
// Tenths of a millimetre in an inch: 300 dots per inch make 300 / 254, about 1.18 device units per
// tenth.
constexpr double kTenthsPerInch = 254;

bool IsBreak(char ch) { return ch == ' ' || ch == '|'; }

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// The names of a key, each trimmed.
std::vector<std::string_view> KeyNames(std::string_view key) {
  // There is at least one name, an empty one for an empty key, so callers may take front()
  // unchecked. "F4, T5" gives "F4" and "T5".
  std::vector<std::string_view> names;
  while (true) {
    size_t comma = key.find(',');
    names.push_back(Trimmed(key.substr(0, comma)));
    if (comma == std::string_view::npos) break;
    key.remove_prefix(comma + 1);
  }
  return names;
}

// A number after the name's letter, all of it in that base; false when
// there is none.
bool ParseNumber(std::string_view digits, int base, uint32_t* value) {
  // Eight digits are the most that 32 bits hold in base 16 (FFFFFFFF), and also fit in base 10
  // (99999999).
  if (digits.empty() || digits.size() > 8) return false;
  std::string text(digits);
  char* end = nullptr;
  unsigned long number = std::strtoul(text.c_str(), &end, base);
  // strtoul stops at the first character that is no digit of the base, so the end check turns down
  // "12x"; it would also accept a sign, which is refused here.
  if (end != text.c_str() + text.size() || text[0] == '-' || text[0] == '+') return false;
  *value = static_cast<uint32_t>(number);
  return true;
}

// The rest of a line after the part of a wrapping run already drawn: the
// run's own key, then what is left of its text and every later run.
std::string RestOfLine(std::vector<StyleRun> const& runs, size_t run, std::string_view text_left) {
  // The key is repeated so that the continuation returns to the same tab stop and wraps again.
  // With "two" left of a run keyed T5 and a run F1 "x" after it, the result is "[[T5]]two[[F1]]x".
  std::string rest = "[[" + runs[run].key + "]]";
  rest.append(text_left);
  for (size_t i = run + 1; i < runs.size(); ++i) rest += "[[" + runs[i].key + "]]" + runs[i].text;
  return rest;
}

}  // namespace

std::string StyleInForce(std::string_view line, GdiRecords const& gdi, std::string_view carried) {
  std::string font, tab, colour;
  auto named = [](auto const& records, std::string_view name) {
    return std::any_of(records.begin(), records.end(),
                       [name](auto const& record) { return record.name == name; });
  };
  // Putting the carried key in front lets the line's own names override it: "[[F4,T5]]" before
  // "a[[F2]]b" ends as "[[F2,T5]]".
  std::string both(carried);
  both.append(line);
  for (StyleRun const& run : SplitStyleRuns(both)) {
    for (std::string_view name : KeyNames(run.key)) {
      uint32_t value = 0;
      if (name.empty()) continue;
      // The same order as in Resolve, so a font or tab stop whose name looks like a colour is not
      // taken for one. Pens and widths match no branch and are not carried on.
      if (named(gdi.fonts, name))
        font = name;
      else if (named(gdi.tabs, name))
        tab = name;
      else if (name[0] == 'C' && ParseNumber(name.substr(1), 16, &value))
        colour = name;
    }
  }
  std::string key;
  for (std::string const* name : {&font, &tab, &colour}) {
    if (name->empty()) continue;
    key += key.empty() ? "[[" : ",";
    key += *name;
  }
  return key.empty() ? key : key + "]]";
}

std::vector<StyleRun> SplitStyleRuns(std::string_view line) {
  // Text before the first key goes into this run with its empty key: "a[[F1]]b" becomes ("", "a")
  // and ("F1", "b").
  std::vector<StyleRun> runs(1);
  size_t at = 0;
  while (at < line.size()) {
    size_t open = line.find("[[", at);
    if (open == std::string_view::npos) break;
    // "[[[F1]]" opens the key at its last two brackets.
    size_t key_start = open + 2;
    while (key_start < line.size() && line[key_start] == '[') ++key_start;
    size_t close = line.find("]]", key_start);
    // A key that is never closed is no key: its brackets stay in the text.
    if (close == std::string_view::npos) break;
    // Brackets beyond the last two belong to the text before the key. In "[[[F1]]" key_start is 3,
    // so one character, "[", is kept.
    runs.back().text.append(line.substr(at, key_start - 2 - at));
    runs.push_back({std::string(line.substr(key_start, close - key_start)), {}});
    at = close + 2;
  }
  runs.back().text.append(line.substr(std::min(at, line.size())));
  // A line that begins with a key has no text before it.
  if (runs.size() > 1 && runs.front().text.empty()) runs.erase(runs.begin());
  // Never empty: an empty line still gives one run without key or text, which RuleOf and
  // MeasureLine rely on when they take front().
  return runs;
}

PageGeometry ComputePageGeometry(PrinterFacts const& facts, PrintTemplate const& print_template) {
  PageGeometry geometry;
  // A device's resolution is what it draws by; its size in millimetres
  // only stands in where it tells no resolution.
  auto resolution = [](int ppi, int pixels, int mm) -> double {
    if (ppi > 0) return ppi;
    // For example 2480 pixels over 210 mm make 2480 * 25.4 / 210, about 300 dots per inch.
    if (pixels > 0 && mm > 0) return pixels * 25.4 / mm;
    return 72;
  };
  double ppi_x = resolution(facts.ppi_x, facts.paper_width, facts.paper_width_mm);
  double ppi_y = resolution(facts.ppi_y, facts.paper_height, facts.paper_height_mm);
  geometry.units_x = ppi_x / kTenthsPerInch;
  geometry.units_y = ppi_y / kTenthsPerInch;

  // The sheet in hundredths of a millimetre.
  auto sheet = [](int mm, int pixels, double ppi) -> double {
    if (mm > 0) return mm * 100.0;
    if (pixels > 0) return pixels * 2540.0 / ppi;
    return 0;
  };
  double sheet_width = sheet(facts.paper_width_mm, facts.paper_width, ppi_x);
  double sheet_height = sheet(facts.paper_height_mm, facts.paper_height, ppi_y);
  // The shorter side is used so that turning the sheet does not change the scale. A sheet 148 mm
  // by 210 mm gives 14800 / 20997, about 0.70, and its lengths shrink to that.
  if (sheet_width > 0 && sheet_height > 0)
    geometry.scale = std::min(sheet_width, sheet_height) / kA4Width;

  auto device = [](int tenths, double units) {
    return static_cast<int>(std::lround(tenths * units));
  };
  int left_margin = device(print_template.left_margin, geometry.units_x);
  int top_margin = device(print_template.top_margin, geometry.units_y);
  int right_margin = device(print_template.right_margin, geometry.units_x);
  int bottom_margin = device(print_template.bottom_margin, geometry.units_y);
  // Margins count from the sheet's corner, but the device draws from the corner of its printable
  // area, so the offset comes off: a margin of 100 units with an offset of 40 starts at 60. A
  // margin inside the unprintable edge starts at 0.
  geometry.left = std::max(0, left_margin - facts.offset_x);
  geometry.top = std::max(0, top_margin - facts.offset_y);

  // Two limits apply and the smaller wins: what is left of the printable area, and the sheet less
  // both margins when its size is known.
  int width = facts.printable_width - geometry.left;
  int height = facts.printable_height - geometry.top;
  if (facts.paper_width > 0)
    width = std::min(width, facts.paper_width - left_margin - right_margin);
  if (facts.paper_height > 0)
    height = std::min(height, facts.paper_height - top_margin - bottom_margin);
  // Back from device units to tenths of a millimetre. Margins wider than the sheet leave an area
  // of 0, not a negative one.
  geometry.width = std::max(0, width) / geometry.units_x;
  geometry.height = std::max(0, height) / geometry.units_y;
  return geometry;
}

FittedText FitText(IPageCanvas& canvas, std::string_view text, double room) {
  FittedText fitted;
  // Only the text up to its first "|" is measured: that is where it breaks
  // at the latest.
  size_t bar = text.find('|');
  size_t piece = bar == std::string_view::npos ? text.size() : bar + 1;
  std::vector<double> widths;
  // Widths are cumulative, so the count of leading entries within the room is the number of
  // characters that fit.
  canvas.PartialWidths(text.substr(0, piece), &widths);
  size_t fits = 0;
  while (fits < piece && fits < widths.size() && widths[fits] <= room) ++fits;
  size_t cut = piece;
  if (fits < piece) {
    cut = 0;
    // Starts at the first character that does not fit, since a blank there can be dropped and the
    // word before it fits exactly. With "one two three" and room for 9 characters, the search goes
    // back from index 9 to the blank at 7 and draws "one two". Index 0 is left out because a break
    // there would take nothing.
    for (size_t i = std::min(fits, piece - 1); i > 0; --i) {
      if (IsBreak(text[i])) {
        cut = i;
        break;
      }
    }
    // Without a blank to break at the text is cut where it stops fitting,
    // and a text whose first character does not fit gives that one all the
    // same: a wrap that takes nothing would never end.
    if (cut == 0) cut = std::max<size_t>(fits, 1);
  }
  // A text that fits whole keeps its blanks: the next run follows them.
  std::string_view drawn = text;
  // The second test catches a text used up whole whose last character is a bar: the bar must still
  // not be printed.
  if (cut < text.size() || (!text.empty() && text.back() == '|')) {
    drawn = Trimmed(text.substr(0, cut));
    if (!drawn.empty() && drawn.back() == '|') drawn = Trimmed(drawn.substr(0, drawn.size() - 1));
  }
  fitted.text = std::string(drawn);
  // Blanks and bars after the cut are used up too, so the continuation does not begin with them:
  // in the example above 7 becomes 8.
  fitted.consumed = cut;
  while (fitted.consumed < text.size() && IsBreak(text[fitted.consumed])) ++fitted.consumed;
  return fitted;
}

DrawnOutput::DrawnOutput(std::vector<std::string> header, std::vector<std::string> footer,
                         std::vector<std::string> body, GdiRecords const& gdi,
                         PageGeometry const& geometry)
    : header_(std::move(header)),
      footer_(std::move(footer)),
      body_(std::move(body)),
      fonts_(gdi.fonts),
      tabs_(gdi.tabs),
      pens_(gdi.pens),
      geometry_(geometry) {
  // Fonts and pens are scaled once, here. Tab stops stay as written and are scaled in DrawLine,
  // because some of them are percentages of the width, which must not be scaled.
  double scale = geometry_.scale;
  auto scaled = [scale](int length) { return static_cast<int>(std::lround(length * scale)); };
  for (GdiFont& font : fonts_) font.height = scaled(font.height);
  for (GdiPen& pen : pens_) {
    pen.width = scaled(pen.width);
    pen.length = scaled(pen.length);
  }
}

// Names from the [GDI] section win over the built-in "C" and "W" forms, and fonts over tab stops
// over pens. The index is the place in fonts_, tabs_ or pens_, the same one that the canvas gets.
// An unknown name gives kNone and is passed over.
DrawnOutput::Resolved DrawnOutput::Resolve(std::string_view name) const {
  Resolved resolved;
  if (name.empty()) return resolved;
  for (size_t i = 0; i < fonts_.size(); ++i)
    if (fonts_[i].name == name) return {Name::kFont, static_cast<int>(i), 0};
  for (size_t i = 0; i < tabs_.size(); ++i)
    if (tabs_[i].name == name) return {Name::kTab, static_cast<int>(i), 0};
  for (size_t i = 0; i < pens_.size(); ++i)
    if (pens_[i].name == name) return {Name::kPen, static_cast<int>(i), 0};
  uint32_t value = 0;
  if (name[0] == 'C' && ParseNumber(name.substr(1), 16, &value)) return {Name::kColour, 0, value};
  if (name[0] == 'W' && ParseNumber(name.substr(1), 10, &value)) return {Name::kWidth, 0, value};
  return resolved;
}

int DrawnOutput::RuleOf(std::vector<StyleRun> const& runs) const {
  Resolved first = Resolve(KeyNames(runs.front().key).front());
  return first.kind == Name::kPen ? first.index : -1;
}

// A rule is as high as its pen's length. Other lines take the first font in their first key, or
// else the font passed in; fonts named in later runs do not change the height. This leaves another
// font selected, so DrawLine selects its own again.
double DrawnOutput::MeasureLine(IPageCanvas& canvas, std::vector<StyleRun> const& runs, int font) {
  if (int pen = RuleOf(runs); pen >= 0) return pens_[pen].length;
  for (std::string_view name : KeyNames(runs.front().key)) {
    Resolved resolved = Resolve(name);
    if (resolved.kind == Name::kFont) {
      font = resolved.index;
      break;
    }
  }
  canvas.SelectFont(font);
  return canvas.FontHeight();
}

// Font changes go back through `font` and hold for the lines after this one, while position,
// colour and width begin anew on each line.
DrawnOutput::LineResult DrawnOutput::DrawLine(IPageCanvas& canvas,
                                              std::vector<StyleRun> const& runs, int* font,
                                              double y, bool draw) {
  LineResult result;
  result.height = MeasureLine(canvas, runs, *font);

  // Runs align their baselines to the first font the line selects.
  int first_font = *font;
  for (StyleRun const& run : runs) {
    bool found = false;
    for (std::string_view name : KeyNames(run.key)) {
      Resolved resolved = Resolve(name);
      if (resolved.kind == Name::kFont) {
        first_font = resolved.index;
        found = true;
        break;
      }
    }
    if (found) break;
  }
  canvas.SelectFont(first_font);
  double line_ascent = canvas.FontAscent();
  // Back to the font carried in: text before the line's first font key is still drawn in that one.
  canvas.SelectFont(*font);

  double x = 0;
  uint32_t colour = 0;
  double band = -1;
  for (size_t r = 0; r < runs.size(); ++r) {
    StyleRun const& run = runs[r];
    bool wrapping = false;
    for (std::string_view name : KeyNames(run.key)) {
      Resolved resolved = Resolve(name);
      switch (resolved.kind) {
        case Name::kFont:
          *font = resolved.index;
          canvas.SelectFont(*font);
          break;
        case Name::kTab: {
          CGDITab const& tab = tabs_[resolved.index];
          // Kind 1 moves on from the current position, kind 2 is a percentage of the width (50 of
          // 1900 gives 950), and the others are a distance from the left edge.
          if (tab.kind == 1) {
            x += tab.position * geometry_.scale;
          } else if (tab.kind == 2) {
            x = tab.position * geometry_.width / 100;
          } else {
            x = tab.position * geometry_.scale;
          }
          // Holds for this run only, and the last tab stop in its key decides.
          wrapping = tab.extra == 1;
          break;
        }
        case Name::kPen:
          // A rule is the whole line; the rest of it is not drawn.
          if (draw)
            canvas.DrawRule(resolved.index, y + pens_[resolved.index].length / 2.0,
                            geometry_.width);
          return result;
        case Name::kColour:
          colour = resolved.value;
          break;
        case Name::kWidth:
          band = resolved.value * geometry_.scale;
          break;
        case Name::kNone:
          break;
      }
    }

    double ascent = canvas.FontAscent();
    // A smaller font is moved down to share the baseline: ascents of 30 for the line and 20 for
    // the run give 10. A taller font is not raised above y.
    double top = y + std::max(0.0, line_ascent - ascent);
    if (wrapping && !run.text.empty()) {
      double room = geometry_.width - x;
      // Wrapping needs room for at least three W's, or twelve when the run is a single character
      // and the next run begins with a colon.
      double least = canvas.TextWidth("WWW");
      if (run.text.size() == 1 && r + 1 < runs.size() && !runs[r + 1].text.empty() &&
          runs[r + 1].text[0] == ':')
        least *= 4;
      if (room >= least) {
        FittedText fitted = FitText(canvas, run.text, room);
        if (draw && !fitted.text.empty()) canvas.DrawText(fitted.text, x, top, colour, -1);
        // Something is left over, so the later runs wait as well: they go into the rest and are
        // drawn after it.
        if (fitted.consumed < run.text.size()) {
          result.wrapped = true;
          result.rest = RestOfLine(runs, r, std::string_view(run.text).substr(fitted.consumed));
          return result;
        }
        x += canvas.TextWidth(fitted.text);
        continue;
      }
      // No room to wrap in: the rest of the line goes on unwrapped, cut at
      // the page's edge, rather than being tried again on every later line.
      band = std::max(0.0, geometry_.width - x);
    }
    if (run.text.empty()) continue;
    double width = canvas.TextWidth(run.text);
    // The next text starts after the shorter of the text and its band: 120 wide in a band of 100
    // moves x by 100. The band is then cleared so that the following text is not cut.
    if (band >= 0) {
      if (draw) canvas.DrawText(run.text, x, top, colour, band);
      x += std::min(width, band);
      band = -1;
    } else {
      if (draw) canvas.DrawText(run.text, x, top, colour, -1);
      x += width;
    }
  }
  return result;
}

double DrawnOutput::DrawLines(IPageCanvas& canvas, std::vector<std::string> const& lines,
                              Cursor* cursor, double y, double limit, bool draw) {
  bool first = true, placed = false;
  while (cursor->line < lines.size()) {
    std::string const& text = cursor->continued ? cursor->rest : lines[cursor->line];
    // The runs hold copies, so replacing cursor->rest further down, which `text` may refer to,
    // does not disturb them.
    std::vector<StyleRun> runs = SplitStyleRuns(text);
    // A rule at the top that another rule follows would draw two.
    if (first && RuleOf(runs) >= 0 && !cursor->continued && cursor->line + 1 < lines.size() &&
        RuleOf(SplitStyleRuns(lines[cursor->line + 1])) >= 0) {
      // Clearing `first` means that at most one line is dropped in a call.
      ++cursor->line;
      first = false;
      continue;
    }
    first = false;
    // A negative limit means none, as for header and footer. A line that ends exactly at the limit
    // still fits, and one too high for the whole page is placed if it comes first; otherwise the
    // pages would never advance.
    if (limit >= 0 && placed && y + MeasureLine(canvas, runs, cursor->font) > limit) break;
    LineResult result = DrawLine(canvas, runs, &cursor->font, y, draw);
    y += result.height;
    placed = true;
    if (result.wrapped) {
      // The cursor stays on the same line and the rest counts as a line of its own, so a wrapped
      // text can go on over a page's end.
      cursor->continued = true;
      cursor->rest = std::move(result.rest);
    } else {
      cursor->continued = false;
      cursor->rest.clear();
      ++cursor->line;
    }
  }
  return y;
}

void DrawnOutput::Paginate(IPageCanvas& canvas) {
  pages_.clear();
  Cursor header;
  header_height_ = DrawLines(canvas, header_, &header, 0, -1, false);
  header_end_font_ = header.font;
  Cursor footer;
  footer_height_ = DrawLines(canvas, footer_, &footer, 0, -1, false);

  Cursor body;
  // The body goes on in the font that the header ended in. As it is kept in the page's cursor,
  // this also holds when a page is printed without its header.
  body.font = header_end_font_;
  // Measured from the top of the area, not of the body: with a height of 2500, a header of 200 and
  // a footer of 100, the body runs from 200 to 2400.
  double limit = geometry_.height - footer_height_;
  body_ends_.clear();
  do {
    // Stored before DrawLines moves the cursor on, so the entry is where this page begins. The
    // loop tests at its end, which gives an empty body its one page.
    pages_.push_back(body);
    body_ends_.push_back(DrawLines(canvas, body_, &body, header_height_, limit, false));
  } while (body.line < body_.size());
}

double DrawnOutput::body_end(int page) const {
  return page >= 0 && page < page_count() ? body_ends_[page] : header_height_;
}

double DrawnOutput::PrintPage(IPageCanvas& canvas, int page, bool header, bool footer) {
  if (page < 0) return header_height_;
  if (header) {
    Cursor cursor;
    DrawLines(canvas, header_, &cursor, 0, -1, true);
  }
  // Header and footer keep their room even when they are not drawn, so the body stands where the
  // layout put it.
  double end = header_height_;
  if (page < page_count()) {
    // A copy, so that the stored start stays as it was and the page can be printed again.
    Cursor body = pages_[page];
    end = DrawLines(canvas, body_, &body, header_height_, geometry_.height - footer_height_, true);
  }
  if (footer) {
    Cursor cursor;
    // Starts one footer height above the bottom, so that its last line ends at the lower margin.
    DrawLines(canvas, footer_, &cursor, geometry_.height - footer_height_, -1, true);
  }
  return end;
}

}  // namespace vemo
