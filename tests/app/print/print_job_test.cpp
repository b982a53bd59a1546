// The steps every window's print, export and copy command takes, with a
// fixture window that prints a few remarks.
#include "print/print_job.h"

#include <gtest/gtest.h>

#include "print_test_support.h"

namespace vemo::test {
namespace {

using V = std::vector<std::string>;

// A window whose rows are two remarks. The tests change its public fields to give an empty list or
// a job that must be drawn.
class FixtureSource : public PrintJobSource {
 public:
  explicit FixtureSource(CConnDoc const& doc, int timetable) : doc_(doc), timetable_(timetable) {}
  char letter() const override { return 'C'; }
  CConnDoc const& doc() const override { return doc_; }
  PrintDialogFlags dialog_flags() const override { return {true, false}; }
  bool IsEmpty() const override { return remarks.empty(); }
  // Keeps the routes setting as it stood at this call, so a test can tell that the dialog's change
  // came first. The job's last field, the number of remarks, is the range of the first progress.
  Job Prepare(CPrintParam const& engine) override {
    prepared_routes = engine.settings().routes;
    Job job{{timetable_}, MakeCategoryBit(2), "Titulek", static_cast<int>(remarks.size())};
    job.always_drawn = always_drawn;
    return job;
  }
  // One step follows one remark, so an unbroken run ends at the range given in Prepare. The abort
  // check comes before the remark, so an aborted job adds no further text.
  void Emit(CPrintParam& engine, std::function<void()> const& step) override {
    engine.EmitHeader("Plzeň", "Brno", "", "");
    for (std::string const& remark : remarks) {
      if (engine.aborted()) return;
      engine.EmitRemark(remark);
      step();
    }
  }

  std::vector<std::string> remarks{"první", "druhá"};
  bool prepared_routes = false;
  bool always_drawn = false;

 private:
  // Refers to the test bed's document, which must outlive this object.
  CConnDoc const& doc_;
  int timetable_;
};

// Writes down what the job shows; the dialog answers as told and may
// change the settings.
class RecordingJobUi : public IPrintJobUi {
 public:
  void Beep() override { calls.push_back("beep"); }
  bool ShowPrintDialog(PrintDialogFlags flags) override {
    calls.push_back(std::string("dialog") + (flags.without_routing ? " without routing" : ""));
    // Runs before the answer is returned, as a user changes settings before closing the dialog.
    if (on_dialog) on_dialog();
    return dialog_answer;
  }
  void BeginBusy() override { calls.push_back("busy"); }
  void EndBusy() override { calls.push_back("not busy"); }
  void StartProgress(int text_id, int range) override {
    calls.push_back("progress " + std::to_string(text_id) + " of " + std::to_string(range));
  }
  void SetProgress(int position) override { calls.push_back("at " + std::to_string(position)); }
  void EndProgress() override { calls.push_back("no progress"); }
  void ShowStatus(int text_id) override { calls.push_back("status " + std::to_string(text_id)); }
  void ShowIdleStatus() override { calls.push_back("idle"); }
  // Reads the body lines from the engine at the time of the call, so the count also shows that the
  // job's text is still there.
  void PrintDrawn(CPrintParam& engine, std::string const& title) override {
    calls.push_back("drawn " + title + " " + std::to_string(engine.body_lines().size()) + " lines");
  }

  V calls;
  bool dialog_answer = true;
  std::function<void()> on_dialog;
};

class PrintJobTest : public PrintTestBed {
 protected:
  void SetUp() override {
    // Must come first: it creates the program folder the templates are written to, and sets doc_
    // and rail_ for the source.
    PrintTestBed::SetUp();
    for (std::string kind : {"TXT", "WIN"})
      Template('C', kind, "[Header]\n\"%1 -> %2 (%12)\"\n[Footer]\n\"--\"\n[Remark]\n\"* %1\"\n");
    source_ = std::make_unique<FixtureSource>(*doc_, rail_);
  }

  V Run(PrintCommand command = {}) {
    // Calls pile up in ui_ from run to run, so a test that runs twice clears them in between.
    RunPrintJob(Engine(), *source_, command, ui_);
    return ui_.calls;
  }

