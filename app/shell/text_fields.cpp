/*
 * Splits, trims, pads and wraps short texts, with lengths and widths counted in bytes. The
 * splitting functions read a view and return a new string, while the padding functions, TrimBoth
 * and TakeWrappedLine change the caller's text. NextField and TakeWrappedLine are meant for
 * repeated calls: the first keeps its place in *position, the second removes what it returns from
 * the text.
 */
#include "shell/text_fields.h"

#include <algorithm>

#include "shell/string_table.h"

namespace vemo {
namespace {

constexpr std::string_view kBlanks = " \t\r\n\v\f";

bool IsBlank(char ch) { return kBlanks.find(ch) != std::string_view::npos; }

std::string_view TrimLeft(std::string_view text) {
  size_t start = text.find_first_not_of(kBlanks);
  return start == std::string_view::npos ? std::string_view() : text.substr(start);
}

std::string_view Trim(std::string_view text) {
  text = TrimLeft(text);
  size_t end = text.find_last_not_of(kBlanks);
  return end == std::string_view::npos ? std::string_view() : text.substr(0, end + 1);
}

}  // namespace

// An empty field and a missing one look alike: "a||c" gives an empty text for field 1 and for
// field 3.
std::string GetField(std::string_view text, int n, char separator) {
  if (n < 0) return {};
  size_t start = 0;
  for (int i = 0; i < n; ++i) {
    size_t at = text.find(separator, start);
    if (at == std::string_view::npos) return {};
    start = at + 1;
  }
  size_t end = text.find(separator, start);
  return std::string(text.substr(start, end == std::string_view::npos ? text.npos : end - start));
}

int CountFields(std::string_view text, char separator) {
  // Starts at 1 because even an empty text has one field.
  int count = 1;
  for (char ch : text) count += ch == separator;
  return count;
}

std::string NextField(std::string_view text, size_t* position, char separator) {
  // For "a|b" the first call returns "a" and leaves position 2, the second returns "b" and leaves
  // 3, the text's size. Further calls return empty texts and stay there.
  size_t start = std::min(*position, text.size());
  size_t end = text.find(separator, start);
  if (end == std::string_view::npos) {
    *position = text.size();
    return std::string(text.substr(start));
  }
  *position = end + 1;
  return std::string(text.substr(start, end - start));
}

std::string GetResStringField(int id, int n, char separator) {
  return GetField(LoadResString(id), n, separator);
}

int CountDigitRuns(std::string_view text) {
  int runs = 0;
  bool in_run = false;
  for (char ch : text) {
    bool digit = ch >= '0' && ch <= '9';
    // A run counts at its first digit, so "12:30" has two.
    runs += digit && !in_run;
    in_run = digit;
  }
  return runs;
}

std::string LeftOfLast(std::string_view text, char ch) {
  size_t at = text.rfind(ch);
  return std::string(at == std::string_view::npos ? text : text.substr(0, at));
}

// Without the character the result is empty, unlike LeftOfLast, which then returns the whole text.
std::string LeftOfFirst(std::string_view text, char ch) {
  size_t at = text.find(ch);
  return at == std::string_view::npos ? std::string() : std::string(text.substr(0, at));
}

std::string RightOfFirst(std::string_view text, char ch) {
  size_t at = text.find(ch);
  return at == std::string_view::npos ? std::string() : std::string(text.substr(at + 1));
}

bool HasColonLabel(std::string_view text) {
  size_t at = text.find(':');
  // A colon in first place makes no label, so GetColonLabel and GetColonValue both return such a
  // text whole.
  return at != std::string_view::npos && at > 0;
}

std::string GetColonLabel(std::string_view text) {
  if (!HasColonLabel(text)) return std::string(text);
  return std::string(Trim(text.substr(0, text.find(':'))));
}

std::string GetColonValue(std::string_view text) {
  if (!HasColonLabel(text)) return std::string(text);
  // The first colon divides, so later ones stay in the value: "Od: 12:30" gives "12:30".
  return std::string(TrimLeft(text.substr(text.find(':') + 1)));
}

std::string NamePart(std::string_view path) {
  size_t at = path.find_last_of("\\/:");
  return std::string(at == std::string_view::npos ? path : path.substr(at + 1));
}

std::string EscapeMnemonics(std::string_view name) {
  std::string out;
  out.reserve(name.size());
  for (char ch : name) {
    // A single "&" in a menu text would mark the next character as the mnemonic.
    if (ch == '&') out += '&';
    out += ch;
  }
  return out;
}

std::string NumberedMenuText(int index, std::string_view name) {
  // The name goes in as an argument, so a "%" in it is not read as a conversion.
  return FormatText("&%d. %s", {index + 1, EscapeMnemonics(name)});
}

void JoinPart(std::string* out, std::string_view part, std::string_view separator) {
  if (part.empty()) return;
  if (!out->empty()) *out += separator;
  *out += part;
}

std::string& PadRight(std::string& text, int width, char fill, bool cut) {
  size_t size = static_cast<size_t>(std::max(width, 0));
  // With cut a longer text is shortened to the width as well; a negative width counts as 0.
  if (text.size() < size || cut) text.resize(size, fill);
  return text;
}

std::string& PadLeft(std::string& text, int width, char fill) {
  size_t size = static_cast<size_t>(std::max(width, 0));
  if (text.size() < size) text.insert(0, size - text.size(), fill);
  return text;
}

std::string& PadCenter(std::string& text, int width, char fill) {
  int length = static_cast<int>(text.size());
  if (length >= width) return text;
  // An odd remainder goes to the right: 3 bytes in width 10 are first padded to 5 + 1 = 6, then to
  // 10, leaving 3 before and 4 after.
  PadLeft(text, width / 2 + length / 2, fill);
  return PadRight(text, width, fill);
}

std::string TakeWrappedLine(std::string& text, int width) {
  // A width of at least 1, with leading blanks and bars dropped, means that a call on remaining
  // text takes at least one byte, so a loop until the text is empty ends.
  width = std::max(width, 1);
  size_t start = 0;
  while (start < text.size() && (IsBlank(text[start]) || text[start] == '|')) ++start;
  text.erase(0, start);
  size_t end = std::min(text.size(), static_cast<size_t>(width));
  // A space just past the width means that a word ends there. Otherwise the cut moves back to the
  // last space or bar, failing that to just after the last comma, and failing that stays at the
  // width. "one two three" at width 8 yields "one two".
  if (text.size() > end && text[end] != ' ') {
    size_t at = 0;
    for (size_t i = end - 1; i >= 1 && at == 0; --i)
      if (text[i] == ' ' || text[i] == '|') at = i;
    if (at == 0)
      for (size_t i = end - 1; i >= 1 && at == 0; --i)
        if (text[i] == ',') at = i + 1;
    if (at > 0) end = at;
  }
  while (end > 0 && IsBlank(text[end - 1])) --end;
  std::string line = text.substr(0, end);
  // A bar forces a break. It stays at the front of the text, where the next call drops it, so
  // several bars in a row give no empty lines.
  if (size_t bar = line.find('|'); bar != std::string::npos) line.resize(bar);
  // The line's size is used and not end, because a bar may have shortened the line.
  text.erase(0, line.size());
  return line;
}

std::string& TrimBoth(std::string& text) {
  std::string_view trimmed = Trim(text);
  // The view points into text, so a separate string is built before text is overwritten.
  if (trimmed.size() != text.size()) text = std::string(trimmed);
  return text;
}

}  // namespace vemo
