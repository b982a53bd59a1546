#pragma once
// What the small controls decide, without a window: the splitter's clamp
// and ratio, the number field's range and its value on leaving, which
// characters the date, time and number fields take, the file name that
// follows the chosen file type, and the enlarged icon's size.
#include <array>
#include <string>
#include <string_view>

namespace vemo {

// The splitter bar's drag: positions along its axis, in screen pixels.
struct SplitTrack {
  static constexpr int kScale = 10000;
  int start = 0, end = 0;  // the stretch the bar may move in; empty until the pane sets it
  int lower_margin = 0, upper_margin = 0;  // in 1/kScale of the stretch, kept before and after

  bool HasRange() const { return end > start; }
  // The position held within the margins.
  int Clamp(int position) const;
  // The clamped position in 1/kScale of the stretch (0 .. kScale); 0 while
  // there is no stretch.
  int Ratio(int position) const;
};

// The number field: a value kept within a range, the value it had when it
// got the focus restored when it is left out of range.
class NumEditModel {
 public:
  void SetRange(int minimum, int maximum) {
    minimum_ = minimum;
    maximum_ = maximum;
  }
  bool InRange(int value) const { return value >= minimum_ && value <= maximum_; }
  void Focused(int value) { last_ = value; }
  // The value to show after leaving the field with `value`: itself when in
  // range, else the one from when it got the focus (*refused set).
  int Leave(int value, bool* refused) const;
  int minimum() const { return minimum_; }
  int maximum() const { return maximum_; }

 private:
  int minimum_ = 0, maximum_ = 0, last_ = 0;
};

// The number at the start of a text (its first 99 characters), 0 when it
// begins with none.
int LeadingNumber(std::string_view text);

// The characters a date or time field takes, and a number field: typed
// characters outside the set are dropped; control characters (editing
// keys) always pass.
bool DateTimeFieldTakes(int character);
bool NumberFieldTakes(int character);

// The kinds of output file by the file dialog's type index; the print
// templates are named by the same kinds.
inline constexpr std::array<std::string_view, 4> kOutputFileKinds = {"TXT", "RTF", "HTM", "WIN"};

// The kind of file a name's extension names: 0 .txt, 1 .rtf, 2 .htm or
// .html, in any letter case; -1 for another extension or none.
int FileKindOfName(std::string_view path);

// The file name with the extension of the chosen kind, in lower case as the
// dialog's types list them: the folder kept, another extension replaced, an
// empty name made the default output name. A kind outside the table changes
// nothing.
std::string NameWithKind(std::string_view path, int kind);

// The file written for a name the user gave with a type chosen: an
// extension of a known kind wins over the type; any other name takes the
// type's extension (NameWithKind).
std::string FileNameForKind(std::string_view path, int kind);

// The file dialog while it is open, each time the name or the type may
// have changed: a type the user chose (`kind` other than `last_kind`) gives
// the name its extension; a typed extension of a known kind chooses that
// type.
struct FileTypeStep {
  std::string name;  // the name the dialog is to show
  int kind = 0;      // the type it is to show
};
FileTypeStep FollowFileType(std::string const& name, int kind, int last_kind);

// The enlarged icon: its control's size for an icon size and factor, and
// where SizeToContent puts it.
struct BigIconLayout {
  int factor = 1;
  int width = 0, height = 0;  // the control's new size
  int dx = 0, dy = 0;         // how far it moves within its parent
};
BigIconLayout LayOutBigIcon(int icon_width, int icon_height, int factor, int client_width,
                            int client_height, bool centre_x, bool centre_y);

}  // namespace vemo
