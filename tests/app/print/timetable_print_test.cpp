// The board and a train printed from the real kernel through the job
// runner into files with the templates as installed: the board's rows with
// their routes, the train's stops, and Esc honoured in the train's job.
#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>

#include "fakes/recording_messages.h"
#include "fixtures/fixture_timetables.h"
#include "print/print_engine.h"
#include "print_test_support.h"
#include "models/timetable/stop_timetable_model.h"
#include "models/timetable/stop_timetable_print.h"
#include "models/timetable/timetable_print.h"
#include "base/bound_kernel.h"

namespace vemo::test {
namespace {

// Lets RunPrintJob run without windows: the dialog is always accepted, progress goes nowhere, and
// beeps are counted because they are the only sign of a job with nothing to print.
class QuietJobUi : public IPrintJobUi {
 public:
  void Beep() override { ++beeps; }
  bool ShowPrintDialog(PrintDialogFlags) override { return true; }
  void BeginBusy() override {}
  void EndBusy() override {}
  void StartProgress(int, int) override {}
  void SetProgress(int) override {}
  void EndProgress() override {}
  void ShowStatus(int) override {}
  void ShowIdleStatus() override {}
  void PrintDrawn(CPrintParam&, std::string const&) override {}
  int beeps = 0;
};

class TimetablePrintTest : public ::testing::Test {
 protected:
  void SetUp() override {
    FixtureFiles files = WriteFixtureTimetables(dir_);
    LoadFixtureTimetables({files.rail, files.city});
    // Two timetables are loaded, so the index of the rail one is looked up and not assumed.
    rail_ = FixtureIndex(1);
    context_.kernel = &kernel_;
    context_.settings = &app_;
    context_.today = [] { return FixtureDay(); };
    context_.minutes_now = [] { return 7 * 60; };
    doc_ = std::make_unique<CConnDoc>(context_, 4051, 0, 4061, rail_);
    doc_->SetDate(FixtureDay());
    doc_->SetDayTypeMode(false);
    PrintServices services;
    services.kernel = &kernel_;
    services.messages = &messages_;
    services.app = &app_;
    services.program_folder = VEMO_PROGRAM_DIR;
    services.documents_folder = dir_ / "";
    services.program_version = "1.85.01";
    services.today = context_.today;
    services.minutes_now = context_.minutes_now;
    // Stands in for the Esc key: every poll is counted, and the answer turns true once the count
    // exceeds abort_after_. The starting limit of 1 << 30 is out of reach for a normal job.
    services.poll_abort = [this] { return ++polls_ > abort_after_; };
    engine_ = std::make_unique<CPrintParam>(std::move(services));
    engine_->settings().mode = kModeFile;
    engine_->settings().auto_open = false;
  }
  // Runs before the members are destroyed, so the timetables are closed while the kernel and the
  // folder with their files still exist.
  void TearDown() override { CloseAllTimetables(); }

  // Runs one job to its end and returns the file's content. A job that wrote no file gives an
  // empty string, just as an empty file would.
  std::string Print(PrintJobSource& source, std::string const& file) {
    engine_->settings().file = file;
    QuietJobUi ui;
    RunPrintJob(*engine_, source, {}, ui);
    std::string path = dir_ / file;
    return std::filesystem::exists(path) ? ReadFile(path) : std::string();
  }

