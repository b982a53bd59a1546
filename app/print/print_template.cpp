/*
 * Turns template text into the sections and settings of one job, and later shapes the formatted
 * lines. The parser picks the meaning of a line by its first character; flags from directives wait
 * in pending_ for the next text line, while LEVEL and CATEGORY conditions hold until another
 * directive changes them. ShapeTemplateLine then applies the flags stored beside a line. The Subst
 * and GDI sections are parsed like any other and read afterwards from the finished template, so
 * the job's conditions have already filtered their lines.
 */
#include "print/print_template.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "shell/text_fields.h"

namespace vemo {
namespace {

bool IsSpace(char ch) {
  return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n' || ch == '\v' || ch == '\f';
}

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Only ASCII letters change, so the bytes of UTF-8 names stay intact.
std::string Upper(std::string_view text) {
  std::string out(text);
  for (char& ch : out)
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 'a' + 'A');
  return out;
}

// The decimal value at the start of the text after blanks, as atoi reads
// it; false when there is no digit.
bool ReadNumber(std::string_view text, int* value) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // A sign alone, or one followed by a blank, is no number, and *value keeps what it held.
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return false;
  long long number = 0;
  // The value stops at 2147483647 instead of overflowing, and the first character that is no digit
  // ends it: "12ab" gives 12.
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    number = std::min<long long>(number * 10 + (text[i] - '0'), 0x7FFFFFFF);
  *value = static_cast<int>(negative ? -number : number);
  return true;
}

int NumberOr0(std::string_view text) {
  int value = 0;
  return ReadNumber(text, &value) ? value : 0;
}

// Empty items are kept, so positions hold: "1,,3" gives three items and an empty list gives one.
// Items are not trimmed, and they point into the caller's text, which must outlive them.
std::vector<std::string_view> SplitCommas(std::string_view list) {
  std::vector<std::string_view> items;
  size_t start = 0;
  for (;;) {
    size_t comma = list.find(',', start);
    items.push_back(list.substr(start, comma == std::string_view::npos ? comma : comma - start));
    if (comma == std::string_view::npos) return items;
    start = comma + 1;
  }
}

class Parser {
 public:
  explicit Parser(TemplateJob const& job) : job_(job) {}

  PrintTemplate Parse(std::string_view text) {
    size_t start = 0;
    while (start <= text.size()) {
      size_t end = text.find('\n', start);
      if (end == std::string_view::npos) end = text.size();
      Line(Trimmed(text.substr(start, end - start)));
      start = end + 1;
    }
    // The result is moved out, so a Parser serves for one text.
    return std::move(result_);
  }

 private:
  void Line(std::string_view line) {
    if (line.empty()) return;
    switch (line.front()) {
      case '[': {
        line.remove_prefix(1);
        // Without a "]" the rest of the line is the name. The conditions in force carry on into
        // the new section; only the pending flags are dropped.
        size_t close = line.find(']');
        result_.sections.push_back({Upper(line.substr(0, close)), {}, {}});
        pending_ = 0;
        return;
      }
      case ';':
        // A comment leaves the pending flags alone, so it may stand between a directive and its
        // text line.
        return;
      case '"':
        TextLine(line);
        return;
      case '.':
        Directive(Upper(line.substr(1)));
        return;
      default:
        // Keys set values of the whole template, whichever section they stand in and whatever the
        // conditions are.
        Key(line);
        pending_ = 0;
        return;
    }
  }

  // A mask of 0 sets no condition. With all_of_ 1 and any_of_ 20, level bits 17 pass (1 is there,
  // and 16 of the 20), but level bits 1 fail.
  bool Passes() const {
    if (all_of_ && (job_.level_bits & all_of_) != all_of_) return false;
    if (any_of_ && !(job_.level_bits & any_of_)) return false;
    if (category_ && !(category_ & job_.category_bit)) return false;
    return true;
  }

  void TextLine(std::string_view line) {
    // A line that is filtered out uses up its flags, or they would fall on the next text line.
    if (!Passes()) {
      pending_ = 0;
      return;
    }
    // A lone quote is no text line.
    if (line.size() < 2 || line.back() != '"') return;
    if (!result_.sections.empty()) {
      CSection& section = result_.sections.back();
      // Only the outer quotes go, so blanks inside them survive the trimming. lines and flags grow
      // together: one index serves both.
      section.lines.emplace_back(line.substr(1, line.size() - 2));
      section.flags.push_back(pending_);
    }
    pending_ = 0;
  }

