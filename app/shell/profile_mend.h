#pragma once
// The settings file's bytes made fit for wxFileConfig, which keeps the
// settings. wx reads UTF-8 alone and stops the program (an assertion) or
// gives up the rest of the file on damage a file on a user's disk may
// have; what it reads well passes through unchanged, line for line.
//
// Any bytes can be mended: the encoding comes from a byte-order mark
// (UTF-8, UTF-16 or UTF-32, either order), else from the text (UTF-16
// without its mark, else UTF-8); bytes that give no character, and NUL,
// become U+FFFD. A section given twice is joined into the first, with the
// lines that follow the second header; a value given twice keeps the later
// line; a value without a name or "=", a name wx would take as locked
// (beginning with "!") and an unclosed header are left out; text after a
// header is cut off. Each is named by its line.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace vemo {

struct ProfileProblem {
  int line = 0;
  std::string what;  // Czech, for the user
};

struct MendedProfile {
  std::string text;      // UTF-8 that wxFileConfig reads without a word
  std::string encoding;  // as found: "UTF-8", "UTF-16LE", ...
  // The first problems in line order; problem_count counts them all.
  std::vector<ProfileProblem> problems;
  size_t problem_count = 0;
};

inline constexpr size_t kMaxProfileProblemsKept = 20;

MendedProfile MendProfile(std::string_view bytes);

// The text as it will read back: every byte that is no UTF-8 character,
// and NUL, as U+FFFD.
std::string CleanProfileText(std::string_view text);

}  // namespace vemo
