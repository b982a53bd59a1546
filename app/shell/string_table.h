#pragma once
// The program's texts by id, and the two ways they are filled in: printf-like
// conversions ("%d", "%02d", "%s", "%x", "%c") taken in order, and numbered
// inserts ("%1!d!", "%4") that may stand in any order. Both check every
// conversion against the argument given, so a text can never read an
// argument that is not there.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace vemo {

// The text of an id; empty when there is none. Static lifetime, UTF-8.
std::string_view LoadResString(int id);
// Its first character; 0 for an empty text.
char GetResStringChar(int id);

// The program's language letter: the first character of string 500, set
// once at start-up by SetUiLanguage. An output text in the language with
// index L is read from its id + 100 x L.
void SetUiLanguage();
char UiLanguageLetter();
// The block index L of a language letter: 1 'E', 2 'G', 3 'S', else 0
// (Czech).
int LanguageIndexOf(char letter);

// Numbers and texts to insert.
using TextArg = std::variant<int64_t, std::string>;

std::string FormatText(std::string_view format, std::initializer_list<TextArg> args);
std::string FormatResString(int id, std::initializer_list<TextArg> args);
// "%n!fmt!" takes argument n (1..99) through the printf conversion fmt
// (flags, width and precision with one of d i u o x X c s); a bare "%n"
// inserts it as it is, a number in decimal; "%%" is "%", "%n" a line break
// (CR LF) and "%0" ends the text. A missing argument inserts nothing; an
// insert whose conversion is not one of these stays in the text as written.
std::string FormatInserts(std::string_view format, std::initializer_list<TextArg> args);
std::string FormatInserts(std::string_view format, std::span<const TextArg> args);

// For tests: the ids in table order.
bool StringTableIsSorted();

}  // namespace vemo
