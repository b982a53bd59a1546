/*
 * Moves the print settings between the profile and memory, and derives the output kind, the row
 * limit and the language letter from them. Load starts from the defaults and overlays the stored
 * values; Save writes the same ids back, but only after a change was marked in modified. The
 * language is an index in memory and a letter code in the profile, so a stored choice survives a
 * reordering of the language strings.
 */
#include "print/print_settings.h"

#include <algorithm>
#include <cctype>

#include "shell/profile.h"
#include "shell/string_table.h"

namespace vemo {
namespace {

constexpr int kPrintSection = 4063;
constexpr int kDefaultFile = 266;

// Profile value ids of the flags, in member order.
struct FlagValue {
  int id;
  bool PrintSettings::*member;
};
// Load and Save both walk this table, so a flag added here is read and written under one id.
constexpr FlagValue kFlags[] = {
    {4066, &PrintSettings::hide_from_toolbar},
    {4077, &PrintSettings::from_to},
    {4078, &PrintSettings::owner},
    {4064, &PrintSettings::date_rem},
    {4065, &PrintSettings::info_rem},
    {4079, &PrintSettings::line_rem},
    {4069, &PrintSettings::routes},
    {4089, &PrintSettings::zjr_rem1},
    {4090, &PrintSettings::zjr_rem2},
    {4094, &PrintSettings::no_int},
    {4106, &PrintSettings::fixed_codes},
    {4075, &PrintSettings::colors},
    {4073, &PrintSettings::form_feed},
    {4080, &PrintSettings::auto_open},
};
// "ZJR row limit TXT", "... RTF", "... HTM", "... WIN" by OutputKind.
constexpr int kRowLimitIds[] = {4095, 4097, 4098, 4096};

bool EndsWithNoCase(std::string_view text, std::string_view end) {
  // Without this test the subtraction below would step before the start of a short path.
  if (text.size() < end.size()) return false;
  return std::equal(end.begin(), end.end(), text.end() - end.size(), [](char a, char b) {
    return std::tolower(static_cast<unsigned char>(a)) ==
           std::tolower(static_cast<unsigned char>(b));
  });
}

}  // namespace

OutputKind GetKindFromExtension(std::string_view path) {
  if (EndsWithNoCase(path, ".rtf")) return OutputKind::kRtf;
  if (EndsWithNoCase(path, ".htm") || EndsWithNoCase(path, ".html")) return OutputKind::kHtm;
  return OutputKind::kTxt;
}

std::string PrintLanguageLetters() {
  std::string letters;
  for (int i = 0; i < 10; ++i) {
    char letter = GetResStringChar(500 + 100 * i);
    // The first empty string ends the list, so the index of a letter also gives its strings: index
    // 2 belongs to string 700.
    if (!letter) break;
    letters += letter;
  }
  return letters;
}

char GetLanguageLetter(int index) {
  std::string letters = PrintLanguageLetters();
  return index >= 0 && index < static_cast<int>(letters.size()) ? letters[index] : 'C';
}

int GetLanguageIndex(char letter) {
  size_t at = PrintLanguageLetters().find(letter);
  return at == std::string::npos ? 0 : static_cast<int>(at);
}

void PrintSettings::Load(Profile const& profile, char ui_letter) {
  // This also empties printer_name and clears modified, which nothing below sets.
  PrintSettings defaults;
  *this = defaults;
  tab = profile.GetProfileIntIds(kPrintSection, 4070, defaults.tab);
  for (FlagValue const& flag : kFlags)
    this->*flag.member =
        profile.GetProfileIntIds(kPrintSection, flag.id, defaults.*flag.member) != 0;
  // The ids stand in OutputKind order, not in numeric order: index 1 (RTF) reads 4097, index 3
  // (WIN) reads 4096.
  for (size_t kind = 0; kind < zjr_row_limit.size(); ++kind)
    zjr_row_limit[kind] =
        profile.GetProfileIntIds(kPrintSection, kRowLimitIds[kind], defaults.zjr_row_limit[kind]);
  int letter = profile.GetProfileIntIds(kPrintSection, 4067, static_cast<unsigned char>(ui_letter));
  language = GetLanguageIndex(static_cast<char>(letter));
  // A stored value out of range moves to the nearest valid one: 7 becomes 2, -1 becomes 0.
  mode = std::clamp(profile.GetProfileIntIds(kPrintSection, 4068, defaults.mode), 0, 2);
  code = std::clamp(profile.GetProfileIntIds(kPrintSection, 4072, defaults.code), 0, 3);
  // The default name comes from the string table here, not from the member's initializer.
  file = profile.GetProfileStringIds(kPrintSection, 4074, std::string(LoadResString(kDefaultFile)));
}

void PrintSettings::Save(Profile& profile) {
  if (!modified) return;
  profile.WriteProfileIntIds(kPrintSection, 4070, tab);
  for (FlagValue const& flag : kFlags)
    profile.WriteProfileIntIds(kPrintSection, flag.id, this->*flag.member ? 1 : 0);
  for (size_t kind = 0; kind < zjr_row_limit.size(); ++kind)
    profile.WriteProfileIntIds(kPrintSection, kRowLimitIds[kind], zjr_row_limit[kind]);
  // An index that has no letter is stored as 'C'.
  profile.WriteProfileIntIds(kPrintSection, 4067,
                             static_cast<unsigned char>(GetLanguageLetter(language)));
  profile.WriteProfileIntIds(kPrintSection, 4068, mode);
  profile.WriteProfileIntIds(kPrintSection, 4072, code);
  profile.WriteProfileStringIds(kPrintSection, 4074, file);
  modified = false;
}

OutputKind PrintSettings::GetOutputKind() const {
  switch (mode) {
    case kModeDrawn:
      return OutputKind::kWin;
    case kModeCharacter:
      return OutputKind::kTxt;
    default:
      return file_kind();
  }
}

bool PrintSettings::FitsZJRRowLimit(int rows) const {
  // The limit itself still fits: by default 13 rows pass for TXT and 14 do not.
  return zjr_row_limit[static_cast<size_t>(GetOutputKind())] >= rows;
}

}  // namespace vemo
