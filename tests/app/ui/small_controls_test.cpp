// The small controls on a display: the splitter bar dragged by events and by
// the mouse, the date field's characters and double-click, the number
// field left out of range.
#include "windows/common/small_controls.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>

#include <fstream>

#include <optional>

#include "temp_dir.h"
#include "ui/ui_test_support.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

// A frame with a panel and a bar in it; the bar's reports are kept.
class SplitterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    frame_ = new wxFrame(nullptr, wxID_ANY, U8("Splitter"), wxDefaultPosition, wxSize(640, 480));
    panel_ = new wxPanel(frame_);
    split_ = new CSplit(false);
    ASSERT_TRUE(split_->Create(panel_, 1027));
    split_->SetSize(300, 0, CSplit::kBarWidth, 400);
    panel_->Bind(EVT_SPLIT_MOVED, [this](wxCommandEvent& event) {
      EXPECT_EQ(event.GetEventObject(), split_);
      reported_ = event.GetInt();
    });
    frame_->Show();
    ASSERT_TRUE(test::WaitForWindows());
    // The frame gives its panel the room once the window manager has sized
    // it.
    ASSERT_TRUE(test::WaitFor([this] { return panel_->GetClientSize().x > 400; }));
  }
  void TearDown() override {
    frame_->Destroy();
    test::WaitForWindows();
  }

  // The panel's client area on the screen: the stretch the bar moves in.
  wxRect PanelOnScreen() const {
    return wxRect(panel_->ClientToScreen(wxPoint(0, 0)), panel_->GetClientSize());
  }
  // A mouse event at a screen x on the bar's row.
  void Mouse(wxEventType type, int screen_x) {
    wxMouseEvent event(type);
    event.SetPosition(split_->ScreenToClient(wxPoint(screen_x, split_->GetScreenPosition().y)));
    event.SetEventObject(split_);
    split_->GetEventHandler()->ProcessEvent(event);
  }
  void Drag(int from_x, int to_x) {
    Mouse(wxEVT_LEFT_DOWN, from_x);
    Mouse(wxEVT_MOTION, (from_x + to_x) / 2);
    Mouse(wxEVT_MOTION, to_x);
    Mouse(wxEVT_LEFT_UP, to_x);
  }
  // The drag line: the panel's child that is neither the bar nor absent.
  wxWindow* Line() const {
    for (wxWindow* child : panel_->GetChildren())
      if (child != split_) return child;
    return nullptr;
  }

  wxFrame* frame_ = nullptr;
  wxPanel* panel_ = nullptr;
  CSplit* split_ = nullptr;
  std::optional<int> reported_;
};

TEST_F(SplitterTest, NoDragBeforeThePaneSetsItsStretch) {
  int x = split_->GetScreenPosition().x;
  Drag(x, x + 50);
  EXPECT_FALSE(reported_);
  EXPECT_FALSE(split_->dragging());
  EXPECT_EQ(Line(), nullptr);
}

TEST_F(SplitterTest, DragsAreClampedAndReportedAsShares) {
  wxRect stretch = PanelOnScreen();
  split_->SetTrack(stretch);
  int left = stretch.x, right = stretch.x + stretch.width, x = split_->GetScreenPosition().x;
  struct Case {
    int lower, upper, to, ratio;
  } cases[] = {
      // Past the end: all of it less the upper margin; before the start: the
      // lower margin, to the pixel.
      {0, 0, right + 200, 10000},
      {0, 2500, right + 200, SplitTrack{left, right, 0, 2500}.Ratio(right)},
      {0, 0, left - 200, 0},
      {3333, 0, left - 200, SplitTrack{left, right, 3333, 0}.Ratio(left)},
      // Released where it was pressed: still reported.
      {0, 0, x, (x - left) * 10000 / stretch.width},
  };
  for (Case const& c : cases) {
    split_->SetRange(c.lower, c.upper);
    reported_.reset();
    Mouse(wxEVT_LEFT_DOWN, x);
    EXPECT_TRUE(split_->dragging());
    Mouse(wxEVT_MOTION, c.to);
    // The line follows within the margins.
    ASSERT_NE(Line(), nullptr);
    EXPECT_EQ(Line()->GetScreenPosition().x, split_->track().Clamp(c.to));
    Mouse(wxEVT_LEFT_UP, c.to);
    ASSERT_TRUE(reported_) << c.to;
    EXPECT_EQ(*reported_, c.ratio) << c.lower << " " << c.upper << " " << c.to;
    EXPECT_FALSE(split_->dragging());
    EXPECT_EQ(Line(), nullptr);
  }
  EXPECT_GE((SplitTrack{left, right, 3333, 0}.Ratio(left)), 3300);
}

TEST_F(SplitterTest, LostMouseEndsTheDragUnreported) {
  split_->SetTrack(PanelOnScreen());
  int x = split_->GetScreenPosition().x;
  Mouse(wxEVT_LEFT_DOWN, x);
  wxMouseCaptureLostEvent lost(split_->GetId());
  lost.SetEventObject(split_);
  split_->GetEventHandler()->ProcessEvent(lost);
  EXPECT_FALSE(split_->dragging());
  Mouse(wxEVT_LEFT_UP, x + 40);
  EXPECT_FALSE(reported_);
  EXPECT_EQ(Line(), nullptr);
}

