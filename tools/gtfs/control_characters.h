#pragma once
// Feed texts with control characters in them: a line break inside a quoted
// field, a tab, or bytes that mean markup to a program reading the
// timetable (print output takes 0x0E to 0x19 as placeholders). Names and
// remarks of a timetable hold none.
#include <cstddef>
#include <string>

namespace qo::gtfs {

// Each run of control characters (C0, DEL, and the C1 range U+0080 to
// U+009F) becomes one blank, or nothing where a blank or an end of the
// text is next to it. Returns the number of characters taken out. The
// text need not be valid UTF-8: only those characters are touched.
size_t ReplaceControlCharacters(std::string& text);

// The text for a message: each control character as \xNN (a C1 one as
// \u00NN), so that a warning cannot move a terminal's cursor or colour.
std::string ShowControlCharacters(std::string const& text);

}  // namespace qo::gtfs
