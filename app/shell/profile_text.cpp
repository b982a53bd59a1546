/*
 * Reads the bytes of a settings file into a tree of sections and writes such a tree back as text.
 * Reading decodes the bytes to UTF-8, cuts the text into lines and hands them in order to a parser
 * that remembers the current section, so each value or comment lands under the last header that
 * was accepted. Writing walks the tree depth first and escapes names and values so that the parser
 * takes them back as they were. The remaining functions split section paths, search a tree and
 * compare two trees. Names match without regard to ASCII case in the parser and in the searches
 * alike, and the two must fold the same way.
 */
#include "shell/profile_text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <unordered_map>

namespace vemo {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// The text in UTF-8, with the offsets (in it) of each character that the
// bytes did not give whole.
struct Decoded {
  std::string text;
  // Ascending, since Put appends as the text grows; ReadProfileText relies on this to match damage
  // to lines in one pass.
  std::vector<size_t> damaged;
  std::string encoding;
};

// Expects a code point that Put has already checked; surrogates or values past U+10FFFF would be
// encoded without complaint. U+010D takes the two-byte branch: 0x10D >> 6 is 4, giving C4, and the
// low six bits 0x0D give 8D.
void PutUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// A character of the text, or a damaged one. NUL is no text either: the
// format has no way to write it.
void Put(Decoded& d, char32_t c, bool ok) {
  if (ok && c != 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF)) {
    PutUtf8(d.text, c);
  } else {
    // The offset is taken before the replacement is appended, so it points at the replacement's
    // first byte.
    d.damaged.push_back(d.text.size());
    d.text += kReplacement;
  }
}

// The length of the valid UTF-8 character at bytes[i], 0 when there is none.
size_t Utf8Length(std::string_view bytes, size_t i, char32_t* code) {
  auto lead = static_cast<uint8_t>(bytes[i]);
  // Leads C0 and C1 could only begin overlong forms, and F5 upwards only code points past
  // U+10FFFF, so they count as invalid at once, as do stray continuation bytes (80 to BF).
  size_t length = lead < 0x80                   ? 1
                  : lead >= 0xC2 && lead < 0xE0 ? 2
                  : lead >= 0xE0 && lead < 0xF0 ? 3
                  : lead >= 0xF0 && lead < 0xF5 ? 4
                                                : 0;
  if (length == 0 || i + length > bytes.size()) return 0;
  // The shift leaves the payload bits of the lead: 0x1F for two bytes, 0x0F for three, 0x07 for
  // four. E2 82 AC starts with 2, becomes 0x82 after the second byte and 0x20AC after the third.
  char32_t c = length == 1 ? lead : lead & (0x7F >> length);
  for (size_t k = 1; k < length; ++k) {
    auto next = static_cast<uint8_t>(bytes[i + k]);
    if ((next & 0xC0) != 0x80) return 0;
    c = (c << 6) | (next & 0x3F);
  }
  // Overlong forms, surrogates and code points past U+10FFFF.
  if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
      (c >= 0xD800 && c <= 0xDFFF))
    return 0;
  *code = c;
  return length;
}

void DecodeUtf8(std::string_view bytes, Decoded& d) {
  for (size_t i = 0; i < bytes.size();) {
    char32_t c = 0;
    size_t length = Utf8Length(bytes, i, &c);
    Put(d, c, length > 0);
    // Damage advances by one byte only, so that a good character right behind it is still found. A
    // text ending in the cut sequence E2 82 therefore gives two replacements.
    i += std::max<size_t>(length, 1);
  }
}

void DecodeUtf16(std::string_view bytes, bool big_endian, Decoded& d) {
  auto unit = [&](size_t i) -> char32_t {
    auto a = static_cast<uint8_t>(bytes[i]), b = static_cast<uint8_t>(bytes[i + 1]);
    return big_endian ? char32_t(a << 8 | b) : char32_t(b << 8 | a);
  };
  size_t i = 0;
  for (; i + 1 < bytes.size(); i += 2) {
    char32_t c = unit(i);
    // A pair needs four bytes from i on, and unit() does no range check of its own. When the
    // second unit is no low surrogate, only the first is damage and the next turn reads the second
    // by itself.
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
      char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
        // D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        Put(d, 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00), true);
        i += 2;
        continue;
      }
    }
    Put(d, c, true);  // a lone surrogate is damage
  }
  if (i < bytes.size()) Put(d, 0, false);  // half a unit at the end
}