// The real mouse: pressed on the bar, moved right, released.
TEST_F(SplitterTest, DraggedByTheMouse) {
  wxRect stretch = PanelOnScreen();
  split_->SetTrack(stretch);
  wxPoint bar = split_->GetScreenPosition() + wxPoint(1, 100);
  ASSERT_TRUE(test::ActivateForInput(split_));
  wxUIActionSimulator mouse;
  mouse.MouseMove(bar);
  ASSERT_TRUE(test::WaitFor([&] { return wxGetMousePosition() == bar; }));
  mouse.MouseDown();
  ASSERT_TRUE(test::WaitFor([&] { return split_->dragging(); }));
  mouse.MouseMove(bar + wxPoint(100, 0));
  mouse.MouseUp();
  ASSERT_TRUE(test::WaitFor([&] { return reported_.has_value(); }));
  EXPECT_EQ(*reported_, (bar.x + 100 - stretch.x) * 10000 / stretch.width);
}

// The date field takes a date's and a time's characters only and tells its
// parent of a double-click; the number field, left with a number out of
// its range, beeps and gets back the number it had.
TEST(EditFields, DateCharactersDoubleClickAndNumberRange) {
  auto* frame = new wxFrame(nullptr, wxID_ANY, U8("Fields"));
  auto* panel = new wxPanel(frame);
  auto* date = new CEditDbl(panel, 1031);
  int beeps = 0;
  auto* number = new CEditNum(panel, 1048, [&] { ++beeps; });
  auto* buddy = new wxSpinButton(panel, 1049);
  number->SetRange(buddy, 0, 15);
  number->SetNumber(7);
  number->SetNumber(16);  // out of range: not written
  EXPECT_EQ(number->GetNumber(), 7);
  date->SetPosition(wxPoint(10, 10));
  number->SetPosition(wxPoint(10, 60));
  buddy->SetPosition(wxPoint(200, 60));
  int clicked = 0;
  panel->Bind(EVT_EDIT_DBLCLK, [&](wxCommandEvent& event) {
    EXPECT_EQ(event.GetEventObject(), date);
    clicked = event.GetId();
  });
  frame->Show();
  ASSERT_TRUE(test::WaitForWindows());

  ASSERT_TRUE(test::FocusForKeys(date));
  wxUIActionSimulator keys;
  keys.Text("12.3a 8:5x/");
  ASSERT_TRUE(test::WaitFor([&] { return FromWx(date->GetValue()) == "12.3 8:5/"; }))
      << FromWx(date->GetValue());

  wxMouseEvent twice(wxEVT_LEFT_DCLICK);
  twice.SetEventObject(date);
  date->GetEventHandler()->ProcessEvent(twice);
  ASSERT_TRUE(test::WaitFor([&] { return clicked != 0; }));
  EXPECT_EQ(clicked, 1031);

  ASSERT_TRUE(test::FocusForKeys(number));
  number->SelectAll();
  keys.Text("2x5");
  ASSERT_TRUE(test::WaitFor([&] { return FromWx(number->GetValue()) == "25"; }))
      << FromWx(number->GetValue());
  date->SetFocus();
  ASSERT_TRUE(test::WaitFor([&] { return beeps == 1; }));
  EXPECT_EQ(number->GetNumber(), 7);
  // Within the range it stays; the buttons step within it.
  EXPECT_TRUE(number->Commit());
  EXPECT_EQ(buddy->GetValue(), 7);
  frame->Destroy();
  test::WaitForWindows();
}

// The output file dialog as the user types into it: a typed extension of a
// known type chooses that type in the list while the dialog is open and is
// the file written, and the question whether to replace a file names that
// file.
TEST(OutputFileDialog, ATypedExtensionIsTheFileWrittenAndAsked) {
  test::TempDir dir;
  std::string existing = dir / "conn.htm";
  { std::ofstream(existing) << "<p>before</p>"; }
  auto* frame = new wxFrame(nullptr, wxID_ANY, U8("Tisk"), wxDefaultPosition, wxSize(400, 300));
  frame->Show();
  ASSERT_TRUE(test::WaitForWindows());
  {
    CFileDlg dialog(0, frame, wxString(), U8(dir / "tisk.txt"),
                    U8("textový dokument (*.txt)|*.txt|dokument formátu RTF (*.rtf)|*.rtf|"
                       "dokument formátu HTML (*.htm)|*.htm;*.html"));
    std::string question;
    int followed = -1;
    test::expected_modal = [&](wxDialog* shown) {
      shown->CallAfter([&, shown] {
        ASSERT_TRUE(test::WaitForWindows());
        // GTK's own dialog, which wx does not follow: GTK tells when the
        // window manager has given it the keys. Its name field has them.
        auto active = reinterpret_cast<int (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_window_is_active"));
        ASSERT_NE(active, nullptr);
        shown->Raise();
        ASSERT_TRUE(test::WaitFor([&] { return active(shown->GetHandle()) != 0; }));
        wxUIActionSimulator keys;
        keys.Char('a', wxMOD_CONTROL);
        keys.Text("conn.htm");
        ASSERT_TRUE(test::WaitFor([&] { return dialog.dialog().GetFilterIndex() == 2; }));
        followed = dialog.dialog().GetFilterIndex();
        test::expected_modal = [&](wxDialog* box) {
          if (auto* message = dynamic_cast<wxMessageDialogBase*>(box))
            question = FromWx(message->GetMessage());
          return wxID_YES;
        };
        keys.Char(WXK_RETURN);
      });
      return wxID_NONE;
    };
    ASSERT_EQ(dialog.ShowModal(), wxID_OK);
    EXPECT_EQ(followed, 2);
    EXPECT_EQ(FromWx(dialog.GetPath()), existing);
    EXPECT_EQ(dialog.kind(), 2);
    EXPECT_NE(question.find(existing), std::string::npos) << question;
  }
  frame->Destroy();
  test::WaitForWindows();
}

}  // namespace
}  // namespace vemo
