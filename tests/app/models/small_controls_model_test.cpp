#include "ui/model/small_controls_model.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

TEST(SmallControlsModel, SplitterClampAndRatio) {
  // A pane of 10000 pixels from x 100, margins as the panes set them.
  struct Case {
    int lower, upper, position, clamped, ratio;
  } cases[] = {
      {0, 0, 5100, 5100, 5000},    {0, 0, 20000, 10100, 10000}, {0, 0, -50, 100, 0},
      {3333, 0, 0, 3433, 3333},    {3333, 0, 9000, 9000, 8900}, {1666, 0, 100, 1766, 1666},
      {0, 2500, 9999, 7600, 7500}, {3333, 0, 3432, 3433, 3333},
  };
  for (Case const& c : cases) {
    SplitTrack track{100, 10100, c.lower, c.upper};
    EXPECT_EQ(track.Clamp(c.position), c.clamped) << c.position;
    EXPECT_EQ(track.Ratio(c.position), c.ratio) << c.position;
  }
  // A small pane: the lower margin through integer division.
  SplitTrack small{0, 601, 3333, 0};
  EXPECT_EQ(small.Ratio(0), 3327);
  // Before the pane has laid out its sides there is no stretch: nothing to
  // divide by.
  SplitTrack empty;
  EXPECT_FALSE(empty.HasRange());
  EXPECT_EQ(empty.Ratio(40), 0);
  SplitTrack backwards{300, 200, 0, 0};
  EXPECT_FALSE(backwards.HasRange());
  EXPECT_EQ(backwards.Ratio(250), 0);
}

TEST(SmallControlsModel, NumberField) {
  NumEditModel field;
  field.SetRange(0, 15);
  field.Focused(7);
  bool refused = false;
  EXPECT_EQ(field.Leave(25, &refused), 7);
  EXPECT_TRUE(refused);
  EXPECT_EQ(field.Leave(15, &refused), 15);
  EXPECT_FALSE(refused);
  EXPECT_EQ(field.Leave(-1, &refused), 7);
  EXPECT_TRUE(refused);

  struct Case {
    const char* text;
    int number;
  } numbers[] = {{"25", 25},
                 {"12 min", 12},
                 {"min", 0},
                 {"", 0},
                 {" 7", 7},
                 {"-3", -3},
                 {"99999999999", 2147483647}};
  for (Case const& c : numbers) EXPECT_EQ(LeadingNumber(c.text), c.number) << c.text;
  EXPECT_EQ(LeadingNumber(std::string(99, ' ') + "5"), 0);
}

TEST(SmallControlsModel, CharactersTheFieldsTake) {
  for (char ch : std::string(" .,:/0123456789")) EXPECT_TRUE(DateTimeFieldTakes(ch)) << ch;
  for (char ch : std::string("a-;x")) EXPECT_FALSE(DateTimeFieldTakes(ch)) << ch;
  for (char ch : std::string("0123456789")) EXPECT_TRUE(NumberFieldTakes(ch)) << ch;
  for (char ch : std::string(" .-a")) EXPECT_FALSE(NumberFieldTakes(ch)) << ch;
  // Backspace and the editing keys pass; a letter beyond ASCII does not.
  EXPECT_TRUE(NumberFieldTakes(8));
  EXPECT_TRUE(DateTimeFieldTakes(0));
  EXPECT_FALSE(DateTimeFieldTakes(0x010D));
}

TEST(SmallControlsModel, FileNameFollowsTheType) {
  struct Case {
    const char* path;
    int kind;
    const char* result;
  } cases[] = {
      {"report.rtf", 2, "report.HTM"},
      {"/home/jan/out/report.rtf", 0, "/home/jan/out/report.TXT"},
      {"/home/jan/out/", 1, "/home/jan/out/tisk.RTF"},
      {".txt", 3, "tisk.WIN"},
      {"", 0, "tisk.TXT"},
      {"C:\\tisky\\a.b.txt", 1, "C:\\tisky\\a.b.RTF"},
      {"report", 2, "report.HTM"},
      {"report.rtf", 4, "report.rtf"},
      {"report.rtf", -1, "report.rtf"},
  };
  for (Case const& c : cases) EXPECT_EQ(FileNameForKind(c.path, c.kind), c.result) << c.path;
}

TEST(SmallControlsModel, BigIconLayout) {
  BigIconLayout room = LayOutBigIcon(32, 32, 2, 100, 90, true, true);
  EXPECT_EQ(room.factor, 2);
  EXPECT_EQ(room.width, 72);
  EXPECT_EQ(room.height, 72);
  EXPECT_EQ(room.dx, 14);
  EXPECT_EQ(room.dy, 9);
  BigIconLayout cramped = LayOutBigIcon(32, 32, 3, 100, 90, false, false);
  EXPECT_EQ(cramped.factor, 1);
  EXPECT_EQ(cramped.width, 40);
  EXPECT_EQ(cramped.dx, 0);
}

}  // namespace
}  // namespace vemo
