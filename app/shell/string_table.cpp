/*
 * Finds texts by id in a sorted constant table and fills in their templates. FormatText takes its
 * arguments in order and FormatInserts takes them by number, but both read a conversion with
 * ReadConversion and apply it with Convert, which chooses the printf type from the argument's own
 * type and not from the template. The language letter is shared state: it stays 'C' until
 * SetUiLanguage reads it from the table.
 */
#include "shell/string_table.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <vector>

namespace vemo {
namespace {

struct Entry {
  int id;
  const char* text;
};

// Rows must stand in strictly ascending id order, since LoadResString finds them by binary search.
constexpr Entry kStrings[] = {
#include "shell/strings.inc"
};

// One printf conversion ("%-05.2d" without the '%'), applied to one argument.
std::string Convert(std::string_view flags, char conversion, TextArg const* arg) {
  if (!arg) return {};
  std::string format = "%";
  format += flags;
  char buffer[512];
  if (auto const* number = std::get_if<int64_t>(arg)) {
    switch (conversion) {
      case 'd':
      case 'i':
      case 'u':
      case 'o':
      case 'x':
      case 'X':
        // The argument is 64 bits wide, and ReadConversion has dropped the template's own length
        // letters, so both "%d" and "%ld" become "%lld" here.
        format += "ll";
        format += conversion;
        std::snprintf(buffer, sizeof buffer, format.c_str(), static_cast<long long>(*number));
        return buffer;
      case 'c':
        return std::string(1, static_cast<char>(*number));
      default:  // a number for "%s"
        return std::to_string(*number);
    }
  }
  auto const& text = std::get<std::string>(*arg);
  // A text given for a number conversion goes in whole, without its flags or width; handing its
  // pointer to "%d" would be undefined.
  if (conversion != 's') return text;
  format += 's';
  // Leaves room for padding beyond the text; snprintf cuts a wider result at the buffer's end.
  std::vector<char> out(text.size() + 256);
  std::snprintf(out.data(), out.size(), format.c_str(), text.c_str());
  return out.data();
}

// "*" is not accepted, as it would make snprintf take a width from an argument that Convert does
// not pass.
bool IsFlagOrWidth(char ch) {
  return ch == '-' || ch == '+' || ch == ' ' || ch == '#' || ch == '.' || (ch >= '0' && ch <= '9');
}

// Reads "[flags][width][.precision][length]conversion" from position i;
// returns the position after it, or npos, and fills flags with the text before
// the length letters (flags, width and precision) and conversion with its letter.
size_t ReadConversion(std::string_view format, size_t i, std::string& flags, char& conversion) {
  size_t start = i;
  while (i < format.size() && IsFlagOrWidth(format[i])) ++i;
  // Width and precision must be short, or snprintf could be asked for a
  // text of any length.
  if (i - start > 6) return std::string_view::npos;
  // For "-05.2ld" flags becomes "-05.2" and conversion 'd'.
  flags.assign(format.substr(start, i - start));
  while (i < format.size() && (format[i] == 'l' || format[i] == 'h')) ++i;
  if (i >= format.size()) return std::string_view::npos;
  conversion = format[i];
  if (std::string_view("diuoxXcs").find(conversion) == std::string_view::npos)
    return std::string_view::npos;
  return i + 1;
}

}  // namespace

namespace {
char ui_language_letter = 'C';
}  // namespace

// When string 500 is empty or absent the letter becomes 0, which LanguageIndexOf maps to index 0.
void SetUiLanguage() { ui_language_letter = GetResStringChar(500); }
char UiLanguageLetter() { return ui_language_letter; }

int LanguageIndexOf(char letter) {
  switch (letter) {
    case 'E':
      return 1;
    case 'G':
      return 2;
    case 'S':
      return 3;
    default:
      return 0;
  }
}

std::string_view LoadResString(int id) {
  auto it = std::lower_bound(std::begin(kStrings), std::end(kStrings), id,
                             [](Entry const& e, int key) { return e.id < key; });
  // lower_bound stops at the first id not below the one asked for, which may be a different one.
  if (it == std::end(kStrings) || it->id != id) return {};
  return it->text;
}

char GetResStringChar(int id) {
  std::string_view text = LoadResString(id);
  return text.empty() ? 0 : text[0];
}

std::string FormatText(std::string_view format, std::initializer_list<TextArg> args) {
  std::string out;
  auto next = args.begin();
  for (size_t i = 0; i < format.size();) {
    if (format[i] != '%') {
      out += format[i++];
      continue;
    }
    if (i + 1 < format.size() && format[i + 1] == '%') {
      out += '%';
      i += 2;
      continue;
    }
    std::string flags;
    char conversion = 0;
    size_t end = ReadConversion(format, i + 1, flags, conversion);
    // Only the "%" is copied here; what follows it is then read as ordinary text.
    if (end == std::string_view::npos) {
      out += format[i++];
      continue;
    }
    out += Convert(flags, conversion, next != args.end() ? &*next : nullptr);
    // "%%" uses up no argument, but a conversion does even when its type does not fit.
    if (next != args.end()) ++next;
    i = end;
  }
  return out;
}

std::string FormatResString(int id, std::initializer_list<TextArg> args) {
  return FormatText(LoadResString(id), args);
}

std::string FormatInserts(std::string_view format, std::initializer_list<TextArg> args) {
  // The span is named explicitly to select the other overload; passing args itself would call this
  // function again.
  return FormatInserts(format, std::span<const TextArg>(args.begin(), args.size()));
}

std::string FormatInserts(std::string_view format, std::span<const TextArg> args) {
  std::string out;
  auto argument = [&](int n) -> TextArg const* {
    return n >= 1 && n <= static_cast<int>(args.size()) ? &args[n - 1] : nullptr;
  };
  for (size_t i = 0; i < format.size();) {
    char ch = format[i];
    if (ch != '%' || i + 1 >= format.size()) {
      out += ch;
      ++i;
      continue;
    }
    char after = format[i + 1];
    if (after == '0') break;
    if (after < '1' || after > '9') {
      out += after == '%' ? "%" : after == 'n' ? "\r\n" : format.substr(i, 2);
      i += 2;
      continue;
    }
    size_t j = i + 1;
    int n = 0;
    // At most two digits belong to the number, so "%123" is insert 12 followed by a "3".
    while (j < format.size() && j < i + 3 && format[j] >= '0' && format[j] <= '9')
      n = n * 10 + (format[j++] - '0');
    TextArg const* arg = argument(n);
    if (j >= format.size() || format[j] != '!') {
      out += Convert({}, 's', arg);
      i = j;
      continue;
    }
    // A conversion that is not understood is written out as it stands, so
    // that a mistake in a template shows instead of reading something else.
    std::string flags;
    char conversion = 0;
    // The conversion must end exactly at the closing "!". In "%2!02d!" j is 2 and close is 6;
    // ReadConversion starts at 3 and returns 6, and reading goes on at 7.
    size_t close = format.find('!', j + 1);
    if (close != std::string_view::npos &&
        ReadConversion(format.substr(0, close), j + 1, flags, conversion) == close) {
      out += Convert(flags, conversion, arg);
      i = close + 1;
    } else {
      // Without a closing "!" the rest of the template is copied as it stands.
      size_t end = close == std::string_view::npos ? format.size() : close + 1;
      out += format.substr(i, end - i);
      i = end;
    }
  }
  return out;
}

// is_sorted accepts equal neighbours, so adjacent_find is needed to rule out an id that occurs
// twice.
bool StringTableIsSorted() {
  return std::is_sorted(std::begin(kStrings), std::end(kStrings),
                        [](Entry const& a, Entry const& b) { return a.id < b.id; }) &&
         std::adjacent_find(std::begin(kStrings), std::end(kStrings),
                            [](Entry const& a, Entry const& b) { return a.id == b.id; }) ==
             std::end(kStrings);
}

}  // namespace vemo