  void Directive(std::string const& word) {
    if (word == "CENTER") {
      pending_ |= kLineCenter;
    } else if (word == "OVERWRITE") {
      if (job_.character_mode) pending_ |= kLineOverwrite;
    } else if (word == "EXPAND") {
      pending_ |= kLineExpand;
    } else if (word == "RIGHT") {
      pending_ |= kLineRight;
    } else if (word == "SCAN") {
      pending_ |= kLineScan;
    } else if (word == "WRAP") {
      // Assigned, not or-ed: WRAP discards the flags gathered before it, and ShapeTemplateLine
      // ignores those added after it.
      pending_ = kLineWrap;
    } else if (word == "CATEGORY") {
      category_ = 0;
    } else if (word == "LEVEL") {
      all_of_ = any_of_ = 0;
    } else if (size_t equals = word.find('='); equals != std::string::npos && equals > 0) {
      std::string key(Trimmed(std::string_view(word).substr(0, equals)));
      std::string_view list = Trimmed(std::string_view(word).substr(equals + 1));
      if (key == "LEVEL") {
        // A new LEVEL replaces the old one entirely. Numbers before OR must all be present, and of
        // those after it one is enough: "1,OR,3,5" gives all_of_ 1 and any_of_ 4 + 16 = 20.
        all_of_ = any_of_ = 0;
        bool any = false;
        for (std::string_view item : SplitCommas(list)) {
          int n = 0;
          if (item == "OR" || item == "AND") {
            any = true;
          } else if (ReadNumber(item, &n)) {
            (any ? any_of_ : all_of_) |= MakeCategoryBit(n);
          }
        }
      } else if (key == "CATEGORY") {
        // One match among the listed categories is enough: "2,4" gives 2 + 8 = 10, which passes a
        // category_bit of 8.
        category_ = 0;
        for (std::string_view item : SplitCommas(list)) {
          int n = 0;
          if (ReadNumber(item, &n)) category_ |= MakeCategoryBit(n);
        }
      }
    }
  }

  void Key(std::string_view line) {
    size_t equals = line.find('=');
    std::string key = Upper(Trimmed(line.substr(0, equals)));
    std::string_view value =
        equals == std::string_view::npos ? std::string_view() : Trimmed(line.substr(equals + 1));
    // The quotes go after the trimming, so a quoted value can begin or end with blanks.
    if (!value.empty() && value.front() == '"') value.remove_prefix(1);
    if (!value.empty() && value.back() == '"') value.remove_suffix(1);
    struct NumberKey {
      std::string_view name;
      int PrintTemplate::*member;
    };
    static constexpr NumberKey kNumbers[] = {
        {"WIDTH", &PrintTemplate::width},
        {"PAGE", &PrintTemplate::page},
        {"TOPMARGIN", &PrintTemplate::top_margin},
        {"BOTTOMMARGIN", &PrintTemplate::bottom_margin},
        {"LEFTMARGIN", &PrintTemplate::left_margin},
        {"RIGHTMARGIN", &PrintTemplate::right_margin},
    };
    // A number that cannot be read, or a key without "=", sets 0.
    for (NumberKey const& number : kNumbers)
      if (key == number.name) result_.*number.member = NumberOr0(value);
    // A line wider than any page would only exhaust the memory.
    result_.width = std::clamp(result_.width, 0, PrintTemplate::kMaxWidth);
    if (key == "BUILDPALETTE") result_.build_palette = NumberOr0(value) != 0;
    // The key is in capitals by now, so a name in kMarkupKeys must be too, or it would not match.
    for (int i = 0; i < kMarkupCount; ++i)
      if (key == kMarkupKeys[i]) result_.markup[i] = std::string(value);
  }

  TemplateJob job_;
  PrintTemplate result_;
  int pending_ = 0;
  int all_of_ = 0, any_of_ = 0, category_ = 0;
};

}  // namespace