  // Members are destroyed from the last to the first, so the engine goes before the messages,
  // settings and kernel it points to. Keep engine_ below them.
  TempDir dir_;
  BoundKernel kernel_{RealKernel()};
  AppSettings app_;
  DocContext context_;
  RecordingMessages messages_;
  std::unique_ptr<CConnDoc> doc_;
  std::unique_ptr<CPrintParam> engine_;
  int rail_ = -1;
  int polls_ = 0, abort_after_ = 1 << 30;
};

TEST_F(TimetablePrintTest, TheBoardPrintsEveryRowWithItsRoute) {
  ArrDepModel model(*doc_, messages_);
  // The place is stored as a station number, so the name is first resolved in the rail timetable.
  doc_->SetPlace(CConnDoc::PlaceField::kFrom, {static_cast<uint8_t>(rail_), 0,
                                               kernel_.QoSearchStation2(rail_, 0, 0, 0, "Bexley")});
  ASSERT_EQ(model.Search("Bexley", ""), ArrDepModel::Searched::kShown);
  BoardPrintSource source(model, *doc_);
  std::string out = Print(source, "board.txt");
  // Beside the searched stop and its trains, Carlton and Elmstead are looked for, as they can only
  // come from the printed routes.
  for (const char* text : {"Bexley", "8:16", "1001", "3001", "Carlton", "Elmstead"})
    EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;
  EXPECT_TRUE(messages_.boxes.empty());
  // An empty board only beeps.
  ArrDepModel empty(*doc_, messages_);
  // This model was never searched and so has no rows. The fresh QuietJobUi counts the beep of this
  // job alone.
  BoardPrintSource nothing(empty, *doc_);
  QuietJobUi ui;
  RunPrintJob(*engine_, nothing, {}, ui);
  EXPECT_EQ(ui.beeps, 1);
}

TEST_F(TimetablePrintTest, TheTrainPrintsItsStopsAndHonoursEsc) {
  TrainPrintSource source(*doc_, 0);
  std::string out = Print(source, "train.txt");
  for (const char* text : {"Ashford", "Bexley", "Carlton", "8:00", "8:40", "30"})
    EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;

  // Esc while the stops are emitted: no file is written.
  polls_ = 0;
  // The count was set back to 0 because the first job had polled too. With a limit of 2 the third
  // poll of this job reports the abort.
  abort_after_ = 2;
  TrainPrintSource again(*doc_, 0);
  EXPECT_EQ(Print(again, "aborted.txt"), "");
  // Print returns "" for an empty file as well, so the absence of the file is checked separately.
  EXPECT_FALSE(std::filesystem::exists(dir_ / "aborted.txt"));
}

// Tram 9 Alfa - Bravo hourly on working days, at 23:40 on Saturdays and at
// 0:20 on Sundays: three groups of days, printed in two blocks, the
// weekend's two sharing the lines of the second.
constexpr const char* kTramSource = R"(id 7501
version 23
kind city
area 0
languages C E
valid 1.1.2026 31.12.2027
name "Tramvaje" "Trams"

station ALF 7601 "Alfa"
station BRA 7602 "Bravo"

traintype Tram
  long "Tramvaj" "Tram"

line L9 "9 Alfa - Bravo" "9 Alfa - Bravo"

calendar workdays
  run Mo-Fr
calendar saturdays
  run Sa
calendar sundays
  run Su

train Tram 9 line=L9 days=workdays
  every 60 until 22:05
  ALF 5:05
  BRA 5:15

train Tram 9 line=L9 days=saturdays
  ALF 23:40
  BRA 23:50

train Tram 9 line=L9 days=sundays
  ALF 0:20
  BRA 0:30
)";

TEST_F(TimetablePrintTest, EachBlockOfAStopTimetableRunsFromHourZeroTo23) {
  LoadFixtureTimetables({Compile(dir_, "trams", kTramSource)});
  // A document of its own on index 0, the tram timetable; doc_ from SetUp was built for the rail
  // one.
  CConnDoc doc(context_, 4086, 4050, 4085, 0);
  doc.SetDate(FixtureDay());
  doc.SetDayTypeMode(false);
  LineChoice choice(doc);
  choice.set_line_name("9");
  // The steps depend on each other: the name selects the lines, the chosen line yields the
  // directions, and the direction and line train fill the list of stops.
  choice.FillLines();
  ASSERT_TRUE(choice.OnLineChange(true));
  ASSERT_EQ(choice.direction_texts(), std::vector<std::string>{"Alfa - Bravo"});
  doc.SnapshotQuery();
  StopListModel stops(doc);
  stops.SetDirection(choice.directions()[0], choice.line_train(), doc.GetTypeMask(false), true,
                     choice.line_name());
  ASSERT_TRUE(stops.SelectStop(0));
  ASSERT_TRUE(stops.GetSelTrain(StopListModel::kTimes));
  // Working days, Saturdays and Sundays are three groups here, yet the print below has only two
  // blocks.
  ASSERT_EQ(stops.group_count(), 3);
  StopTimetablePrint source(doc, stops);
  std::istringstream out(Print(source, "stops.txt"));

  // A line of hours: the stop's minutes and column (37 characters), the
  // hour and its departures; the blocks part at dashes after the column.
  std::vector<std::vector<std::string>> blocks(1);
  for (std::string line; std::getline(out, line);) {
    // The file ends its lines with \r\n and getline removes only the \n.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // The first character tells a rule across the whole page from the dashes that part two blocks.
    // The length checks keep substr within the line.
    if (line.size() > 40 && line[0] != '-' && line.substr(37, 4) == "----") blocks.emplace_back();
    // What is kept starts at the hour: characters 0 and 1 are the hour, 2 to 4 the " | ", and the
    // first minutes stand at 5 and 6.
    if (line.size() > 41 && line.substr(39, 3) == " | ") blocks.back().push_back(line.substr(37));
  }
  ASSERT_EQ(blocks.size(), 2u);
  for (auto const& block : blocks) {
    ASSERT_EQ(block.size(), 24u);
    for (int hour = 0; hour < 24; ++hour)
      EXPECT_EQ(std::stoi(block[static_cast<size_t>(hour)].substr(0, 2)), hour);
  }
  // The 5:05 of working days is in the first block. In the second, Saturday's 23:40 stands in the
  // first column and Sunday's 0:20 in the last, so the latter is found two characters after the
  // last bar.
  EXPECT_EQ(blocks[0][5].substr(5, 2), "05");
  EXPECT_EQ(blocks[1][0].substr(blocks[1][0].rfind('|') + 2, 2), "20");
  EXPECT_EQ(blocks[1][23].substr(5, 2), "40");
}

}  // namespace
}  // namespace vemo::test