void DecodeUtf32(std::string_view bytes, bool big_endian, Decoded& d) {
  size_t i = 0;
  for (; i + 3 < bytes.size(); i += 4) {
    char32_t c = 0;
    for (int k = 0; k < 4; ++k) {
      // Takes the most significant byte first in either order: offsets 0 to 3 for big endian, 3 to
      // 0 for little endian.
      auto byte = static_cast<uint8_t>(bytes[i + (big_endian ? k : 3 - k)]);
      c = (c << 8) | byte;
    }
    Put(d, c, true);
  }
  // One to three bytes left over count as a single damaged character.
  if (i < bytes.size()) Put(d, 0, false);
}

Decoded Decode(std::string_view bytes) {
  Decoded d;
  auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  using namespace std::string_view_literals;
  // Must be tested before the UTF-16LE mark, which is the first half of this one. The sv suffix
  // keeps the NUL bytes that a plain C string would end at.
  if (starts("\xFF\xFE\0\0"sv)) {
    d.encoding = "UTF-32LE";
    DecodeUtf32(bytes.substr(4), false, d);
  } else if (starts("\0\0\xFE\xFF"sv)) {
    d.encoding = "UTF-32BE";
    DecodeUtf32(bytes.substr(4), true, d);
  } else if (starts("\xFF\xFE"sv)) {
    d.encoding = "UTF-16LE";
    DecodeUtf16(bytes.substr(2), false, d);
  } else if (starts("\xFE\xFF"sv)) {
    d.encoding = "UTF-16BE";
    DecodeUtf16(bytes.substr(2), true, d);
  } else if (starts("\xEF\xBB\xBF"sv)) {
    d.encoding = "UTF-8";
    DecodeUtf8(bytes.substr(3), d);
  } else if (bytes.size() >= 2 && (bytes[0] == 0) != (bytes[1] == 0)) {
    // UTF-16 that lost its mark (as a settings file written back without
    // one did): its first character, a bracket or a letter, has one byte
    // zero.
    bool big_endian = bytes[0] == 0;
    d.encoding = big_endian ? "UTF-16BE" : "UTF-16LE";
    DecodeUtf16(bytes, big_endian, d);
  } else {
    d.encoding = "UTF-8";
    DecodeUtf8(bytes, d);
  }
  return d;
}

// White space as the format skips it around names and values.
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f'; }

// A name as the file writes it: a backslash takes the next character as
// it is; one at the end is dropped.
std::string UnescapeName(std::string_view raw) {
  std::string name;
  for (size_t i = 0; i < raw.size(); ++i) {
    if (raw[i] == '\\' && ++i == raw.size()) break;
    name += raw[i];
  }
  return name;
}

// Expects the text with its leading blanks already skipped, so a quote can only open the value as
// its first character. Without that opening quote, later quotes are ordinary text: a"b stays a"b,
// while "ab"cd gives abcd.
std::string UnescapeValue(std::string_view raw) {
  std::string value;
  if (raw.empty()) return value;
  const bool quoted = raw[0] == '"';
  for (size_t i = quoted ? 1 : 0; i < raw.size(); ++i) {
    char c = raw[i];
    if (c == '\\') {
      if (++i == raw.size()) break;
      switch (raw[i]) {
        case 'n':
          value += '\n';
          break;
        case 'r':
          value += '\r';
          break;
        case 't':
          value += '\t';
          break;
        case '\\':
          value += '\\';
          break;
        case '"':
          value += '"';
          break;
        default:  // an escape the format does not know stands for nothing,
          // its character whole
          while (i + 1 < raw.size() && (static_cast<unsigned char>(raw[i + 1]) & 0xC0) == 0x80) ++i;
          break;
      }
    } else if (c != '"' || !quoted) {
      value += c;
    }
    // An unescaped quote in a quoted value ends it, or is dropped.
  }
  return value;
}

