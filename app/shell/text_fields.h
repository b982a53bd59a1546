#pragma once
// Splitting and cutting of texts: "|"-separated fields, "label: value"
// texts and the like. Byte-wise, so UTF-8 passes through whole as long as
// the separators are ASCII.
#include <string>
#include <string_view>

namespace vemo {

// Field n (from 0) of the text split at the separator; empty fields count.
// Empty when n is negative or not below CountFields.
std::string GetField(std::string_view text, int n, char separator = '|');
// Separators + 1 (1 for an empty text).
int CountFields(std::string_view text, char separator = '|');
// The characters from *position up to the next separator or the end; moves
// *position past that separator.
std::string NextField(std::string_view text, size_t* position, char separator = '|');
std::string GetResStringField(int id, int n, char separator = '|');
int CountDigitRuns(std::string_view text);

// Before the last occurrence; the whole text when there is none.
std::string LeftOfLast(std::string_view text, char ch);
// Before the first occurrence; empty when there is none.
std::string LeftOfFirst(std::string_view text, char ch);
// After the first occurrence; empty when there is none.
std::string RightOfFirst(std::string_view text, char ch);

// A ':' at position 0 does not make a label.
bool HasColonLabel(std::string_view text);
std::string GetColonLabel(std::string_view text);
std::string GetColonValue(std::string_view text);

// Appends a part that is not empty, after the separator when *out is not
// empty.
void JoinPart(std::string* out, std::string_view part, std::string_view separator);

// The name after the last '\', '/' or ':', as messages name files.
std::string NamePart(std::string_view path);

// A name from a timetable or a file, made fit to stand in a menu or control
// label, where "&" marks the mnemonic: each "&" doubled, so that it shows as
// itself. Only the inserted name, never the label's own text.
std::string EscapeMnemonics(std::string_view name);
// "&1. Name": entry `index` of a menu that lists loaded timetables or maps.
std::string NumberedMenuText(int index, std::string_view name);

// Helpers of printed and exported text. They count bytes, one a character,
// as the Windows-1250 text of a printout has them; each changes the text in
// place and returns it.
// Appends fill characters up to the width; a longer text is cut to it when
// `cut` is set.
std::string& PadRight(std::string& text, int width, char fill = ' ', bool cut = false);
// Puts fill characters before the text up to the width; never cuts.
std::string& PadLeft(std::string& text, int width, char fill = ' ');
// A shorter text centred in the width (an odd fill character goes after
// it); a text as long or longer is left as it is.
std::string& PadCenter(std::string& text, int width, char fill = ' ');
// Takes the next line of at most `width` characters off the front of the
// text: it breaks at the last blank or "|" before the width, else just
// after the last ",", else at the width; a "|" is a forced break and is
// dropped with the white space before the next line. A width below 1
// counts as 1, so that a caller looping until the text is empty ends.
std::string TakeWrappedLine(std::string& text, int width);
// Removes white space at both ends.
std::string& TrimBoth(std::string& text);

}  // namespace vemo
