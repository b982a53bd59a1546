#pragma once
// Styled texts of list cells: "{" ... "}" is a run in the "Timetable"
// symbol font, "«" ... "»" a bold run; the markers are not drawn. The one
// parser of them for every list, tooltip and drawn page of the program.
#include <string>
#include <string_view>
#include <vector>

namespace vemo {

struct StyledRun {
  std::string text;  // UTF-8, without markers
  bool symbol = false;
  bool bold = false;
  bool operator==(StyledRun const&) const = default;
};

// Cuts a UTF-8 text into runs, left to right; empty runs are left out.
// Inside a symbol run only "}" ends it (a symbol may be any byte, "«"
// too); a run left open runs to the end of the text. A closing marker
// without its opening one is dropped.
std::vector<StyledRun> ParseStyledRuns(std::string_view text);

// The bytes of a symbol run as the symbol font numbers its glyphs: the run
// decoded back to Windows-1250, byte for byte.
std::string SymbolBytes(StyledRun const& run);

// The text without markers, as plain-text output shows it.
std::string StripStyleMarkers(std::string_view text);

}  // namespace vemo