bool Safe(char c) {
  auto byte = static_cast<unsigned char>(c);
  // strchr also matches the terminating NUL, so '\0' passes here; EscapeName tests for it
  // separately.
  return byte >= 0x80 || (byte < 0x80 && std::isalnum(byte)) || std::strchr("@_/-!.*%()", c);
}

std::string EscapeName(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size(); ++i) {
    // U+FEFF at the start of the file would read as its byte-order mark.
    if (!Safe(name[i]) || name[i] == '\0' || name.substr(i, 3) == "\xEF\xBB\xBF") out += '\\';
    out += name[i];
  }
  return out;
}

std::string EscapeValue(std::string_view value) {
  if (value.empty()) return {};
  // The parser skips blanks before a value and takes a leading quote as an opening one, so only
  // values starting with either need quotes. Blanks at the end are kept on reading and need none.
  // A value of a blank followed by a"b is written as " a\"b".
  const bool quote = IsBlank(value[0]) || value[0] == '"';
  std::string out;
  if (quote) out += '"';
  for (char c : value) {
    switch (c) {
      case '\n':
        out += "\\n";
        break;
      case '\r':
        out += "\\r";
        break;
      case '\t':
        out += "\\t";
        break;
      case '\\':
        out += "\\\\";
        break;
      case '"':
        out += quote ? "\\\"" : "\"";
        break;
      default:
        out += c;
    }
  }
  if (quote) out += '"';
  return out;
}

std::string Quoted(std::string const& name) {
  std::string shown = name.size() > 60 ? name.substr(0, 60) + "…" : name;
  return "'" + shown + "'";
}

// Folds ASCII letters only, exactly as SameProfileName does. If the two differed, the parser could
// keep two entries apart that a search takes for one.
std::string Lower(std::string_view name) {
  std::string lower(name);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return lower;
}

// Reads lines into the tree. Sections and values are found through an
// index, so that a file of a million lines takes a moment, not hours.
class Parser {
 public:
  explicit Parser(ProfileText* out) : out_(out), group_(&out->root) {}

  void Line(std::string_view text, int number, bool damaged) {
    number_ = number;
    if (damaged) Problem("znaky, které nejsou v kódování " + out_->encoding);
    size_t p = 0;
    while (p < text.size() && IsBlank(text[p])) ++p;
    if (p == text.size() || text[p] == ';' || text[p] == '#') {
      // A blank or comment line is stored whole, indentation included, in the name field, and
      // WriteGroup puts it out unescaped.
      group_->lines.push_back({true, std::string(text), {}, number});
    } else if (text[p] == '[') {
      Header(text.substr(p + 1));
    } else {
      Value(text.substr(p));
    }
  }

 private:
  void Problem(std::string what) {
    if (out_->problems.size() < kMaxProfileProblemsKept)
      out_->problems.push_back({number_, std::move(what)});
    ++out_->problem_count;
  }

