/*
 * Checks how template text becomes sections, keys and flags, without running a print job.
 * ParseTemplate does the reading and applies the level and category filters at once, so a line
 * that is filtered out never reaches its section. The substitution pairs and the GDI records are
 * then taken from the parsed template by functions of their own, and the tests follow that order.
 * Sections are compared through one helper that joins each line with its flags.
 */
#include "print/print_template.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vemo {
namespace {

// The lines of a section as "flags|text", flags in hexadecimal above bit 24.
std::vector<std::string> Lines(PrintTemplate const& t, std::string const& name) {
  std::vector<std::string> out;
  int index = t.FindSection(name);
  // A missing section gives the same empty list as a section without lines; where the difference
  // matters, test FindSection for -1.
  if (index < 0) return out;
  for (size_t i = 0; i < t.sections[index].lines.size(); ++i) {
    char flags[16];
    // The directive flags sit in the top byte, so the shift leaves small numbers: 1 for .CENTER, 2
    // for .OVERWRITE, 8 for .WRAP and 20 (hexadecimal) for .SCAN.
    std::snprintf(flags, sizeof flags, "%x|", t.sections[index].flags[i] >> 24);
    out.push_back(flags + t.sections[index].lines[i]);
  }
  return out;
}

using V = std::vector<std::string>;

TEST(PrintTemplate, Syntax) {
  PrintTemplate t = ParseTemplate(
      "\"before any section\"\r\n"
      "[Header]\r\n"
      "  \"lead\"  \r\n"
      "; a comment\r\n"
      "\"\r\n"
      "\"unterminated\r\n"
      ".CENTER\n"
      ".WRAP\n"
      "\"wrap only\"\n"
      ".wrap\n"
      ".center\n"
      "\"both\"\n"
      ".RIGHT\n"
      "WIDTH\n"
      "\"key line cleared it\"\n"
      ".OVERWRITE\n"
      ".SCAN\n"
      "\"say \"quoted\" $$$\"\n"
      "[header]\n"
      "\"the second header is never found\"\n"
      "[Footer\n"
      "\"no closing bracket\"\n"
      "BOLDOPENREM=\" \"\n"
      "qoopenrem = {\\f1 \n"
      "PAGE=abc\n"
      "LEFTMARGIN= 120\n"
      "BUILDPALETTE=2\n"
      "UNKNOWN=5\n",
      {});
  // The order of directives counts: .CENTER then .WRAP leaves 8, .WRAP then .CENTER gives 8 + 1 =
  // 9. A key line such as WIDTH drops a pending .RIGHT. The lone quote and the unterminated line
  // yield nothing.
  EXPECT_EQ(Lines(t, "HEADER"), (V{"0|lead", "8|wrap only", "9|both", "0|key line cleared it",
                                   "20|say \"quoted\" $$$"}));
  EXPECT_EQ(Lines(t, "footer"), (V{"0|no closing bracket"}));
  // A key without a value and a value that is no number both read as 0, while a key that is
  // absent, like the top margin, keeps its default.
  EXPECT_EQ(t.width, 0);
  EXPECT_EQ(t.page, 0);
  EXPECT_EQ(t.left_margin, 120);
  EXPECT_EQ(t.top_margin, 150);
  EXPECT_TRUE(t.build_palette);
  // Quotes preserve a value that is only a blank; without them the blanks around the value are
  // trimmed.
  EXPECT_EQ(t.markup_of(Markup::kBoldOpenRem), " ");
  EXPECT_EQ(t.markup_of(Markup::kQoOpenRem), "{\\f1");
  EXPECT_EQ(t.FindSection("Remark"), -1);

  // A width beyond any page is cut to the largest one, a negative one to 0.
  EXPECT_EQ(ParseTemplate("WIDTH=99999999\n", {}).width, PrintTemplate::kMaxWidth);
  EXPECT_EQ(ParseTemplate("WIDTH=-4\n", {}).width, 0);

  // In character mode .OVERWRITE counts.
  PrintTemplate raw = ParseTemplate("[A]\n.OVERWRITE\n\"x\"\n", {0, 0, true});
  EXPECT_EQ(Lines(raw, "A"), (V{"2|x"}));
}

TEST(PrintTemplate, LevelAndCategoryFilters) {
  // Numbers before OR or AND must all be set, and of those after it one is enough: 25,OR,3,4
  // passes with 25 and 3 or with 25 and 4, but not with 3 and 4 alone. A bare .LEVEL or .CATEGORY
  // lifts its filter.
  const char* text =
      "[A]\n"
      ".LEVEL=25,OR,3,4\n"
      "\"czech with 3 or 4\"\n"
      ".LEVEL=3,AND,4\n"
      "\"3 and any of 4\"\n"
      ".level=1, 2\n"
      "\"1 and 2\"\n"
      ".LEVEL=1, OR ,5\n"
      "\"1 and 5\"\n"
      ".LEVEL\n"
      ".CATEGORY=1,3\n"
      "[B]\n"
      "\"rail or city, carried into the next section\"\n"
      ".CATEGORY\n"
      "\"any\"\n";
  auto bits = [](std::initializer_list<int> numbers) {
    int out = 0;
    for (int n : numbers) out |= MakeCategoryBit(n);
    return out;
  };
  struct Case {
    int level, category;
    // Expected lines of [A] and of [B]. A category list passes on any one match, so 1 and 3 each
    // satisfy "1,3" while 2, 32 and no category do not.
    V a, b;
  } const cases[] = {
      {bits({25, 3}), bits({1}), V{"0|czech with 3 or 4"},
       V{"0|rail or city, carried into the next section", "0|any"}},
      {bits({26, 3, 4}), bits({2}), V{"0|3 and any of 4"}, V{"0|any"}},
      // "1, 2": the item " 2" is a number with a leading blank.
      {bits({1, 2, 3}), bits({3}), V{"0|1 and 2"},
       V{"0|rail or city, carried into the next section", "0|any"}},
      {bits({25, 4}), bits({32}), V{"0|czech with 3 or 4"}, V{"0|any"}},
      // " OR " is no word, so 5 is one more number that must be set.
      {bits({1, 5}), 0, V{"0|1 and 5"}, V{"0|any"}},
  };
  for (Case const& c : cases) {
    PrintTemplate t = ParseTemplate(text, {c.level, c.category, false});
    EXPECT_EQ(Lines(t, "A"), c.a) << c.level;
    EXPECT_EQ(Lines(t, "B"), c.b) << c.level;
  }
  // Numbers below 1 give no bit at all; 33 is past the 32 bits and comes round to the lowest one.
  EXPECT_EQ(MakeCategoryBit(0), 0);
  EXPECT_EQ(MakeCategoryBit(-3), 0);
  EXPECT_EQ(MakeCategoryBit(33), 1);
}

TEST(PrintTemplate, SubstPairs) {
  PrintTemplate t =
      ParseTemplate("[Subst]\n\"a=ab\"\n\"=x\"\n\"no pair\"\n\"é=e\"\n\"x=y=z\"\n", {});
  std::vector<SubstPair> pairs = SubstPairs(t);
  // Of five lines three are pairs: "=x" has nothing to search for and "no pair" has no "=".
  // "x=y=z" splits at its first "=".
  ASSERT_EQ(pairs.size(), 3u);
  std::string text = "banana x";
  ApplySubst(text, pairs);
  // Each "a" present before the pass is replaced once; "x" by "y=z".
  EXPECT_EQ(text, "babnabnab y=z");
}

// Pairs that feed each other double a line with every pair: its growth
// stops at the cap, whatever the template asks, and what fits is replaced.
TEST(PrintTemplate, SubstGrowthIsCapped) {
  std::string doubling = "[Subst]\n";
  // Uncapped, the three "a" of the text would become 3 * 2^24, about 50 million characters.
  for (int i = 0; i < 24; ++i) doubling += "\"a=aa\"\n";
  std::vector<SubstPair> pairs = SubstPairs(ParseTemplate(doubling, {}));
  ASSERT_EQ(pairs.size(), 24u);
  std::string text = "a line of data";
  ApplySubst(text, pairs);
  // 14 is the length of the original text, as the cap limits what is added. The lower bound shows
  // that replacing goes on until near the cap instead of being given up.
  EXPECT_LE(text.size(), 14 + kMaxSubstGrowth);
  EXPECT_GT(text.size(), kMaxSubstGrowth / 2);
  EXPECT_NE(text.find(" line of d"), std::string::npos);
}

TEST(PrintTemplate, GdiRecordsAndPalette) {
  PrintTemplate t = ParseTemplate(
      "[GDI]\n"
      "\"F1=45,1,0,1,238,DejaVu Sans, Condensed\"\n"
      "\"T2= 300,2,1\"\n"
      "\"P1=0,3,20\"\n"
      "\"Q1=1,2\"\n"
      "\"=1,2\"\n"
      "\"F2=\"\n",
      {});
  GdiRecords gdi = ParseGdiSection(t);
  // One font only: "F2=" has no values, "=1,2" no name, and Q is no known record kind. The face is
  // the rest of the line, so it may contain a comma.
  ASSERT_EQ(gdi.fonts.size(), 1u);
  EXPECT_EQ(gdi.fonts[0].name, "F1");
  EXPECT_EQ(gdi.fonts[0].height, 45);
  EXPECT_TRUE(gdi.fonts[0].bold);
  EXPECT_FALSE(gdi.fonts[0].underline);
  EXPECT_TRUE(gdi.fonts[0].italic);
  EXPECT_EQ(gdi.fonts[0].charset, 238);
  EXPECT_EQ(gdi.fonts[0].face, "DejaVu Sans, Condensed");
  ASSERT_EQ(gdi.tabs.size(), 1u);
  EXPECT_EQ(gdi.tabs[0].position, 300);
  EXPECT_EQ(gdi.tabs[0].kind, 2);
  EXPECT_EQ(gdi.tabs[0].extra, 1);
  ASSERT_EQ(gdi.pens.size(), 1u);
  EXPECT_EQ(gdi.pens[0].length, 20);

  // Two timetables share a colour; "none" is left out; black comes first.
  std::vector<uint32_t> colours{0x0000FF, 0xFF0000, 0xFFFFFFFF, 0x00FF00, 0x0000FF, 0};
  std::vector<uint32_t> palette = BuildPalette(colours);
  EXPECT_EQ(palette, (std::vector<uint32_t>{0, 0x0000FF, 0xFF0000, 0x00FF00}));
  // The lowest byte is red: 0x332211 gives red 0x11 = 17, green 0x22 = 34 and blue 0x33 = 51.
  EXPECT_EQ(FormatColourTable(std::vector<uint32_t>{0, 0x0000FF, 0x332211}),
            "{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red17\\green34\\blue51;}");
}

}  // namespace
}  // namespace vemo
