// The print engine's window side: a copy on the system clipboard, and Esc
// stopping a job while every frame is disabled.
#include <gtest/gtest.h>
#include <wx/clipbrd.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/utils.h>
#include <wx/uiaction.h>

#include "print/print_test_support.h"
#include "ui/escape_watch.h"
#include "ui/print_clipboard.h"
#include "ui/ui_test_support.h"
#include "ui/wx_text.h"

namespace vemo::test {
namespace {

class PrintWindowTest : public PrintTestBed {};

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
  auto* frame = new wxFrame(nullptr, wxID_ANY, U8("Vemo"), wxDefaultPosition, wxSize(300, 200));
  auto* panel = new wxPanel(frame, wxID_ANY);
  frame->Show();
  ASSERT_TRUE(WaitForWindows());
  panel->SetFocus();
  ASSERT_TRUE(WaitFor([&] { return wxWindow::FindFocus() == panel && wxTheApp->IsActive(); }));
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
  EXPECT_FALSE(EscapeWatch::PollCurrent());
  frame->Destroy();
  EXPECT_TRUE(WaitForWindows());
}

}  // namespace
}  // namespace vemo::test
