#pragma once
// The user's print settings (profile section "Print") and what follows from
// them: the output kind of a job and the language of printed texts.
#include <array>
#include <string>
#include <string_view>

namespace vemo {

class Profile;

// Where a job's lines go, and the kind of template it reads.
enum class OutputKind { kTxt = 0, kRtf = 1, kHtm = 2, kWin = 3 };
inline constexpr std::array<std::string_view, 4> kOutputKindNames = {"TXT", "RTF", "HTM", "WIN"};

// "Mode": drawn through the system's printing, raw text to a printer, or a
// file.
enum PrintMode { kModeDrawn = 0, kModeCharacter = 1, kModeFile = 2 };
// "Code": the encoding of a character-mode printer.
enum PrinterCode { kCodeAscii = 0, kCodeCp852 = 1, kCodeKamenicky = 2, kCodeCp1250 = 3 };

// TXT for any extension but .rtf, .htm and .html (letter case aside).
OutputKind GetKindFromExtension(std::string_view path);

// The language letters of printed texts: the first characters of strings
// 500, 600, 700, ... up to an empty one or ten of them.
std::string PrintLanguageLetters();
// 'C' for an index that has no letter.
char GetLanguageLetter(int index);
// 0 for a letter that is not in the list.
int GetLanguageIndex(char letter);

struct PrintSettings {
  int tab = 0;
  bool hide_from_toolbar = false;
  bool from_to = false;
  bool owner = false;
  bool date_rem = false;
  bool info_rem = false;
  bool line_rem = false;
  bool routes = false;
  bool zjr_rem1 = true;
  bool zjr_rem2 = true;
  bool no_int = false;
  bool fixed_codes = true;
  // Stop-timetable rows per output kind, indexed by OutputKind.
  std::array<int, 4> zjr_row_limit = {13, 30, 30, 30};
  int language = 0;  // index of the letter; stored as the letter's code
  int mode = kModeDrawn;
  bool colors = false;
  // The queue of character mode; empty: the print server's default. Not
  // stored: the system's printers may change between runs.
  std::string printer_name;
  int code = kCodeAscii;
  bool form_feed = true;
  std::string file = "tisk.txt";
  bool auto_open = true;
  bool modified = false;

  // Each value with the defaults above; "Language" defaults to the
  // program's letter.
  void Load(Profile const& profile, char ui_letter);
  // Only when modified; clears it.
  void Save(Profile& profile);

  OutputKind file_kind() const { return GetKindFromExtension(file); }
  // WIN for mode 0, TXT for mode 1, the file's kind for mode 2.
  OutputKind GetOutputKind() const;
  // Whether the stop timetable's row limit of the current kind allows
  // `rows`.
  bool FitsZJRRowLimit(int rows) const;
};

}  // namespace vemo
