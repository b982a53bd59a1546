/*
 * Recodes text through three tables, one per target code, that are built together on first need
 * and only read afterwards. A table holds a ready string for each byte from 0x80 up, so the
 * fallback search runs while building and not per printed character. MakeTable tries the code page
 * first and turns to the fallbacks for what remains. One byte may become several, so column widths
 * counted before recoding can change.
 */
#include "print/printer_code.h"

#include <algorithm>
#include <array>
#include <cstdint>

#include "print/print_settings.h"
#include "shell/code_pages.h"
#include "shell/program_dates.h"

namespace vemo {
namespace {

// Unicode of CP 852's bytes 0x80..0xFF.
// clang-format off
constexpr std::array<char16_t, 128> kCp852HighHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x016F, 0x0107, 0x00E7,  // 80
    0x0142, 0x00EB, 0x0150, 0x0151, 0x00EE, 0x0179, 0x00C4, 0x0106,  // 88
    0x00C9, 0x0139, 0x013A, 0x00F4, 0x00F6, 0x013D, 0x013E, 0x015A,  // 90
    0x015B, 0x00D6, 0x00DC, 0x0164, 0x0165, 0x0141, 0x00D7, 0x010D,  // 98
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x0104, 0x0105, 0x017D, 0x017E,  // A0
    0x0118, 0x0119, 0x00AC, 0x017A, 0x010C, 0x015F, 0x00AB, 0x00BB,  // A8
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x011A,  // B0
    0x015E, 0x2563, 0x2551, 0x2557, 0x255D, 0x017B, 0x017C, 0x2510,  // B8
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x0102, 0x0103,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,  // C8
    0x0111, 0x0110, 0x010E, 0x00CB, 0x010F, 0x0147, 0x00CD, 0x00CE,  // D0
    0x011B, 0x2518, 0x250C, 0x2588, 0x2584, 0x0162, 0x016E, 0x2580,  // D8
    0x00D3, 0x00DF, 0x00D4, 0x0143, 0x0144, 0x0148, 0x0160, 0x0161,  // E0
    0x0154, 0x00DA, 0x0155, 0x0170, 0x00FD, 0x00DD, 0x0163, 0x00B4,  // E8
    0x00AD, 0x02DD, 0x02DB, 0x02C7, 0x02D8, 0x00A7, 0x00F7, 0x00B8,  // F0
    0x00B0, 0x00A8, 0x02D9, 0x0171, 0x0158, 0x0159, 0x25A0, 0x00A0,  // F8
};
// clang-format on

// Plain stand-ins for what a code page may lack: punctuation that word
// processors put into names and remarks, and the letters of Windows-1250
// outside the kernel's letter rows.
struct Fallback {
  char16_t unicode;
  std::string_view text;
};
// Searched from the top, so the first entry for a character wins. A replacement may be longer than
// one byte, as "EUR" for 0x20AC, but should stay ASCII because all three tables share it.
constexpr Fallback kFallbacks[] = {
    {0x00A0, " "},   {0x2013, "-"},   {0x2014, "-"},   {0x00AD, "-"},  {0x201E, "\""},
    {0x201C, "\""},  {0x201D, "\""},  {0x00AB, "\""},  {0x00BB, "\""}, {0x201A, "'"},
    {0x2018, "'"},   {0x2019, "'"},   {0x00B4, "'"},   {0x2039, "<"},  {0x203A, ">"},
    {0x2026, "..."}, {0x2022, "*"},   {0x00B7, "."},   {0x00A6, "|"},  {0x00D7, "x"},
    {0x20AC, "EUR"}, {0x00A9, "(c)"}, {0x00AE, "(R)"}, {0x015A, "S"},  {0x015B, "s"},
    {0x0179, "Z"},   {0x017A, "z"},   {0x015E, "S"},   {0x015F, "s"},  {0x00C2, "A"},
    {0x00E2, "a"},   {0x0102, "A"},   {0x0103, "a"},   {0x00C7, "C"},  {0x00E7, "c"},
    {0x00CB, "E"},   {0x00EB, "e"},   {0x00CE, "I"},   {0x00EE, "i"},  {0x0110, "D"},
    {0x0111, "d"},   {0x0170, "U"},   {0x0171, "u"},   {0x0162, "T"},  {0x0163, "t"},
};

std::string FallbackFor(char16_t unicode) {
  for (Fallback const& fallback : kFallbacks)
    if (fallback.unicode == unicode) return std::string(fallback.text);
  return "?";
}

// Row 3 belongs to mode 3, the one LetterInMode converts from. Bytes outside it are not converted
// but go to the fallbacks.
bool InLetterRow(uint8_t byte) {
  auto const& row = kLetterRows[3];
  return std::find(row.begin(), row.end(), byte) != row.end();
}

// The letter in another of the kernel's modes, by the shell's conversion.
uint8_t LetterInMode(uint8_t byte, int mode) {
  std::string text(1, static_cast<char>(byte));
  ConvertCodePage(text, 3, mode);
  return static_cast<uint8_t>(text[0]);
}

using Table = std::array<std::string, 128>;

// Index i stands for byte 0x80 + i. CP 852 is matched by Unicode: byte 0xE9 is U+00E9, found at
// index 2 of the CP 852 table, and gives 0x82. The other two codes convert the kernel's letters by
// mode.
Table MakeTable(int code) {
  constexpr int kKamenickyMode = 0, kAsciiMode = 4;
  Table table;
  for (int i = 0; i < 128; ++i) {
    auto byte = static_cast<uint8_t>(0x80 + i);
    char16_t unicode = kCp1250HighHalf[i];
    std::string& out = table[i];
    if (code == kCodeCp852) {
      auto at = std::find(kCp852HighHalf.begin(), kCp852HighHalf.end(), unicode);
      if (at != kCp852HighHalf.end())
        out = std::string(1, static_cast<char>(0x80 + (at - kCp852HighHalf.begin())));
    } else if (InLetterRow(byte)) {
      uint8_t letter = LetterInMode(byte, code == kCodeKamenicky ? kKamenickyMode : kAsciiMode);
      // The ASCII row keeps "§", which is no ASCII.
      if (code == kCodeKamenicky || letter < 0x80) out = std::string(1, static_cast<char>(letter));
    }
    // An entry still empty here found no match in the code page. This step guarantees that no
    // character vanishes from the output.
    if (out.empty()) out = FallbackFor(unicode);
  }
  return table;
}

}  // namespace

std::string RecodeForPrinter(std::string_view cp1250, int code) {
  // Turns away every other code before it can serve as an index into the three tables.
  if (code != kCodeAscii && code != kCodeCp852 && code != kCodeKamenicky)
    return std::string(cp1250);
  // The order must follow the code values 0, 1 and 2, because the code itself is the index.
  static const std::array<Table, 3> tables = {MakeTable(kCodeAscii), MakeTable(kCodeCp852),
                                              MakeTable(kCodeKamenicky)};
  Table const& table = tables[code];
  std::string out;
  out.reserve(cp1250.size());
  for (char ch : cp1250) {
    // Where char is signed, 0xE9 would be negative and pass the ASCII test below, so the
    // comparison and the index need the unsigned value.
    auto byte = static_cast<uint8_t>(ch);
    if (byte < 0x80) {
      out += ch;
    } else {
      out += table[byte - 0x80];
    }
  }
  return out;
}

}  // namespace vemo