// Numbers start at 1: 1 gives 1, 3 gives 4. Zero and below give no bit, and 33 shares the bit of
// 1. The shift is unsigned because 32 reaches the sign bit.
int MakeCategoryBit(int n) {
  if (n <= 0) return 0;
  return static_cast<int>(1u << ((n - 1) % 32));
}

int PrintTemplate::FindSection(std::string_view name) const {
  std::string upper = Upper(name);
  // Of sections with the same name the first one wins.
  for (size_t i = 0; i < sections.size(); ++i)
    if (sections[i].name == upper) return static_cast<int>(i);
  return -1;
}

PrintTemplate ParseTemplate(std::string_view text, TemplateJob const& job) {
  return Parser(job).Parse(text);
}

namespace {

// The order matters: the padding and filling steps measure the text against the width, so the
// doubling for OVERWRITE comes last. It puts a carriage return between two copies, which makes a
// character printer strike the line twice.
std::string ApplyDirectives(std::string text, int flags, int width) {
  if (flags & kLineCenter) PadCenter(text, width);
  // The first byte fills the whole width: "-" at width 5 becomes "-----".
  if ((flags & kLineExpand) && !text.empty()) text = std::string(std::max(width, 0), text[0]);
  if (flags & kLineRight) PadLeft(text, width);
  if (flags & kLineScan) {
    if (size_t at = text.find("$$$"); at != std::string::npos) {
      // The marker gives way to the blanks missing from the width: "Ab$$$12" at width 10 becomes
      // "Ab", six blanks, "12".
      text.erase(at, 3);
      int missing = width - static_cast<int>(text.size());
      if (missing > 0) text.insert(at, static_cast<size_t>(missing), ' ');
    }
  }
  if (flags & kLineOverwrite) text = text + '\r' + text;
  return text;
}

}  // namespace

std::vector<std::string> ShapeTemplateLine(std::string text, std::string_view template_line,
                                           int flags, int width) {
  std::vector<std::string> lines;
  if (flags & kLineWrap) {
    // A line break, CR LF or LF, becomes a forced break "|", in one pass.
    std::string joined;
    joined.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
      if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
      joined += text[i] == '\n' ? '|' : text[i];
    }
    text.swap(joined);
    // Continuation lines start under the first argument: for "Note: %s" the indent is 6, and at
    // width 40 they hold 34 characters of text.
    size_t percent = template_line.find('%');
    int indent = percent == std::string_view::npos ? 0 : static_cast<int>(percent);
    // An indent that leaves no column for text is given up.
    if (width - indent < 1) indent = 0;
    // The loop relies on TakeWrappedLine removing what it returns from text, and on an empty piece
    // meaning the end. If the first piece is empty there are no lines at all, unlike the branch
    // below, which returns at least one.
    std::string piece = TakeWrappedLine(text, width);
    while (!piece.empty()) {
      lines.push_back(std::move(piece));
      piece = TakeWrappedLine(text, width - indent);
      // Indented only after the test for empty, or the blanks would hide the end from the loop.
      if (!piece.empty()) piece.insert(0, static_cast<size_t>(indent), ' ');
    }
    return lines;
  }
  size_t start = 0;
  for (;;) {
    size_t end = text.find('\n', start);
    std::string part = text.substr(start, end == std::string::npos ? end : end - start);
    if (end != std::string::npos && !part.empty() && part.back() == '\r') part.pop_back();
    // Directives work on each part by itself, so every line of a multi-line text is aligned. A
    // text ending in a line feed yields a last, empty part.
    lines.push_back(ApplyDirectives(std::move(part), flags, width));
    if (end == std::string::npos) return lines;
    start = end + 1;
  }
}

std::vector<SubstPair> SubstPairs(PrintTemplate const& print_template) {
  std::vector<SubstPair> pairs;
  int index = print_template.FindSection("Subst");
  if (index < 0) return pairs;
  for (std::string const& line : print_template.sections[index].lines) {
    size_t equals = line.find('=');
    // A line without "=" has an empty "from" and changes nothing.
    if (equals == std::string::npos || equals == 0) continue;
    // The first "=" divides the line: "a=b=c" replaces "a" by "b=c". With nothing after it, the
    // occurrences are deleted.
    pairs.push_back({line.substr(0, equals), line.substr(equals + 1)});
  }
  return pairs;
}

