/*
 * Pins down the small text helpers: trimming, splitting into tokens, appending within a limit, and
 * setting markers round a text. Many of them write into a buffer of the caller, so the tests look
 * at what is left there as well as at the returned value, above all when the text does not fit or
 * the token does not exist.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "frame/message_tables.h"
#include "text/text_util.h"

namespace qo {
namespace {

TEST(TextUtil, Trimming) {
  // The blank inside counts: a, b, blank and c make 4.
  EXPECT_EQ(GetTrimmedLength(" \t ab c\r\n"), 4);
  EXPECT_EQ(GetTrimmedLength("\xA0x\xA0"), 3);  // bytes above 0x7F are text
  EXPECT_EQ(GetTrimmedLength("   "), 0);
  EXPECT_EQ(GetTrimmedLength(nullptr), 0);

  // Control bytes such as \x01 are trimmed like blanks.
  char text[] = "\t  ab c \x01";
  EXPECT_STREQ(TrimText(text), "ab c");
  char blank[] = "  ";
  EXPECT_STREQ(TrimText(blank), "");

  char left[] = "abcdef";
  EXPECT_STREQ(DeleteLeft(2, left), "cdef");
  EXPECT_STREQ(DeleteLeft(0, left), "cdef");
  // Only four characters are left by now; deleting more than that empties the text.
  EXPECT_STREQ(DeleteLeft(10, left), "");
}

TEST(TextUtil, Tokens) {
  struct Case {
    const char* text;
    const char* delimiters;
    int count;
    const char* token1;  // null when there is no run 1
  } cases[] = {
      {"13.12.2009", ".", 3, "12"}, {"..13..12..", ".", 2, "12"}, {"a, b;c", " ,;", 3, "b"},
      {"abc", ".", 1, nullptr},     {"...", ".", 0, nullptr},     {"", ".", 0, nullptr},
      {"a b", "", 1, nullptr},  // no delimiters: one run, the whole text
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CountTokens(c.text, c.delimiters), c.count) << c.text;
    // A token that does not exist must leave the buffer alone.
    char buffer[16] = "unchanged";
    EXPECT_EQ(GetToken(c.text, buffer, sizeof buffer, 1, c.delimiters), c.token1 != nullptr);
    EXPECT_STREQ(buffer, c.token1 ? c.token1 : "unchanged") << c.text;
  }
  char buffer[16];
  EXPECT_TRUE(GetToken("a b", buffer, sizeof buffer, 0, ""));
  EXPECT_STREQ(buffer, "a b");
  char small[4];
  EXPECT_TRUE(GetToken("x abcdef", small, sizeof small, 1, " "));
  EXPECT_STREQ(small, "abc");  // cut to the buffer
}

TEST(TextUtil, AppendCountsAndStaysInTheBuffer) {
  int count = 0;
  char buffer[8] = "";
  AppendText(buffer, sizeof buffer, "abc", count);
  AppendText(buffer, sizeof buffer, "defgh", count);
  EXPECT_STREQ(buffer, "abcdefg");
  // The count adds full lengths, 3 + 5 = 8, although only seven characters and the terminator fit.
  EXPECT_EQ(count, 8);
}

TEST(TextUtil, MarkersByPairAndLanguage) {
  char buffer[32];
  MarkerPairs markers;
  KernelLanguage language = KernelLangCzech;
  // Captures by reference, so each call sees the markers and language set last.
  auto marks = [&](bool force) {
    buffer[0] = '\0';
    AppendOpenMark(buffer, sizeof buffer, markers, SecondMarkerPairWanted(language, force));
    std::strcat(buffer, "x");
    AppendCloseMark(buffer, sizeof buffer, markers, SecondMarkerPairWanted(language, force));
    return std::string(buffer);
  };
  markers.Set(nullptr, nullptr, nullptr, nullptr);
  EXPECT_EQ(marks(true), "x");

  markers.Set("<b>", "</b>", nullptr, nullptr);
  EXPECT_EQ(marks(false), "<b>x</b>");

  markers.Set("<b>", "</b>", "{", "}");
  EXPECT_EQ(marks(false), "{x}");
  language = LanguageOfLetter('E');  // English texts take the second pair only when forced
  EXPECT_EQ(marks(false), "<b>x</b>");
  EXPECT_EQ(marks(true), "{x}");

  // The language is still English, so the first pair is chosen, and it is empty.
  markers.Set("", "", "{", "}");
  EXPECT_EQ(marks(false), "x");
}

}  // namespace
}  // namespace qo