  void Header(std::string_view rest) {
    size_t end = 0;
    // A backslash steps over the next character, so "\]" does not end the name. A backslash at the
    // very end pushes end past the size, which the >= test below catches. On an unclosed header
    // the current section stays, and the values that follow go there.
    for (; end < rest.size() && rest[end] != ']'; ++end)
      if (rest[end] == '\\') ++end;
    if (end >= rest.size()) {
      Problem("neukončený název oddílu (chybí ']')");
      return;
    }
    std::string name = UnescapeName(rest.substr(0, end));
    std::string_view after = rest.substr(end + 1);
    size_t p = 0;
    while (p < after.size() && IsBlank(after[p])) ++p;
    if (p < after.size() && after[p] != ';' && after[p] != '#')
      Problem("za názvem oddílu [" + name + "] je text " + Quoted(std::string(after.substr(p))));
    group_ = &out_->root;
    // The name is unescaped before it is split, so a backslash separates levels only when doubled
    // in the file: [A\\B] gives A and B, but [A\B] gives the single level AB.
    for (std::string const& level : SectionLevels(name)) {
      // The parent's address is part of the key, so equal names under different parents stay
      // apart. Group pointers are kept here and in group_, so groups must not move in memory when
      // others are added.
      ProfileGroup*& sub = groups_[{group_, Lower(level)}];
      if (!sub) {
        group_->groups.push_back({});
        sub = &group_->groups.back();
        sub->name = level;
      }
      group_ = sub;
    }
    // A header that names no level, such as [/], leads back to the top level and is neither
    // recorded nor reported as a repeat.
    if (group_ == &out_->root) return;
    // Zero means that the group exists only as a parent so far. After [A/B], a first [A] just
    // records its line; a second [A] is reported, and its values still join the same group.
    if (group_->header_line) {
      Problem("oddíl [" + name + "] je uveden podruhé (poprvé na řádku " +
              std::to_string(group_->header_line) + "), jeho hodnoty platí s prvním");
    } else {
      group_->header_line = number_;
    }
  }

  void Value(std::string_view text) {
    size_t end = 0;
    size_t kept = 0;  // the name's end without blanks behind it, escaped ones stay
    for (; end < text.size() && text[end] != '='; ++end) {
      if (text[end] == '\\' && end + 1 < text.size()) {
        kept = ++end + 1;
      } else if (!IsBlank(text[end])) {
        kept = end + 1;
      }
    }
    if (end >= text.size()) {
      Problem("chybí '=' za názvem hodnoty");
      return;
    }
    std::string name = UnescapeName(text.substr(0, kept));
    if (name.empty()) {
      Problem("hodnota bez názvu");
      return;
    }
    size_t p = end + 1;
    while (p < text.size() && IsBlank(text[p])) ++p;
    std::string value = UnescapeValue(text.substr(p));
    // Stores the index the new line is about to get. Lines are only appended while parsing, so
    // indexes stay right.
    auto [at, added] = values_.try_emplace({group_, Lower(name)}, group_->lines.size());
    if (!added) {
      ProfileLine& earlier = group_->lines[at->second];
      Problem("hodnota " + Quoted(name) + " je uvedena podruhé (poprvé na řádku " +
              std::to_string(earlier.line) + "), platí ta pozdější");
      // The later value takes the earlier line's place in the order, and the name keeps its first
      // spelling.
      earlier.value = std::move(value);
      earlier.line = number_;
      return;
    }
    group_->lines.push_back({false, std::move(name), std::move(value), number_});
  }

  struct Key {
    ProfileGroup const* group;
    std::string name;
    bool operator==(Key const&) const = default;
  };
  struct KeyHash {
    size_t operator()(Key const& key) const {
      return std::hash<std::string>()(key.name) ^ std::hash<const void*>()(key.group);
    }
  };

  ProfileText* out_;
  ProfileGroup* group_;
  int number_ = 0;
  std::unordered_map<Key, ProfileGroup*, KeyHash> groups_;
  std::unordered_map<Key, size_t, KeyHash> values_;
};

void WriteGroup(ProfileGroup const& group, std::string const& path, std::string& out) {
  bool root = path.empty();
  // A group that only holds subgroups and had no header of its own gets none, since reading [A/B]
  // creates A anyway. An empty group without subgroups does get one, or it would be lost.
  if (!root && (group.header_line || !group.lines.empty() || group.groups.empty()))
    out += "[" + path + "]\n";
  // The group's own lines must come before its subgroups: once a subgroup's header is written,
  // whatever follows would be read as part of that subgroup.
  for (ProfileLine const& line : group.lines) {
    if (line.comment)
      out += line.name;
    else
      out += EscapeName(line.name) + "=" + EscapeValue(line.value);
    out += '\n';
  }
  for (ProfileGroup const& sub : group.groups)
    WriteGroup(sub, root ? EscapeName(sub.name) : path + "/" + EscapeName(sub.name), out);
}

}  // namespace

