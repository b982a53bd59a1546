#pragma once
// Styled texts of list cells: "{" ... "}" is a run in the "Timetable"
// symbol font, "«" ... "»" a bold run; the markers are not drawn. The one
// parser of them for every list, tooltip and drawn page of the program.
#include <string>
#include <string_view>
#include <vector>

namespace vemo {

// The style a piece of text is drawn in. A wrapped row may begin inside a
// run that an earlier row opened.
struct StyleState {
  bool symbol = false;
  bool bold = false;
  bool operator==(StyleState const&) const = default;
};

struct StyledRun {
  std::string text;  // UTF-8, without markers
  bool symbol = false;
  bool bold = false;
  bool operator==(StyledRun const&) const = default;
};

inline constexpr std::string_view kBoldOpen = "\xC2\xAB";   // «
inline constexpr std::string_view kBoldClose = "\xC2\xBB";  // »

// Calls visit(piece, style) for each stretch of text between markers, left
// to right; `state` is the style at the start and is left as the text
// leaves it. Inside a symbol run only "}" ends it (a symbol may be any
// byte, "«" too); a run left open runs to the end of the text; a closing
// marker without its opening one is dropped. Allocates nothing, so that
// painting may call it per cell.
template <class Visit>
void VisitStyledText(std::string_view text, StyleState& state, Visit&& visit) {
  size_t start = 0;
  auto emit = [&](size_t end) {
    if (end > start) visit(text.substr(start, end - start), state);
  };
  for (size_t i = 0; i < text.size();) {
    char ch = text[i];
    if (state.symbol) {
      if (ch == '}') {
        emit(i);
        state.symbol = false;
        start = ++i;
      } else {
        ++i;
      }
      continue;
    }
    std::string_view rest = text.substr(i);
    size_t marker = 0;
    if (ch == '{' || ch == '}')
      marker = 1;
    else if (rest.starts_with(kBoldOpen) || rest.starts_with(kBoldClose))
      marker = kBoldOpen.size();
    if (!marker) {
      ++i;
      continue;
    }
    emit(i);
    if (ch == '{') state.symbol = true;
    if (rest.starts_with(kBoldOpen)) state.bold = true;
    if (rest.starts_with(kBoldClose)) state.bold = false;
    i += marker;
    start = i;
  }
  emit(text.size());
}

// Cuts a UTF-8 text into runs, left to right; empty runs are left out and
// neighbouring pieces of one style make one run.
std::vector<StyledRun> ParseStyledRuns(std::string_view text, StyleState start = {});

// The bytes of a symbol run as the symbol font numbers its glyphs: the run
// decoded back to Windows-1250, byte for byte.
std::string SymbolBytes(StyledRun const& run);

// The text without markers, as plain-text output shows it.
std::string StripStyleMarkers(std::string_view text);

}  // namespace vemo
