// Enter confirms a dialog with an OK wherever its focus is: in a text
// field, a list or a tree. The dialogs on the fake kernel's places, each
// run modally as the program runs it, with Enter pressed by XTest.
#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/frame.h>
#include <wx/textctrl.h>
#include <wx/treelist.h>
#include <wx/uiaction.h>

#include <functional>

#include "fakes/fake_places.h"
#include "windows/timetable/find_train_dialog.h"
#include "windows/common/object_stations_dialog.h"
#include "windows/common/presets_dialog.h"
#include "windows/common/report_list.h"
#include "ui/ui_test_support.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

class EnterConfirmsTest : public ::testing::Test, protected test::PlaceWorld {
 protected:
  void SetUp() override {
    doc_ = std::make_unique<CConnDoc>(context, 0, 0, 0, -1);
    frame_ = new wxFrame(nullptr, wxID_ANY, U8("Spojení"), wxPoint(40, 40), wxSize(400, 300));
    frame_->Show();
    ASSERT_TRUE(test::WaitForWindows());
  }
  void TearDown() override {
    test::expected_modal = nullptr;
    frame_->Destroy();
    test::WaitForWindows();
  }

  // Runs the dialog modally and presses Enter once `focus` has the keys;
  // the dialog's result. A dialog that Enter leaves open fails the test and
  // is cancelled when the test's time runs out.
  int PressEnterIn(wxDialog& dialog, std::function<bool()> focus) {
    test::expected_modal = [focus](wxDialog* shown) {
      shown->CallAfter([focus, shown] {
        EXPECT_TRUE(test::WaitForWindows());
        EXPECT_TRUE(focus());
        wxUIActionSimulator keys;
        keys.Char(WXK_RETURN);
        if (!test::WaitFor([shown] { return !shown->IsModal(); })) shown->EndModal(wxID_CANCEL);
      });
      return wxID_NONE;
    };
    return dialog.ShowModal();
  }

  std::unique_ptr<CConnDoc> doc_;
  wxFrame* frame_ = nullptr;
};

TEST_F(EnterConfirmsTest, FindTrainFromItsText) {
  CSearchTr dialog(frame_, false, "2001", false);
  wxWindow* edit = nullptr;
  for (wxWindow* child : dialog.GetChildren())
    if (!edit && dynamic_cast<wxTextCtrl*>(child)) edit = child;
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(PressEnterIn(dialog, [&] { return test::FocusForKeys(edit); }), wxID_OK);
  EXPECT_EQ(dialog.mask(), "2001");
}

TEST_F(EnterConfirmsTest, PresetsFromTheirList) {
  CPresetsD dialog(frame_, *doc_, cache, messages);
  EXPECT_EQ(PressEnterIn(dialog, [&] { return test::FocusForKeys(dialog.list()); }), wxID_OK);
}

TEST_F(EnterConfirmsTest, ObjectStationsFromTheirTree) {
  CInfoObj dialog(frame_, *doc_, places.Town("Kolín", kernel));
  EXPECT_EQ(PressEnterIn(dialog,
                         [&] {
                           wxWindow* view = dialog.tree()->GetView();
                           return test::FocusForKeys(view);
                         }),
            wxID_OK);
}

}  // namespace
}  // namespace vemo