std::string CleanProfileText(std::string_view text) {
  Decoded d;
  DecodeUtf8(text, d);
  // The move is written out because returning a member of a local object would otherwise copy it.
  return std::move(d.text);
}

ProfileText ReadProfileText(std::string_view bytes) {
  Decoded decoded = Decode(bytes);
  ProfileText out;
  out.encoding = decoded.encoding;
  Parser parser(&out);
  std::string_view text = decoded.text;
  auto damaged = decoded.damaged.begin();
  int number = 0;
  // Lines end at LF, CR LF or a lone CR.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    bool bad = false;
    // The iterator only moves forward, so each damaged character is charged to one line, however
    // many of them the line holds.
    for (; damaged != decoded.damaged.end() && *damaged < end; ++damaged) bad = true;
    // Empty lines are passed on too: they count in the numbering and are kept as blank lines. A
    // line break at the end of the text adds no further line.
    parser.Line(text.substr(start, end - start), ++number, bad);
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  return out;
}

std::string WriteProfileText(ProfileGroup const& root) {
  std::string out;
  WriteGroup(root, "", out);
  return out;
}

// Either separator works, and empty levels and "." are skipped. ".." removes the level before it
// and does nothing at the top: A//B/../C gives A and C.
std::vector<std::string> SectionLevels(std::string_view section) {
  std::vector<std::string> levels;
  size_t start = 0;
  // Runs one step past the end, so that the last level is closed without a separator behind it.
  for (size_t i = 0; i <= section.size(); ++i) {
    if (i < section.size() && section[i] != '\\' && section[i] != '/') continue;
    std::string_view level = section.substr(start, i - start);
    start = i + 1;
    if (level.empty() || level == ".") continue;
    if (level == "..") {
      if (!levels.empty()) levels.pop_back();
      continue;
    }
    levels.emplace_back(level);
  }
  return levels;
}

bool SameProfileName(std::string_view a, std::string_view b) {
  // The sizes are compared first because std::equal reads as many characters from b as a has.
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
           return lower(x) == lower(y);
         });
}

// No levels at all means the root itself. With create set, each missing level is added under the
// spelling given and the result is never null; a level that exists keeps its own spelling.
ProfileGroup* FindProfileGroup(ProfileGroup& root, std::vector<std::string> const& levels,
                               bool create) {
  ProfileGroup* group = &root;
  for (std::string const& level : levels) {
    auto it = std::find_if(group->groups.begin(), group->groups.end(),
                           [&](ProfileGroup const& g) { return SameProfileName(g.name, level); });
    if (it == group->groups.end()) {
      if (!create) return nullptr;
      group->groups.push_back({});
      it = std::prev(group->groups.end());
      it->name = level;
    }
    group = &*it;
  }
  return group;
}

// Comment lines are passed over because their name field holds the text of the whole line, not a
// name.
ProfileLine* FindProfileValue(ProfileGroup& group, std::string_view name) {
  for (ProfileLine& line : group.lines)
    if (!line.comment && SameProfileName(line.name, name)) return &line;
  return nullptr;
}

// Order and the exact case of names count here, unlike in the searches. Line numbers are not
// compared, so the same content read from different lines is equal.
bool SameProfileTree(ProfileGroup const& a, ProfileGroup const& b) {
  if (a.name != b.name || a.lines.size() != b.lines.size() || a.groups.size() != b.groups.size())
    return false;
  for (size_t i = 0; i < a.lines.size(); ++i) {
    ProfileLine const &x = a.lines[i], &y = b.lines[i];
    if (x.comment != y.comment || x.name != y.name || x.value != y.value) return false;
  }
  // The recursion runs through std::equal, which needs the equal group counts checked above.
  return std::equal(a.groups.begin(), a.groups.end(), b.groups.begin(), SameProfileTree);
}

}  // namespace vemo
