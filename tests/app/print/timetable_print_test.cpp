// The board and a train printed from the real kernel through the job
// runner into files with the templates as installed: the board's rows with
// their routes, the train's stops, and Esc honoured in the train's job.
#include <gtest/gtest.h>

#include <filesystem>

#include "fakes/recording_messages.h"
#include "fixtures/fixture_timetables.h"
#include "print/print_engine.h"
#include "print_test_support.h"
#include "timetable/model/timetable_print.h"
#include "ui/model/bound_kernel.h"

namespace vemo::test {
namespace {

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
    rail_ = FixtureIndex(1);
    context_.kernel = &kernel_;
    context_.settings = &app_;
    context_.today = [] { return FixtureDay(); };
    context_.minutes_now = [] { return 7 * 60; };
    doc_ = std::make_unique<CConnDoc>(context_, 4051, 0, 4061, rail_);
    doc_->date = FixtureDay();
    doc_->day_type_mode = false;
    PrintServices services;
    services.kernel = &kernel_;
    services.messages = &messages_;
    services.app = &app_;
    services.program_folder = VEMO_PROGRAM_DIR;
    services.documents_folder = dir_ / "";
    services.program_version = "1.85.01";
    services.today = context_.today;
    services.minutes_now = context_.minutes_now;
    services.poll_abort = [this] { return ++polls_ > abort_after_; };
    engine_ = std::make_unique<CPrintParam>(std::move(services));
    engine_->settings().mode = kModeFile;
    engine_->settings().auto_open = false;
  }
  void TearDown() override { CloseAllTimetables(); }

  std::string Print(PrintJobSource& source, std::string const& file) {
    engine_->settings().file = file;
    QuietJobUi ui;
    RunPrintJob(*engine_, source, {}, ui);
    std::string path = dir_ / file;
    return std::filesystem::exists(path) ? ReadFile(path) : std::string();
  }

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
  doc_->from = {static_cast<uint8_t>(rail_), 0, kernel_.QoSearchStation2(rail_, 0, 0, 0, "Bexley")};
  ASSERT_EQ(model.Search("Bexley", ""), ArrDepModel::Searched::kShown);
  BoardPrintSource source(model, *doc_);
  std::string out = Print(source, "board.txt");
  for (const char* text : {"Bexley", "8:16", "1001", "3001", "Carlton", "Elmstead"})
    EXPECT_NE(out.find(text), std::string::npos) << text << "\n" << out;
  EXPECT_TRUE(messages_.boxes.empty());
  // An empty board only beeps.
  ArrDepModel empty(*doc_, messages_);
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
  abort_after_ = 2;
  TrainPrintSource again(*doc_, 0);
  EXPECT_EQ(Print(again, "aborted.txt"), "");
  EXPECT_FALSE(std::filesystem::exists(dir_ / "aborted.txt"));
}

}  // namespace
}  // namespace vemo::test
