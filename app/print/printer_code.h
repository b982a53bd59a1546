#pragma once
// Lines for a character-mode printer: Windows-1250 recoded into the code
// page the printer speaks ("Code": plain ASCII, CP 852, Kamenický, or
// unchanged). A character the code page lacks falls back to a near ASCII
// form (dashes, quotes, blanks, letters without their marks) or "?", so
// that no byte the printer would misread reaches it.
#include <string>
#include <string_view>

namespace vemo {

// `code` 0 ASCII, 1 CP 852, 2 Kamenický, 3 Windows-1250 (unchanged); any
// other value leaves the text as it is.
std::string RecodeForPrinter(std::string_view cp1250, int code);

}  // namespace vemo