// Pairs run in order on each other's results: "a=b" and then "b=c" turn "a" into "c". The "from"
// of a pair must not be empty, as it would match without moving forward; SubstPairs leaves such
// pairs out.
void ApplySubst(std::string& text, std::span<const SubstPair> pairs) {
  // Pairs that feed each other ("a=aa" eight times) would double the line
  // with every pair, and a line passes twice: its growth is capped, and
  // an occurrence that would pass the cap stays as it is, with the rest.
  const size_t limit = text.size() + kMaxSubstGrowth;
  std::string out;
  for (SubstPair const& pair : pairs) {
    size_t at = text.find(pair.from);
    if (at == std::string::npos) continue;
    // One pass builds the new text, instead of shifting the rest of the
    // line at every occurrence.
    out.clear();
    std::string_view rest = text;
    for (; at != std::string::npos; at = rest.find(pair.from)) {
      size_t tail = rest.size() - at - pair.from.size();
      // The left side is the full length of the line if this occurrence is replaced and the rest
      // is kept.
      if (out.size() + at + pair.to.size() + tail > limit) break;
      out += rest.substr(0, at);
      out += pair.to;
      // Replaced text is not searched again by the same pair, so "a=aa" makes "aa" into "aaaa" and
      // stops.
      rest.remove_prefix(at + pair.from.size());
    }
    out += rest;
    // Swapped only now, because rest is a view into text.
    text.swap(out);
  }
}

GdiRecords ParseGdiSection(PrintTemplate const& print_template) {
  GdiRecords records;
  int index = print_template.FindSection("GDI");
  if (index < 0) return records;
  for (std::string const& line : print_template.sections[index].lines) {
    size_t equals = line.find('=');
    if (equals == std::string::npos || equals == 0 || equals + 1 == line.size()) continue;
    std::string name = line.substr(0, equals);
    std::string_view list = std::string_view(line).substr(equals + 1);
    std::vector<std::string_view> items = SplitCommas(list);
    // A missing item counts as 0, so short lists are accepted.
    auto number = [&](size_t i) { return i < items.size() ? NumberOr0(items[i]) : 0; };
    // The first letter, a capital, picks the kind of record; the whole name is kept in it.
    switch (name[0]) {
      case 'F': {
        GdiFont font{name,      number(0), number(1) != 0, number(2) != 0, number(3) != 0,
                     number(4), {}};
        // The face is the rest: a face name may hold a comma.
        size_t commas = 0, at = 0;
        while (commas < 5 && (at = list.find(',', at)) != std::string_view::npos) ++commas, ++at;
        // at now stands just behind the fifth comma: "10,1,0,0,2,A,B" gives the face "A,B". With
        // fewer commas the face stays empty.
        if (commas == 5) font.face = std::string(list.substr(at));
        records.fonts.push_back(std::move(font));
        break;
      }
      case 'T':
        records.tabs.push_back({name, number(0), number(1), number(2)});
        break;
      case 'P':
        records.pens.push_back({name, number(0), number(1), number(2)});
        break;
      default:
        break;
    }
  }
  return records;
}

std::vector<uint32_t> BuildPalette(std::span<const uint32_t> colours) {
  // Entry 0 is colour 0 whatever the input. The others follow in order of first appearance,
  // without repeats: 255, 0, 255 gives 0, 255.
  std::vector<uint32_t> palette{0};
  for (uint32_t colour : colours)
    if (colour != 0xFFFFFFFF && std::find(palette.begin(), palette.end(), colour) == palette.end())
      palette.push_back(colour);
  return palette;
}

std::string FormatColourTable(std::span<const uint32_t> palette) {
  std::string entries;
  char entry[64];
  for (uint32_t colour : palette) {
    // Red is the lowest byte, so 0x0000FF is pure red; the top byte is ignored. RTF refers to
    // colours by their position in this table, so the entries must keep the palette's order.
    std::snprintf(entry, sizeof entry, "\\red%u\\green%u\\blue%u;", colour & 0xFF,
                  (colour >> 8) & 0xFF, (colour >> 16) & 0xFF);
    entries += entry;
  }
  return "{\\colortbl" + entries + "}";
}

}  // namespace vemo
