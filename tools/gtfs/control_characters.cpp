/*
 * Scans a text byte by byte for control characters and either takes them out or spells them out.
 * Both public functions ask ControlAt how many bytes to step over at each position and copy a byte
 * unchanged when it answers 0, so malformed UTF-8 passes through as it is.
 */
#include "gtfs/control_characters.h"

#include <string>

namespace qo::gtfs {
namespace {

// The bytes of the control character at text[i]: 1 or 2 (a C1 character
// in UTF-8), 0 for any other.
size_t ControlAt(std::string const& text, size_t i) {
  unsigned char b = static_cast<unsigned char>(text[i]);
  if (b < 0x20 || b == 0x7F) return 1;
  if (b == 0xC2 && i + 1 < text.size()) {
    unsigned char next = static_cast<unsigned char>(text[i + 1]);
    if (next >= 0x80 && next <= 0x9F) return 2;
  }
  return 0;
}

}  // namespace

size_t ReplaceControlCharacters(std::string& text) {
  size_t removed = 0;
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size();) {
    size_t length = ControlAt(text, i);
    if (!length) {
      out += text[i++];
      continue;
    }
    // Takes the whole run at once, so "a\t\nb" becomes "a b" and counts 2. The blanks are judged
    // only after the run, when i is at the first byte behind it.
    while (i < text.size() && (length = ControlAt(text, i)) != 0) {
      i += length;
      ++removed;
    }
    bool blank_before = out.empty() || out.back() == ' ';
    bool blank_after = i == text.size() || text[i] == ' ';
    if (!blank_before && !blank_after) out += ' ';
  }
  if (removed) text.swap(out);
  return removed;
}

std::string ShowControlCharacters(std::string const& text) {
  static constexpr char kHex[] = "0123456789abcdef";
  std::string out;
  for (size_t i = 0; i < text.size();) {
    size_t length = ControlAt(text, i);
    if (!length) {
      out += text[i++];
      continue;
    }
    unsigned char b = static_cast<unsigned char>(text[i + length - 1]);
    out += length == 1 ? "\\x" : "\\u00";
    out += kHex[b >> 4];
    out += kHex[b & 15];
    i += length;
  }
  return out;
}

}  // namespace qo::gtfs
