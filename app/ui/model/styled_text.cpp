/*
 * Cuts marked text into runs in one pass over its bytes. One run is built up at a time and copied
 * out when its style is about to change. The helpers below it work on such runs.
 */
#include "ui/model/styled_text.h"

#include "shell/kernel_api.h"

namespace vemo {
namespace {

constexpr std::string_view kBoldOpen = "\xC2\xAB";   // «
constexpr std::string_view kBoldClose = "\xC2\xBB";  // »

}  // namespace

std::vector<StyledRun> ParseStyledRuns(std::string_view text) {
  std::vector<StyledRun> runs;
  StyledRun current;
  // Clears the text but not the styles, so a symbol run opened inside bold text is bold as well.
  auto flush = [&] {
    if (!current.text.empty()) runs.push_back(current);
    current.text.clear();
  };
  for (size_t i = 0; i < text.size();) {
    std::string_view rest = text.substr(i);
    if (current.symbol) {
      if (rest[0] == '}') {
        flush();
        current.symbol = false;
      } else {
        current.text += rest[0];
      }
      ++i;
      continue;
    }
    if (rest[0] == '{') {
      flush();
      current.symbol = true;
      ++i;
    } else if (rest[0] == '}') {
      ++i;
    } else if (rest.starts_with(kBoldOpen)) {
      // Only a real change of style cuts the run: "a«b«c»" gives a plain "a" and one bold "bc".
      if (!current.bold) flush();
      current.bold = true;
      i += kBoldOpen.size();
    } else if (rest.starts_with(kBoldClose)) {
      if (current.bold) flush();
      current.bold = false;
      i += kBoldClose.size();
    } else {
      current.text += rest[0];
      ++i;
    }
  }
  flush();
  return runs;
}

std::string SymbolBytes(StyledRun const& run) { return Utf8ToCp1250(run.text); }

std::string StripStyleMarkers(std::string_view text) {
  std::string out;
  for (StyledRun const& run : ParseStyledRuns(text)) out += run.text;
  return out;
}

}  // namespace vemo
