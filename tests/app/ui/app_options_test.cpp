// The program-wide option dialogs: day remarks, colours and marks, on
// their own and opened by the program's commands.
#include "windows/common/app_options.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/radiobut.h>

#include <filesystem>
#include <fstream>

#include "fakes/fake_kernel.h"
#include "shell/command_ids.h"
#include "shell/profile.h"
#include "windows/common/app_events.h"
#include "windows/common/options_sheet.h"
#include "windows/common/pane_status_bar.h"
#include "windows/common/small_controls.h"
#include "ui/ui_test_support.h"
#include "windows/common/vemo_app.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

void Click(wxWindow* dialog, int id) {
  wxWindow* button = dialog->FindWindow(id);
  ASSERT_NE(button, nullptr) << id;
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(event);
}

wxRadioButton* Radio(wxWindow* dialog, int id) {
  return dynamic_cast<wxRadioButton*>(dialog->FindWindow(id));
}

// Days are 0 to 300: 301 is refused as the field is left, also when OK is
// the first to check it; 0 passes, and the kernel keeps its days for it;
// OK without a change tells no change.
TEST(DateRemarkDialog, DaysAndChanges) {
  test::FakeKernel kernel;
  kernel.date_rem_options() = {0, 1, 30};
  AppSettings settings;
  settings.date_remark_defaults = {1, 0, 60};
  int beeps = 0;
  {
    COptions7 dialog(nullptr, kernel, settings, [&] { ++beeps; });
    EXPECT_TRUE(Radio(&dialog, 1073)->GetValue());
    EXPECT_TRUE(dialog.days()->IsEnabled());
    dialog.days()->ChangeValue(U8("301"));
    Click(&dialog, wxID_OK);
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(dialog.changed());
    EXPECT_EQ(kernel.calls("QoSetDateRemOptions"), 0);
    EXPECT_FALSE(settings.remarks_changed);
  }
  {
    COptions7 dialog(nullptr, kernel, settings, [&] { ++beeps; });
    dialog.days()->ChangeValue(U8("0"));
    Click(&dialog, wxID_OK);
    EXPECT_EQ(beeps, 1);
    EXPECT_FALSE(dialog.changed());
    EXPECT_EQ(kernel.date_rem_options(), (std::array<int, 3>{0, 1, 30}));
  }
  {
    COptions7 dialog(nullptr, kernel, settings);
    Click(&dialog, COptions::kDefaultsId);
    EXPECT_TRUE(Radio(&dialog, 1053)->GetValue());
    EXPECT_TRUE(Radio(&dialog, 1054)->GetValue());
    EXPECT_FALSE(dialog.days()->IsEnabled());
    EXPECT_EQ(dialog.days()->GetNumber(), 60);
    Click(&dialog, wxID_OK);
    EXPECT_TRUE(dialog.changed());
    EXPECT_TRUE(settings.remarks_changed);
    EXPECT_EQ(kernel.date_rem_options(), (std::array<int, 3>{1, 0, 60}));
  }
}

// Without the symbol font its choice cannot be made; the default is bold.
TEST(MarksDialog, TheSymbolFontChoice) {
  AppSettings settings;
  settings.symbol_font = false;
  settings.marks_mode = 0;
  CMarks dialog(nullptr, settings);
  EXPECT_FALSE(dialog.mode(2)->IsEnabled());
  EXPECT_TRUE(dialog.mode(0)->GetValue());
  Click(&dialog, COptions::kDefaultsId);
  EXPECT_TRUE(dialog.mode(1)->GetValue());
  Click(&dialog, wxID_CANCEL);
  EXPECT_EQ(settings.marks_mode, 0);
  EXPECT_FALSE(dialog.changed());
}

// The colours dialog through the program's commands on the sample
// timetables: "Výchozí" then "Storno" changes nothing; a colour chosen in
// the colour dialog reaches the application, the profile and, as an event,
// every window. The day-remark and marks dialogs tell the windows of a
// change.
class ProgramOptionsTest : public ::testing::Test {
 protected:
  void SetUp() override { setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1); }
  void TearDown() override {
    App().CloseAllFrames();
    test::WaitForWindows();
  }
  void Command(int command) {
    wxCommandEvent event(wxEVT_MENU, cmd::ToWxId(command));
    DocumentFrame* frame = App().Frames().at(0);
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
  }
  test::TempDir config_;
};

TEST_F(ProgramOptionsTest, ColoursRemarksAndMarksFromTheMenu) {
  std::string samples = QO_SAMPLES_DIR;
  ASSERT_TRUE(App().Start({samples + "/rail.qo", samples + "/bus.qo", samples + "/city.qo"}));
  ASSERT_TRUE(test::WaitForWindows());
  wxWindow* window = App().Frames().at(0)->panes();
  int colours = 0, remarks = 0;
  window->Bind(EVT_COLORS_CHANGED, [&](wxCommandEvent&) { ++colours; });
  window->Bind(EVT_REMARKS_CHANGED, [&](wxCommandEvent&) { ++remarks; });
  AppSettings& settings = App().settings();
  uint32_t date = settings.date_colour;

  test::expected_modal = [&](wxDialog* dialog) {
    auto* options = dynamic_cast<COptions8*>(dialog);
    EXPECT_NE(options, nullptr);
    if (!options) return wxID_CANCEL;
    options->items()[0].colour = 0x123456;
    Click(options, COptions::kDefaultsId);
    EXPECT_EQ(options->items()[0].colour, 0x0000FFu);
    return wxID_CANCEL;
  };
  Command(cmd::kColourOptions);
  EXPECT_FALSE(test::expected_modal);
  EXPECT_EQ(settings.date_colour, date);
  EXPECT_EQ(colours, 0);

  test::expected_modal = [&](wxDialog* dialog) {
    wxTheApp->CallAfter([&, dialog] {
      auto* options = dynamic_cast<COptions8*>(dialog);
      ASSERT_NE(options, nullptr);
      options->list()->SelectItem(0, 0, false);
      // The colour dialog answers with green.
      uint32_t asked = 0;
      options->choose_colour = [&asked](uint32_t initial) {
        asked = initial;
        return std::optional<uint32_t>(0x00FF00);
      };
      Click(options, 1065);
      EXPECT_EQ(asked, 0x0000FFu);
      EXPECT_EQ(options->items()[0].colour, 0x00FF00u);
      EXPECT_EQ(options->swatch()->colour(), wxColour(0, 255, 0));
      Click(options, wxID_OK);
    });
    return wxID_NONE;
  };
  Command(cmd::kColourOptions);
  EXPECT_FALSE(test::expected_modal);
  EXPECT_EQ(settings.date_colour, 0x00FF00u);
  EXPECT_EQ(App().profile().GetProfileIntIds(4059, 4060, -1), 0x00FF00);
  EXPECT_EQ(colours, 1);

  test::expected_modal = [&](wxDialog* dialog) {
    wxTheApp->CallAfter([dialog] {
      Radio(dialog, 1080)->SetValue(true);
      Click(dialog, wxID_OK);
    });
    return wxID_NONE;
  };
  Command(cmd::kMarksOptions);
  EXPECT_EQ(settings.marks_mode, 0);
  EXPECT_EQ(remarks, 1);

  // OK without a change tells no window.
  test::expected_modal = [&](wxDialog* dialog) {
    wxTheApp->CallAfter([dialog] { Click(dialog, wxID_OK); });
    return wxID_NONE;
  };
  Command(cmd::kDateRemarkOptions);
  EXPECT_EQ(remarks, 1);
}

}  // namespace
}  // namespace vemo
