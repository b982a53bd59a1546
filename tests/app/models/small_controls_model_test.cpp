#include "base/small_controls_model.h"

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

// The file written: a typed extension of a known type wins over the type
// chosen; another name takes the type's extension, in lower case as the
// dialog's types list them.
TEST(SmallControlsModel, FileNameFollowsTheType) {
  struct Case {
    const char* path;
    int kind;
    const char* result;
  } cases[] = {
      {"conn.htm", 0, "conn.htm"},
      {"conn.HTML", 1, "conn.HTML"},
      {"/home/jan/out/report.rtf", 0, "/home/jan/out/report.rtf"},
      {"report.dat", 2, "report.htm"},
      {"/home/jan/out/", 1, "/home/jan/out/tisk.rtf"},
      {".txt", 3, "tisk.win"},
      {"", 0, "tisk.txt"},
      {"C:\\tisky\\a.b.cz", 1, "C:\\tisky\\a.b.rtf"},
      {"report", 2, "report.htm"},
      {"report.rtf", 4, "report.rtf"},
      {"report.dat", -1, "report.dat"},
  };
  for (Case const& c : cases) EXPECT_EQ(FileNameForKind(c.path, c.kind), c.result) << c.path;
}

// While the dialog is open: a type chosen gives the name its extension, a
// typed extension chooses the type.
TEST(SmallControlsModel, TheTypeListAndTheNameFollowEachOther) {
  struct Case {
    const char* name;
    int kind, last_kind;
    const char* shown;
    int shown_kind;
  } cases[] = {
      {"report.rtf", 2, 1, "report.htm", 2},                             // the user chose HTML
      {"conn.htm", 0, 0, "conn.htm", 2},                                 // typed: the list follows
      {"conn.HTML", 0, 0, "conn.HTML", 2},   {"conn", 1, 1, "conn", 1},  // nothing to follow yet
      {"conn.dat", 1, 1, "conn.dat", 1},     {"", 2, 0, "", 2},
  };
  for (Case const& c : cases) {
    FileTypeStep step = FollowFileType(c.name, c.kind, c.last_kind);
    EXPECT_EQ(step.name, c.shown) << c.name;
    EXPECT_EQ(step.kind, c.shown_kind) << c.name;
  }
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
