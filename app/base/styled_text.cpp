/*
 * Collects the pieces that VisitStyledText cuts into merged runs or one plain string, and converts
 * a symbol run to its font bytes.
 */
#include "styled_text.h"

#include "shell/kernel_api.h"

namespace vemo {

std::vector<StyledRun> ParseStyledRuns(std::string_view text, StyleState start) {
  std::vector<StyledRun> runs;
  // `start` is this function's own copy, so the caller's style state does not advance.
  VisitStyledText(text, start, [&](std::string_view piece, StyleState style) {
    if (!runs.empty() && runs.back().symbol == style.symbol && runs.back().bold == style.bold)
      runs.back().text += piece;
    else
      runs.push_back({std::string(piece), style.symbol, style.bold});
  });
  return runs;
}

std::string SymbolBytes(StyledRun const& run) { return Utf8ToCp1250(run.text); }

std::string StripStyleMarkers(std::string_view text) {
  std::string out;
  StyleState state;
  VisitStyledText(text, state, [&](std::string_view piece, StyleState) { out += piece; });
  return out;
}

}  // namespace vemo
