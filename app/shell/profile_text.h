#pragma once
// The settings file's text, as wxFileConfig has always written it:
// "[Section/Sub]" lines, then "name=value" lines, names with "\" before
// any character that is not a letter, a digit or one of @_/-!.*%(), and
// values in double quotes when they begin with a blank or a quote, with
// \n \r \t \\ \" escapes. Names compare without regard to ASCII case.
//
// Any bytes can be read: the encoding comes from a byte-order mark (UTF-8,
// UTF-16 or UTF-32, either order), else from the text (UTF-16 without its
// mark, else UTF-8). A line that cannot be read as the format says is left
// out or mended and named among the problems, never a reason to give up
// the rest. The text is written as UTF-8 without a mark and reads back as
// it was written.
#include <cstddef>
#include <list>
#include <string>
#include <string_view>
#include <vector>

namespace vemo {

// A line of a section in file order: a value, or a comment or empty line
// kept as the file had it.
struct ProfileLine {
  bool comment = false;
  std::string name;   // the comment's text for a comment
  std::string value;  // UTF-8, escapes resolved
  int line = 0;       // where the file had it; 0 when written since
};

struct ProfileGroup {
  std::string name;
  std::vector<ProfileLine> lines;
  std::list<ProfileGroup> groups;  // a list, so that a group stays where it is
  int header_line = 0;             // the file's "[...]" line of the group, 0 for none
};

struct ProfileProblem {
  int line = 0;
  std::string what;  // Czech, for the user
};

struct ProfileText {
  ProfileGroup root;
  // The first problems in line order; problem_count counts them all.
  std::vector<ProfileProblem> problems;
  size_t problem_count = 0;
  std::string encoding;  // "UTF-8", "UTF-16LE", ...
};

inline constexpr size_t kMaxProfileProblemsKept = 20;

ProfileText ReadProfileText(std::string_view bytes);
std::string WriteProfileText(ProfileGroup const& root);
// The text as it will read back: every byte that is no UTF-8 character,
// and NUL, as U+FFFD.
std::string CleanProfileText(std::string_view text);

// The levels of a section: "\" and "/" both separate them, empty ones and
// "." are dropped and ".." goes up a level, as the file's sections read.
std::vector<std::string> SectionLevels(std::string_view section);
// Names compare without regard to ASCII case.
bool SameProfileName(std::string_view a, std::string_view b);
// The group at the levels, made (with those above it) when asked; null
// when it is not there and not to be made.
ProfileGroup* FindProfileGroup(ProfileGroup& root, std::vector<std::string> const& levels,
                               bool create);
ProfileLine* FindProfileValue(ProfileGroup& group, std::string_view name);

// Whether two trees hold the same sections, values and comments in the
// same order (line numbers aside).
bool SameProfileTree(ProfileGroup const& a, ProfileGroup const& b);

}  // namespace vemo
