// Texts of trains and stations for section arguments, with the template's
// markup, and the remark block of a train.
#include <gtest/gtest.h>

#include "print_test_support.h"

namespace vemo::test {
namespace {

using V = std::vector<std::string>;

class PrintTextsTest : public PrintTestBed {
 protected:
  void SetUp() override {
    PrintTestBed::SetUp();
    FakeTimetable& t = kernel_.timetable(rail_);
    t.stations = {"Ash & Co", "Bex <b>", "Car {1}"};
    t.station_keys = {1, 2, 3};
    t.codes = {{"Bike", "b", {"Bicycles", "Bicycles"}}};
    t.station_codes[0] = {0};
    t.physical_types = {{"Os", "Osobni vlak"}};
    t.owners = {{"Operator A", "Operator A"}, {"Operator B", "Operator B"}};
    FakeTrain train;
    train.number = "1001";
    train.name = "Night & Day";
    train.type = "Os";
    train.physical = 0;
    train.codes = {0};
    train.type_index = 1;
    train.route = {{0, -1, 8 * 60, 0, 0, 0, 0},
                   {1, 8 * 60 + 15, 8 * 60 + 16, 0, 0, 0, 12000},
                   {2, 8 * 60 + 40, -1, 0, 0, 0, 30000}};
    train.type_word = 1u << 27;  // carries a through coach
    train.remarks = {{{"Informace {x}"}, false, "", -1, -1}, {{"Linka 5"}, false, "L", -1, -1}};
    train.day_remarks = {{"jede v [X], [+]"}};
    train.owners = {{0, "Ash-Bex"}, {1, ""}};
    t.trains.push_back(train);
  }

  // Starts a clipboard job over a TXT template of document "T".
  void StartTxt(std::string const& keys) {
    Template('T', "TXT",
             keys + "\n[PreRemark]\n\"--\"\n[Remark]\n\"R: %1\"\n[TrainRoute]\n\"%1|%2\"\n");
    ASSERT_TRUE(Start('T', 0, true));
  }
};

TEST_F(PrintTextsTest, TheRemarkBlockOfATrain) {
  app_.marks_mode = 2;
  PrintSettings& s = Engine().settings();
  s.from_to = s.owner = s.date_rem = s.info_rem = s.line_rem = s.fixed_codes = true;
  StartTxt("QoOPENREM=<\nQoCLOSEREM=>\nBOLDOPENREM=*\nBOLDCLOSEREM=*");
  CPrintParam::TrainDescription record;
  record.timetable = rail_;
  record.with_routing = true;
  record.extra_remark = "extra";
  Engine().FormatTrainDescription(record);
  EXPECT_EQ(Utf8Lines(Engine().body_lines()),
            (V{"--", "R: Osobni vlak: Ash & Co (odj. 8:00) -> Car {1} (příj. 8:40)",
               "R: Operator A (Ash-Bex)|Operator B", "R: jede v <X>, <+>", "R: přímý vůz",
               "R: Informace {x}", "R: Linka 5", "R: extra",
               "R: Značky: <X>: Pracovní dny; <+>: Svátky"}));
  // The kernel got placeholders while the block was built, and the
  // program's own markers afterwards.
  EXPECT_EQ(kernel_.markers(), (std::array<std::string, 4>{"«", "»", "{", "}"}));
  Engine().EndJob(true);

  // Everything off: no remark, so not even the line before the block.
  s.from_to = s.owner = s.date_rem = s.info_rem = s.line_rem = false;
  StartTxt("");
  Engine().FormatTrainDescription(record);
  EXPECT_TRUE(Engine().body_lines().empty());
  Engine().EndJob(true);

  // Marks mode 1: the date remark is not explained; markers « » back.
  app_.marks_mode = 1;
  s.date_rem = true;
  StartTxt("QoOPENREM=<\nQoCLOSEREM=>");
  Engine().FormatTrainDescription(record);
  EXPECT_EQ(Engine().body_lines(), (V{"--", "R: jede v X, +"}));
  EXPECT_EQ(kernel_.markers(), (std::array<std::string, 4>{"«", "»", "", ""}));
  Engine().EndJob(true);
}

TEST_F(PrintTextsTest, TrainAndStationTextsKeepTheirMarkup) {
  Template('T', "HTM",
           "QoOPENTR=<i>\nQoCLOSETR=</i>\nMARKOPENTR=[\nMARKCLOSETR=]\nQoOPENST=<u>\n"
           "QoCLOSEST=</u>\n[TrainRoute]\n\"<td>%1</td><td>%2</td>\"\n");
  Engine().settings().mode = kModeFile;
  Engine().settings().file = "trains.htm";
  struct Case {
    int marks_mode;
    std::string line;
  } const cases[] = {
      {2, "<td>Os 1001 Night &amp; Day  <i>b</i></td><td>Ash &amp; Co  <u>b</u></td>"},
      {1, "<td>Os 1001 Night &amp; Day  [Bike]</td><td>Ash &amp; Co  Bike</td>"},
  };
  for (Case const& c : cases) {
    app_.marks_mode = c.marks_mode;
    ASSERT_TRUE(Start('T'));
    Engine().EmitSection(PrintTarget::kBody, CPrintParam::kTrainRoute,
                         {Engine().FormatTrainName(rail_, 0, 0, true, -1, -1, 0),
                          Engine().FormatStationText(rail_, 0)});
    EXPECT_EQ(Engine().body_lines(), V{c.line});
    Engine().EndJob(false);
  }

  // Where every timetable of the job is a bus timetable, the type is left
  // out; without markup for marks, none are added.
  kernel_.timetable(rail_).kind = 2;
  StartTxt("");
  EXPECT_EQ(Engine().FormatTrainName(rail_, 0, 0, true, -1, -1, 0), "1001 Night & Day");
  Engine().EndJob(true);
}

TEST_F(PrintTextsTest, MarkTagsAndColours) {
  StartTxt("");
  EXPECT_EQ(Engine().ExpandMarkTag("{H} low floor"), "");
  EXPECT_EQ(Engine().ExpandMarkTag("no tag"), "no tag");
  Engine().settings().colors = true;
  type_colours_ = {0x0000FF, 0x00FF00};
  EXPECT_EQ(Engine().GetTrainColorIndex(rail_, 0, 0), 0x00FF00u);
  Engine().EndJob(true);

  // In an RTF job the colour is its place in the palette: black, the three
  // colours of the program (red, blue, grey), then the type colours.
  Template('T', "RTF", "BUILDPALETTE=1\nQoOPENREM={\\f2\nQoCLOSEREM=}\n[Remark]\n\"%1\"\n");
  Engine().settings().mode = kModeFile;
  Engine().settings().file = "x.rtf";
  ASSERT_TRUE(Start('T'));
  EXPECT_EQ(Engine().palette(), (std::vector<uint32_t>{0, 0x0000FF, 0xFF0000, 0x808080, 0x00FF00}));
  EXPECT_EQ(Engine().GetTrainColorIndex(rail_, 0, 0), 4u);
  Engine().EmitRemark(Engine().ExpandMarkTag("{H} low floor"));
  EXPECT_EQ(Engine().body_lines(), V{"{\\f2H} low floor"});
  Engine().settings().colors = false;
  EXPECT_EQ(Engine().GetTrainColorIndex(rail_, 0, 0), 0u);
  Engine().EndJob(false);
}

}  // namespace
}  // namespace vemo::test
