// The print engine's window side: a copy on the system clipboard, and Esc
// stopping a job, also while every frame is disabled, but not through a
// message the job shows.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/clipbrd.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/timer.h>
#include <wx/utils.h>
#include <wx/uiaction.h>

#include "print/print_test_support.h"
#include "windows/print/print_job_ui.h"
#include "windows/common/escape_watch.h"
#include "windows/common/print_clipboard.h"
#include "ui/ui_test_support.h"
#include "windows/common/wx_text.h"

namespace vemo::test {
namespace {

class PrintWindowTest : public PrintTestBed {};

// A frame of the program with the focus in it, where keys go; null when
// it never gets the focus.
wxFrame* FocusedFrame() {
  auto* frame = new wxFrame(nullptr, wxID_ANY, U8("Vemo"), wxDefaultPosition, wxSize(300, 200));
  auto* panel = new wxPanel(frame, wxID_ANY);
  frame->Show();
  if (!WaitForWindows()) return nullptr;
  if (!FocusForKeys(panel)) return nullptr;
  return frame;
}

TEST_F(PrintWindowTest, ACopyReadsBackFromTheClipboard) {
  WxClipboard clipboard;
  clipboard_for_engine_ = &clipboard;
  Template('C', "TXT", "[Header]\n\"Spojení\"\n[Footer]\n\"--\"\n[ConnSep]\n\"%1\"\n");
  ASSERT_TRUE(Start('C', 0, true));
  Engine().EmitHeader("", "", "", "");
  Engine().EmitSection(PrintTarget::kBody, CPrintParam::kConnSep, {"Plzeň & Brno"});
  Engine().CopyToClipboard();
  Engine().EndJob(true);
  EXPECT_TRUE(messages_.boxes.empty());

  wxClipboardLocker locker(wxTheClipboard);
  ASSERT_FALSE(!locker);
  ASSERT_TRUE(wxTheClipboard->IsSupported(wxDF_UNICODETEXT));
  wxTextDataObject data;
  ASSERT_TRUE(wxTheClipboard->GetData(data));
  EXPECT_EQ(FromWx(data.GetText()), "Spojení\nPlzeň & Brno\n--\n");
}

TEST(PrintEscape, EscStopsAJobAlsoWhileTheFramesAreDisabled) {
  wxFrame* frame = FocusedFrame();
  ASSERT_TRUE(frame);
  // No job runs: nothing to stop.
  EXPECT_FALSE(EscapeWatch::PollCurrent());
  {
    // The key reaches an enabled window.
    EscapeWatch watch;
    EXPECT_FALSE(watch.Poll());
    wxUIActionSimulator().Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitFor([] { return EscapeWatch::PollCurrent(); }));
  }
  {
    // A disabled frame gets no key; the key held down still stops the job.
    EscapeWatch watch;
    frame->Disable();
    EXPECT_FALSE(watch.Poll());
    wxUIActionSimulator simulator;
    simulator.KeyDown(WXK_ESCAPE);
    EXPECT_TRUE(WaitFor([] { return EscapeWatch::PollCurrent(); }));
    simulator.KeyUp(WXK_ESCAPE);
    frame->Enable();
  }
  {
    // A message the job shows closes with the key and stops nothing.
    EscapeWatch watch;
    wxDialog message(frame, wxID_ANY, U8("Vemo"));
    new wxButton(&message, wxID_CANCEL, U8("Storno"));
    bool pressed = false;
    message.Bind(wxEVT_ACTIVATE, [&](wxActivateEvent& event) {
      if (event.GetActive() && !pressed) {
        pressed = true;
        wxUIActionSimulator().Char(WXK_ESCAPE);
      }
      event.Skip();
    });
    // Only a guard: a message the key never closes would wait for ever.
    wxTimer guard;
    guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) { message.EndModal(wxID_ABORT); });
    guard.StartOnce(MillisecondsLeft());
    expected_modal = [](wxDialog*) { return wxID_NONE; };
    EXPECT_EQ(message.ShowModal(), wxID_CANCEL);
    EXPECT_FALSE(watch.Poll());
  }
  EXPECT_FALSE(EscapeWatch::PollCurrent());
  frame->Destroy();
  EXPECT_TRUE(WaitForWindows());
}

// A window that emits remarks until the job is stopped.
class EndlessSource : public PrintJobSource {
 public:
  EndlessSource(CConnDoc const& doc, int timetable) : doc_(doc), timetable_(timetable) {}
  char letter() const override { return 'C'; }
  CConnDoc const& doc() const override { return doc_; }
  bool IsEmpty() const override { return false; }
  Job Prepare(CPrintParam const&) override { return {{timetable_}, 0, "", 1}; }
  void Emit(CPrintParam& engine, std::function<void()> const& step) override {
    engine.EmitHeader("", "", "", "");
    // The user presses Esc while the sections are made.
    wxUIActionSimulator().Char(WXK_ESCAPE);
    EXPECT_TRUE(WaitFor([&] {
      engine.EmitRemark("další");
      return engine.aborted();
    }));
    step();
  }

 private:
  CConnDoc const& doc_;
  int timetable_;
};

TEST_F(PrintWindowTest, EscStopsAWindowsJob) {
  wxFrame* frame = FocusedFrame();
  ASSERT_TRUE(frame);
  Template('C', "TXT", "[Header]\n\"Hlavička\"\n[Remark]\n\"%1\"\n");
  Engine().settings().mode = kModeFile;
  Engine().settings().file = "spojeni.txt";
  Engine().settings().hide_from_toolbar = true;
  // The engine as the program polls it.
  poll_abort_ = [] { return EscapeWatch::PollCurrent(); };
  EndlessSource source(*doc_, rail_);
  PrintDialogServices services;
  services.messages = &messages_;
  WxPrintJobUi ui(nullptr, Engine(), doc_.get(), services);
  RunPrintJob(Engine(), source, {false, true}, ui);
  EXPECT_FALSE(std::filesystem::exists(documents_ + "/spojeni.txt"));
  ASSERT_FALSE(messages_.statuses.empty());
  EXPECT_EQ(messages_.statuses.back(), "Tisk byl přerušen");
  // The watch ends with the job.
  EXPECT_FALSE(EscapeWatch::PollCurrent());
  frame->Destroy();
  EXPECT_TRUE(WaitForWindows());
}

}  // namespace
}  // namespace vemo::test
