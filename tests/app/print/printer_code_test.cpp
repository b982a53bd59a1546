#include "print/printer_code.h"

#include <gtest/gtest.h>
#include <iconv.h>

#include <string>

#include "print/print_settings.h"
#include "shell/kernel_api.h"

namespace vemo {
namespace {

// What iconv makes of one Windows-1250 byte in the code page; empty when it
// has no such character.
std::string Iconv(char byte, const char* to) {
  iconv_t cd = iconv_open(to, "CP1250");
  EXPECT_NE(cd, reinterpret_cast<iconv_t>(-1)) << to;
  char in[1] = {byte};
  char out[8] = {};
  char* in_ptr = in;
  char* out_ptr = out;
  size_t in_left = 1, out_left = sizeof out;
  size_t done = iconv(cd, &in_ptr, &in_left, &out_ptr, &out_left);
  iconv_close(cd);
  if (done == static_cast<size_t>(-1)) return {};
  return std::string(out, out_ptr);
}

bool IsAscii(std::string const& text) {
  for (char ch : text)
    if (static_cast<unsigned char>(ch) >= 0x80) return false;
  return true;
}

TEST(PrinterCode, Cp852IsWhatIconvMakesOfIt) {
  int converted = 0;
  for (int b = 0x80; b <= 0xFF; ++b) {
    std::string byte(1, static_cast<char>(b));
    std::string expected = Iconv(byte[0], "CP852");
    std::string ours = RecodeForPrinter(byte, kCodeCp852);
    if (!expected.empty()) {
      EXPECT_EQ(ours, expected) << std::hex << b;
      ++converted;
    } else {
      // Dashes, typographic quotes and the like: plain stand-ins.
      EXPECT_TRUE(IsAscii(ours)) << std::hex << b;
    }
  }
  // Most of the high half is compared, not skipped for want of iconv.
  EXPECT_GT(converted, 90);
  EXPECT_EQ(RecodeForPrinter(Utf8ToCp1250("„Žluťoučký kůň“ – 5 €"), kCodeCp852),
            "\"\xA6lu\x9Cou\x9F"
            "k\xEC k\x85\xE5\" - 5 EUR");
}

TEST(PrinterCode, WithoutDiacriticsEveryByteIsAscii) {
  std::string all;
  for (int b = 1; b <= 0xFF; ++b) all += static_cast<char>(b);
  EXPECT_TRUE(IsAscii(RecodeForPrinter(all, kCodeAscii)));
  struct Case {
    const char* utf8;
    const char* ascii;
  } const cases[] = {
      {"Příliš žluťoučký kůň úpěl ďábelské ódy", "Prilis zlutoucky kun upel dabelske ody"},
      {"„Brno“ – Praha…", "\"Brno\" - Praha..."},
      {"«Łódź» ‚x‘ •", "\"Lodz\" 'x' *"},
      {"Ş Ţ ű Ă", "S T u A"},
      {"§ 5 ¤", "? 5 ?"},
  };
  for (Case const& c : cases)
    EXPECT_EQ(RecodeForPrinter(Utf8ToCp1250(c.utf8), kCodeAscii), c.ascii) << c.utf8;
}

TEST(PrinterCode, KamenickyByTheKernelsLetters) {
  struct Case {
    const char* utf8;
    const char* bytes;
  } const cases[] = {
      {"Čč Řř Ůů", "\x80\x87 \x9E\xA9 \xA6\x96"},
      // Letters Kamenický lacks become plain ones, as the kernel's row has it.
      {"ł ż ß", "l z s"},
      {"§", "\xAD"},
      {"– “x” …", "- \"x\" ..."},
  };
  for (Case const& c : cases)
    EXPECT_EQ(RecodeForPrinter(Utf8ToCp1250(c.utf8), kCodeKamenicky), c.bytes) << c.utf8;
  // Windows-1250 and anything else leave the text as it is.
  std::string text = Utf8ToCp1250("Čáp – „x“");
  EXPECT_EQ(RecodeForPrinter(text, kCodeCp1250), text);
  EXPECT_EQ(RecodeForPrinter(text, 7), text);
}

}  // namespace
}  // namespace vemo
