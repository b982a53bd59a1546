#include "shell/profile_mend.h"

#include <wx/config.h>
#include <wx/log.h>
#include <wx/string.h>

#include <algorithm>
#include <cstdint>
#include <map>

#include "shell/utf8_code.h"

namespace vemo {
namespace {

constexpr char kReplacement[] = "\xEF\xBF\xBD";  // U+FFFD

// The text in UTF-8, with the offsets (in it) of each character that the
// bytes did not give whole.
struct Decoded {
  std::string text;
  std::vector<size_t> damaged;
  std::string encoding;
};

// A character of the text, or a damaged one. NUL is no text either: the
// format has no way to write it.
void Put(Decoded& d, char32_t c, bool ok) {
  if (ok && c != 0 && c <= 0x10FFFF && (c < 0xD800 || c > 0xDFFF)) {
    PutUtf8(d.text, c);
  } else {
    d.damaged.push_back(d.text.size());
    d.text += kReplacement;
  }
}

void DecodeUtf8(std::string_view bytes, Decoded& d) {
  for (size_t i = 0; i < bytes.size();) {
    char32_t c = 0;
    size_t length = Utf8Length(bytes, i, &c);
    Put(d, c, length > 0);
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
    if (c >= 0xD800 && c < 0xDC00 && i + 3 < bytes.size()) {
      char32_t low = unit(i + 2);
      if (low >= 0xDC00 && low < 0xE000) {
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
      auto byte = static_cast<uint8_t>(bytes[i + (big_endian ? k : 3 - k)]);
      c = (c << 8) | byte;
    }
    Put(d, c, true);
  }
  if (i < bytes.size()) Put(d, 0, false);
}

Decoded Decode(std::string_view bytes) {
  Decoded d;
  auto starts = [&](std::string_view mark) { return bytes.substr(0, mark.size()) == mark; };
  using namespace std::string_view_literals;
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

std::string Utf8(wxString const& text) { return text.utf8_string(); }

std::string Quoted(wxString const& text) {
  // Cut by characters, so that the message stays UTF-8.
  return "'" + Utf8(text.length() > 60 ? text.Left(60) + wxString(L"…") : text) + "'";
}

// A name as the file writes it: a backslash takes the next character as
// it is; one at the end is dropped.
wxString Unescape(wxString const& raw) {
  wxString name;
  for (size_t i = 0; i < raw.length(); ++i) {
    if (raw[i] == L'\\' && ++i == raw.length()) break;
    name += raw[i];
  }
  return name;
}

// Names compare as wx compares them, which depends on the locale: the
// file is mended at every start, under the locale wx reads it with.
struct NoCaseLess {
  bool operator()(wxString const& a, wxString const& b) const { return a.CmpNoCase(b) < 0; }
  bool operator()(std::vector<wxString> const& a, std::vector<wxString> const& b) const {
    return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(), *this);
  }
};

// Reads the lines as wx reads them and keeps what wx takes. Lines stay in
// blocks, one for the values above the first section and one per section,
// so that a section's later header can join its lines to the first.
class Mender {
 public:
  explicit Mender(MendedProfile* out) : out_(out), blocks_(1), names_(1) {}

  void Line(std::string_view text, int number, bool damaged) {
    number_ = number;
    if (damaged) Problem("znaky, které nejsou v kódování " + out_->encoding);
    wxString line = wxString::FromUTF8(text.data(), text.size());
    size_t start = 0;
    while (start < line.length() && wxIsspace(line[start])) ++start;
    if (start == line.length() || line[start] == L';' || line[start] == L'#') {
      Keep(std::string(text));
    } else if (line[start] == L'[') {
      Header(line, start, text);
    } else {
      Value(line, start, text);
    }
  }

  std::string Text() const {
    std::string text;
    for (Block const& block : blocks_)
      for (Kept const& kept : block)
        if (!kept.dropped) text += kept.text + '\n';
    return text;
  }

 private:
  struct Kept {
    std::string text;
    bool dropped = false;
  };
  using Block = std::vector<Kept>;
  struct Section {
    size_t group = 0, block = 0;
    int line = 0;
  };
  struct Where {
    size_t block = 0, index = 0;
    int line = 0;
  };

  void Problem(std::string what) {
    if (out_->problems.size() < kMaxProfileProblemsKept)
      out_->problems.push_back({number_, std::move(what)});
    ++out_->problem_count;
  }

  void Keep(std::string text) { blocks_[block_].push_back({std::move(text)}); }

  void Header(wxString const& line, size_t start, std::string_view text) {
    // The name ends at the first "]" that no backslash takes.
    size_t end = start;
    for (;;) {
      ++end;
      if (end < line.length() && line[end] == L']') break;
      if (end < line.length() && line[end] == L'\\') ++end;
      if (end >= line.length()) {
        Problem("neukončený název oddílu (chybí ']')");
        return;
      }
    }
    wxString name = Unescape(line.Mid(start + 1, end - start - 1));
    wxArrayString split;
    {
      // An extra ".." is ignored, as wx itself does when it reads the line.
      wxLogNull quiet;
      wxSplitPath(split, L"/" + name);
    }
    if (split.empty()) {
      // The values of the top level, which wx takes wherever they are.
      group_ = 0;
      block_ = blocks_.size();
      blocks_.emplace_back();
      Keep(std::string(text));
      return;
    }
    std::vector<wxString> levels(split.begin(), split.end());
    auto [section, added] = sections_.try_emplace(std::move(levels));
    if (!added) {
      Problem("oddíl [" + Utf8(name) + "] je uveden podruhé (poprvé na řádku " +
              std::to_string(section->second.line) + "), jeho hodnoty platí s prvním");
      group_ = section->second.group;
      block_ = section->second.block;
      return;
    }
    section->second = {names_.size(), blocks_.size(), number_};
    group_ = names_.size();
    names_.emplace_back();
    block_ = blocks_.size();
    blocks_.emplace_back();
    std::string kept(text);
    for (size_t i = end + 1; i < line.length(); ++i) {
      if (line[i] == L';' || line[i] == L'#') break;
      if (line[i] == L' ' || line[i] == L'\t') continue;
      Problem("za názvem oddílu [" + Utf8(name) + "] je text " + Quoted(line.Mid(i)));
      kept = Utf8(line.Left(end + 1));
      break;
    }
    Keep(std::move(kept));
  }

  void Value(wxString const& line, size_t start, std::string_view text) {
    size_t end = start;
    while (end < line.length() && line[end] != L'=') {
      if (line[end] == L'\\' && ++end == line.length()) break;
      ++end;
    }
    if (end >= line.length()) {
      Problem("chybí '=' za názvem hodnoty");
      return;
    }
    wxString raw = line.Mid(start, end - start);
    wxString name = Unescape(raw.Trim(true));
    if (name.empty()) {
      Problem("hodnota bez názvu");
      return;
    }
    // wx would lock such a value against every change.
    if (name[0] == L'!') {
      Problem("název hodnoty " + Quoted(name) + " začíná znakem '!'");
      return;
    }
    Where here{block_, blocks_[block_].size(), number_};
    auto [earlier, added] = names_[group_].try_emplace(name, here);
    if (!added) {
      Problem("hodnota " + Quoted(name) + " je uvedena podruhé (poprvé na řádku " +
              std::to_string(earlier->second.line) + "), platí ta pozdější");
      blocks_[earlier->second.block][earlier->second.index].dropped = true;
      earlier->second = here;
    }
    std::string kept(text);
    // wx reads a quote inside a quoted value as nothing, but its warning
    // about it fails an assertion of its own; the quote goes here instead.
    size_t value = end + 1;
    while (value < line.length() && wxIsspace(line[value])) ++value;
    if (value < line.length() && line[value] == L'"') {
      wxString mended = line.Left(value + 1);
      for (size_t i = value + 1; i < line.length(); ++i) {
        if (line[i] == L'\\' && i + 1 < line.length()) {
          mended += line[i++];
        } else if (line[i] == L'"' && i + 1 < line.length()) {
          continue;
        }
        mended += line[i];
      }
      if (mended.length() != line.length()) kept = Utf8(mended);
    }
    // U+FEFF at the start of the file would read as its byte-order mark at
    // the next start, and the line may come first once wx writes it; the
    // backslash keeps the name as it is.
    if (line[0] == L'\uFEFF') kept.insert(0, "\\");
    Keep(std::move(kept));
  }

  MendedProfile* out_;
  std::vector<Block> blocks_;
  size_t block_ = 0;  // where the next lines go
  // Per group (0 is the top level): its values' lines by name.
  std::vector<std::map<wxString, Where, NoCaseLess>> names_;
  size_t group_ = 0;
  std::map<std::vector<wxString>, Section, NoCaseLess> sections_;
  int number_ = 0;
};

}  // namespace

std::string CleanProfileText(std::string_view text) {
  Decoded d;
  DecodeUtf8(text, d);
  return std::move(d.text);
}

MendedProfile MendProfile(std::string_view bytes) {
  Decoded decoded = Decode(bytes);
  MendedProfile out;
  out.encoding = decoded.encoding;
  Mender mender(&out);
  std::string_view text = decoded.text;
  auto damaged = decoded.damaged.begin();
  int number = 0;
  // Lines end at LF, CR LF or a lone CR; wx leaves out the empty ones.
  for (size_t start = 0; start < text.size();) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string_view::npos) end = text.size();
    bool bad = false;
    for (; damaged != decoded.damaged.end() && *damaged < end; ++damaged) bad = true;
    ++number;
    if (end > start) mender.Line(text.substr(start, end - start), number, bad);
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
      ++end;
    start = end + 1;
  }
  out.text = mender.Text();
  return out;
}

}  // namespace vemo
