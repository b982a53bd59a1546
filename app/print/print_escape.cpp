#include "print/print_escape.h"

namespace vemo {
namespace {

constexpr char kFirstPlaceholder = 0x0E;

bool IsPlaceholder(char ch) {
  return ch >= kFirstPlaceholder && ch < kFirstPlaceholder + kMarkupCount;
}

}  // namespace

char MarkupPlaceholder(Markup key) {
  return static_cast<char>(kFirstPlaceholder + static_cast<int>(key));
}

std::string PlaceholderFor(PrintTemplate const& print_template, Markup key) {
  return print_template.markup_of(key).empty() ? std::string()
                                               : std::string(1, MarkupPlaceholder(key));
}

std::string EscapeForKind(std::string_view text, OutputKind kind) {
  if (kind != OutputKind::kHtm && kind != OutputKind::kRtf) return std::string(text);
  bool html = kind == OutputKind::kHtm;
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (size_t i = 0; i < text.size(); ++i) {
    char ch = text[i];
    if (ch == '\r' || ch == '\n') {
      // CR LF, a lone LF or a lone CR: one break.
      if (ch == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
      out += html ? "<br>" : "\\line ";
      continue;
    }
    // Any other control character is no text of either kind; placeholders
    // pass, to become markup.
    auto byte = static_cast<unsigned char>(ch);
    if ((byte < 0x20 && ch != '\t' && !IsPlaceholder(ch)) || byte == 0x7F) {
      out += '?';
      continue;
    }
    if (html) {
      switch (ch) {
        case '&':
          out += "&amp;";
          break;
        case '<':
          out += "&lt;";
          break;
        case '>':
          out += "&gt;";
          break;
        case '"':
          out += "&quot;";
          break;
        default:
          out += ch;
      }
    } else {
      if (ch == '\\' || ch == '{' || ch == '}') out += '\\';
      out += ch;
    }
  }
  return out;
}

std::string ExpandPlaceholders(std::string_view text,
                               std::array<std::string, kMarkupCount> const& markup) {
  // Keys come in pairs, an opening one at an even index and its closing one
  // after it. A pair whose two strings are set must nest, whatever the text
  // holds (a remark's own bytes may look like placeholders): a closing one
  // closes the pairs opened after its own first, a stray one is dropped,
  // and the pairs still open at the end are closed there.
  auto nests = [&](int key) { return !markup[key & ~1].empty() && !markup[key | 1].empty(); };
  std::string out;
  std::string open;  // keys of the pairs open, innermost last
  out.reserve(text.size());
  for (char ch : text) {
    if (!IsPlaceholder(ch)) {
      out += ch;
      continue;
    }
    int key = ch - kFirstPlaceholder;
    if (!nests(key)) {
      out += markup[key];
    } else if ((key & 1) == 0) {
      open += static_cast<char>(key);
      out += markup[key];
    } else if (size_t at = open.rfind(static_cast<char>(key - 1)); at != std::string::npos) {
      for (; open.size() > at; open.pop_back()) out += markup[open.back() + 1];
    }
  }
  for (; !open.empty(); open.pop_back()) out += markup[open.back() + 1];
  return out;
}

std::string RtfEncodeHighBytes(std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  out.reserve(text.size());
  for (char ch : text) {
    auto byte = static_cast<unsigned char>(ch);
    if (byte < 0x80) {
      out += ch;
    } else {
      out += "\\'";
      out += kHex[byte >> 4];
      out += kHex[byte & 15];
    }
  }
  return out;
}

}  // namespace vemo