  RecordingJobUi ui_;
  std::unique_ptr<FixtureSource> source_;
};

TEST_F(PrintJobTest, AFileExport) {
  Engine().settings().mode = kModeFile;
  Engine().settings().file = "spojeni.txt";
  // The dialog's choice is what the window prepares the job with.
  ui_.on_dialog = [this] { Engine().settings().routes = true; };
  // Two progresses run in turn: the first counts the steps of Emit, 1 and 2, and the second, for
  // the output, starts from 0.
  EXPECT_EQ(Run(),
            (V{"dialog without routing", "busy", "progress 268 of 2", "at 1", "at 2", "no progress",
               "progress 270 of 2", "at 0", "at 1", "no progress", "idle", "not busy"}));
  EXPECT_TRUE(source_->prepared_routes);
  EXPECT_EQ(Cp1250ToUtf8(ReadFile(documents_ + "/spojeni.txt")),
            "Plzeň -> Brno (Titulek)\r\n* první\r\n* druhá\r\n--\r\n");
  // The frames were disabled for the job and are enabled again.
  EXPECT_EQ(enabled_, (std::vector<bool>{false, true}));
  EXPECT_FALSE(Engine().job_open());
}

TEST_F(PrintJobTest, ACopyGoesToTheClipboardWithoutTheDialog) {
  Engine().settings().mode = kModeDrawn;
  // The same sequence as for a file, but with no dialog and with text 271 for the second progress.
  EXPECT_EQ(Run({true, false}),
            (V{"busy", "progress 268 of 2", "at 1", "at 2", "no progress", "progress 271 of 2",
               "at 0", "at 1", "no progress", "idle", "not busy"}));
  EXPECT_EQ(clipboard_.text, "Plzeň -> Brno (Titulek)\r\n* první\r\n* druhá\r\n--\r\n");
}

TEST_F(PrintJobTest, DrawnOutputPrintsTheOpenJob) {
  Engine().settings().mode = kModeDrawn;
  // Drawn output has a status text in place of the second progress. The two lines are the remarks;
  // the header is not counted among them.
  EXPECT_EQ(Run(), (V{"dialog without routing", "busy", "progress 268 of 2", "at 1", "at 2",
                      "no progress", "status 270", "drawn Titulek 2 lines", "idle", "not busy"}));
  EXPECT_EQ(Engine().kind(), OutputKind::kWin);

  // A window that always prints drawn (the map) does so also while the
  // settings say a file, and leaves them saying so.
  ui_.calls.clear();
  Engine().settings().mode = kModeFile;
  Engine().settings().file = "spojeni.txt";
  source_->always_drawn = true;
  // Entry 7 follows the dialog, busy, four progress calls and the status.
  EXPECT_EQ(Run()[7], "drawn Titulek 2 lines");
  EXPECT_EQ(Engine().settings().mode, kModeFile);
  EXPECT_FALSE(std::filesystem::exists(documents_ + "/spojeni.txt"));
}

TEST_F(PrintJobTest, WhatStopsACommand) {
  // An empty list beeps.
  source_->remarks.clear();
  // The empty list is noticed before the dialog is shown.
  EXPECT_EQ(Run(), V{"beep"});
  source_->remarks = {"první"};

  // Cancel in the dialog.
  ui_.calls.clear();
  ui_.dialog_answer = false;
  EXPECT_EQ(Run(), V{"dialog without routing"});
  // The frames are left alone until the dialog has been accepted.
  EXPECT_TRUE(enabled_.empty());

  // A job that cannot start (no file named) tells why and goes no further.
  ui_.calls.clear();
  ui_.dialog_answer = true;
  Engine().settings().mode = kModeFile;
  Engine().settings().file.clear();
  // The calls look the same as after Cancel; the message box tells the two apart.
  EXPECT_EQ(Run(), V{"dialog without routing"});
  ASSERT_EQ(messages_.boxes.size(), 1u);
  EXPECT_EQ(messages_.boxes[0], "263: Nebylo zadáno jméno souboru, do něhož se má tisknout.");

  // From the toolbar with the dialog set to stay away, the job runs at once.
  ui_.calls.clear();
  Engine().settings().file = "a.txt";
  Engine().settings().hide_from_toolbar = true;
  EXPECT_EQ(Run({false, true})[0], "busy");
  ui_.calls.clear();
  // The setting alone does not skip the dialog; the command must also come from the toolbar.
  EXPECT_EQ(Run({false, false})[0], "dialog without routing");
}

TEST_F(PrintJobTest, EscStopsTheJobBeforeItsOutput) {
  Engine().settings().mode = kModeFile;
  Engine().settings().file = "spojeni.txt";
  std::ofstream(documents_ + "/spojeni.txt") << "earlier";
  // The first three polls let the job go on and the fourth stops it.
  abort_after_polls_ = 3;
  V calls = Run();
  EXPECT_EQ(calls.front(), "dialog without routing");
  EXPECT_EQ(calls.back(), "not busy");
  for (std::string const& call : calls) {
    // rfind from position 0 gives 0 just when the call begins with this text, so the output
    // progress must never have started.
    EXPECT_NE(call.rfind("progress 270", 0), 0u) << call;
    // Going idle is left out, and the last status remains the one about the abort.
    EXPECT_NE(call, "idle");
  }
  // The earlier file keeps its content, since the job stopped before writing its output.
  EXPECT_EQ(ReadFile(documents_ + "/spojeni.txt"), "earlier");
  EXPECT_EQ(messages_.statuses.back(), "Tisk byl přerušen");
  EXPECT_FALSE(Engine().job_open());
}

}  // namespace
}  // namespace vemo::test
