// The connection option sheets on a display, driven by events: the real
// kernel with the fixture timetables, the search state of a connection
// window, the refusals recorded instead of shown.
#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/uiaction.h>

#include "fakes/fake_kernel.h"
#include "fakes/recording_messages.h"
#include "doc/conn_options.h"
#include "fixtures/fixture_timetables.h"
#include "fixtures/options_state_text.h"
#include "windows/common/conn_option_sheets.h"
#include "base/bound_kernel.h"
#include "windows/common/small_controls.h"
#include "ui/ui_test_support.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

constexpr int kConnParameters = 4017, kTrainsParameters = 4056;

template <class T>
T* Find(wxWindow* window, int id) {
  auto* found = dynamic_cast<T*>(window->FindWindow(id));
  EXPECT_NE(found, nullptr) << id;
  return found;
}

void Click(wxWindow* window, int id) {
  auto* button = Find<wxButton>(window, id);
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(button);
  button->GetEventHandler()->ProcessEvent(event);
}

void Choose(wxRadioButton* radio) {
  radio->SetValue(true);
  wxCommandEvent event(wxEVT_RADIOBUTTON, radio->GetId());
  event.SetEventObject(radio);
  radio->GetEventHandler()->ProcessEvent(event);
}

class OptionSheetTest : public ::testing::Test {
 protected:
  void SetUp() override { files_ = test::WriteFixtureTimetables(dir_); }
  void TearDown() override {
    test::WaitForWindows();
    doc_.reset();
    test::CloseAllTimetables();
  }

  // The timetables loaded and a connection window's state over them, with
  // the kernel's defaults as the application's.
  void Load(std::vector<std::string> const& paths) {
    test::LoadFixtureTimetables(paths);
    app_parameters_.CopyFrom(kernel_.QoGetConnectionParms());
    context_.kernel = &kernel_;
    context_.settings = &settings_;
    context_.app_parameters = &app_parameters_.rec();
    context_.today = [] { return test::FixtureDay(); };
    doc_ = std::make_unique<CConnDoc>(context_, kConnParameters, 0, 0, -1);
  }
  SheetServices Services() { return {&messages_, nullptr, {}}; }
  std::string State() const { return test::OptionsStateText(*doc_); }

  test::TempDir dir_;
  test::FixtureFiles files_;
  BoundKernel kernel_{test::RealKernel()};
  AppSettings settings_;
  ConnParms app_parameters_{kernel_};
  DocContext context_;
  std::unique_ptr<CConnDoc> doc_;
  test::RecordingMessages messages_;
};

// OK checks every page before any saves: a refusing page keeps the sheet
// open with nothing saved; the means page shows itself with its message,
// the change-times page shows its message over the page in front. Number
// fields are taken as they stand, without a focus change.
TEST_F(OptionSheetTest, NothingIsSavedUntilEveryPageTakesItsValues) {
  Load({files_.rail});
  int rail = test::FixtureIndex(1);
  std::string before = State();
  *COptionsConn::GetLastTab() = 0;
  COptionsConn sheet(*doc_, nullptr, Services());
  std::vector<COptionsTab*> const& pages = sheet.pages();
  ASSERT_EQ(pages.size(), 4u);
  sheet.Show();
  ASSERT_TRUE(test::WaitForWindows());

  Choose(Find<wxRadioButton>(pages[0], 1045));  // direct only
  Find<CEditNum>(pages[1], 1047)->ChangeValue(U8("3"));
  Find<wxChoice>(pages[2], 1019)->SetSelection(0);  // longest change 10 min
  Choose(Find<wxRadioButton>(pages[2], 1053));
  Find<wxChoice>(pages[2], 1066)->SetSelection(7);  // shortest 20 min
  Click(pages[3], 1069);                            // "Žádný"
  Click(&sheet, wxID_OK);
  EXPECT_EQ(messages_.boxes, std::vector<std::string>{"172: Minimální čas na přestup je větší "
                                                      "než maximální čas na přestup."});
  EXPECT_TRUE(sheet.IsShown());
  EXPECT_EQ(sheet.current_tab(), 0);
  EXPECT_EQ(State(), before);

  Find<wxChoice>(pages[2], 1066)->SetSelection(5);  // 5 min
  Click(&sheet, wxID_OK);
  ASSERT_EQ(messages_.boxes.size(), 2u);
  EXPECT_EQ(messages_.boxes[1], "225: Nelze zakázat všechny prostředky.");
  EXPECT_EQ(sheet.current_tab(), 3);
  EXPECT_EQ(State(), before);

  auto* types = dynamic_cast<COptions4*>(pages[3])->type_list();
  ASSERT_EQ(types->GetItemCount(), 2);
  types->CheckItem(1, true);
  Click(&sheet, wxID_OK);
  EXPECT_FALSE(sheet.IsShown());
  EXPECT_EQ(sheet.GetReturnCode(), wxID_OK);
  CONNPARMS_REC const& saved = doc_->parameters().rec();
  EXPECT_EQ(doc_->direct_only(), 1);
  EXPECT_EQ(saved.max_changes, 3);
  EXPECT_EQ(saved.max_change_times[rail], 10);
  EXPECT_EQ(saved.min_change_times[rail], 5);
  EXPECT_EQ(saved.default_min_times[rail], 0);
  EXPECT_EQ(doc_->type_masks()[rail] & 3u, 2u);
  EXPECT_TRUE(doc_->settings_changed());
  // Applied to the kernel, and the tab shown at OK opens the next sheet.
  EXPECT_EQ(test::RealKernel().QoGetConnectionParms()->max_changes, 3);
  EXPECT_EQ(*COptionsConn::GetLastTab(), 3);
  EXPECT_TRUE(messages_.statuses.empty());
}

// A number typed out of range and never left: OK checks it as leaving it
// would, beeps and takes the number the field had.
TEST_F(OptionSheetTest, NumberFieldsAreCheckedOnOK) {
  Load({files_.rail});
  // Beyond the field's 12 hours.
  ChangeParameters(*doc_, [](CONNPARMS_REC& rec) { rec.window_changes = 13 * 60; });
  COptionsConn sheet(*doc_, nullptr, Services());
  COptionsTab* parameters = sheet.pages()[1];
  EXPECT_EQ(Find<CEditNum>(parameters, 1048)->GetNumber(), 12);
  auto* changes = Find<CEditNum>(parameters, 1047);
  int kept = changes->GetNumber();
  changes->ChangeValue(U8("25"));
  Click(&sheet, wxID_OK);
  EXPECT_EQ(messages_.beeps, 1);
  EXPECT_EQ(changes->GetNumber(), kept);
  EXPECT_EQ(doc_->parameters().rec().max_changes, kept);
  EXPECT_EQ(doc_->parameters().rec().window_changes, 12 * 60);
}

// "Výchozí" shows the defaults; "Storno" then leaves the state as it was,
// to the bit.
TEST_F(OptionSheetTest, DefaultsThenCancelLeaveTheStateAsItWas) {
  Load({files_.rail});
  int rail = test::FixtureIndex(1);
  ChangeParameters(*doc_, [&](CONNPARMS_REC& own) {
    own.max_changes = 2;
    own.max_change_times[rail] = 45;
  });
  doc_->SetTypeMask(rail, 0xFBFFFFFE);
  doc_->SetFixedCodesOn(rail, 1);
  doc_->SetFixedCodes(rail, 1);
  doc_->SetDirectOnly(1);
  std::string before = State();
  COptionsConn sheet(*doc_, nullptr, Services());
  std::vector<COptionsTab*> const& pages = sheet.pages();
  EXPECT_EQ(Find<CEditNum>(pages[1], 1047)->GetNumber(), 2);
  EXPECT_FALSE(dynamic_cast<COptions4*>(pages[3])->type_list()->IsItemChecked(0));
  Click(&sheet, COptions::kDefaultsId);
  EXPECT_EQ(Find<CEditNum>(pages[1], 1047)->GetNumber(), app_parameters_.rec().max_changes);
  EXPECT_TRUE(Find<wxRadioButton>(pages[0], 1044)->GetValue());
  EXPECT_TRUE(dynamic_cast<COptions4*>(pages[3])->type_list()->IsItemChecked(0));
  EXPECT_FALSE(Find<wxCheckBox>(pages[3], 1141)->GetValue());
  Click(&sheet, wxID_CANCEL);
  EXPECT_EQ(sheet.GetReturnCode(), wxID_CANCEL);
  EXPECT_EQ(State(), before);
}

// The sheet of one timetable, opened from the timetables page: its
// defaults and OK reset that timetable alone; the outer sheet's Cancel
// then gives back everything.
TEST_F(OptionSheetTest, TheTimetableSheetResetsOnlyItsTimetable) {
  Load({files_.rail, files_.city});
  int rail = test::FixtureIndex(1), city = test::FixtureIndex(3);
  doc_->SetTypeMask(0, 0xFBFFFFFE);
  doc_->SetTypeMask(1, 0xFBFFFFFE);
  ChangeParameters(*doc_, [&](CONNPARMS_REC& rec) {
    rec.max_change_times[city] = 20;
    rec.max_change_times[rail] = 30;
  });
  std::string before = State();
  COptionsConn sheet(*doc_, nullptr, Services());
  ASSERT_EQ(sheet.pages().size(), 3u);
  auto* timetables = dynamic_cast<COptions5*>(sheet.pages()[2]);
  timetables->timetable_list()->SelectItem(rail, 0, false);
  std::string title;
  test::expected_modal = [&](wxDialog* dialog) {
    wxTheApp->CallAfter([&, dialog] {
      title = FromWx(dialog->GetTitle());
      Click(dialog, COptions::kDefaultsId);
      Click(dialog, wxID_OK);
    });
    return wxID_NONE;
  };
  Click(timetables, 1069);  // "Nastavit ..."
  EXPECT_FALSE(test::expected_modal);
  EXPECT_EQ(title, "Fixture rail");
  EXPECT_EQ(doc_->type_masks()[rail], CConnDoc::kDefaultTypeMask);
  EXPECT_EQ(doc_->type_masks()[city], 0xFBFFFFFEu);
  EXPECT_EQ(doc_->parameters().rec().max_change_times[city], 20);
  EXPECT_EQ(doc_->parameters().rec().max_change_times[rail],
            app_parameters_.rec().max_change_times[rail]);
  Click(&sheet, wxID_CANCEL);
  EXPECT_EQ(State(), before);
}

// Ctrl+Tab and Ctrl+PgDn go to the next tab, Ctrl+Shift+Tab and Ctrl+PgUp
// to the one before, around at either end, also from a field of a page.
TEST_F(OptionSheetTest, TabKeysGoAround) {
  Load({files_.rail});
  *COptionsConn::GetLastTab() = 0;
  COptionsConn sheet(*doc_, nullptr, Services());
  sheet.Show();
  ASSERT_TRUE(test::WaitForWindows());
  // For review: the first page, once it has painted.
  int painted = 0;
  sheet.pages()[0]->Bind(wxEVT_PAINT, [&](wxPaintEvent& event) {
    ++painted;
    event.Skip();
  });
  sheet.Raise();
  sheet.Refresh();
  ASSERT_TRUE(test::WaitFor([&] { return painted > 0; }));
  ASSERT_TRUE(test::WaitForWindows());
  EXPECT_FALSE(test::SaveScreenshot(&sheet, "options-sheet.png").empty());
  auto* check = Find<wxCheckBox>(sheet.pages()[0], 1048);
  ASSERT_TRUE(test::FocusForKeys(check));
  wxUIActionSimulator keys;
  struct Step {
    int key, modifiers, tab;
  };
  Step const steps[] = {{WXK_TAB, wxMOD_CONTROL | wxMOD_SHIFT, 3},
                        {WXK_TAB, wxMOD_CONTROL, 0},
                        {WXK_PAGEUP, wxMOD_CONTROL, 3},
                        {WXK_PAGEDOWN, wxMOD_CONTROL, 0},
                        {WXK_PAGEDOWN, wxMOD_CONTROL, 1}};
  for (Step const& step : steps) {
    keys.Char(step.key, step.modifiers);
    ASSERT_TRUE(test::WaitFor([&] { return sheet.current_tab() == step.tab; }))
        << "tab " << sheet.current_tab() << " wanted " << step.tab;
  }
  // From inside a number field: one step, not two.
  auto* field = Find<CEditNum>(sheet.pages()[1], 1047);
  ASSERT_TRUE(test::FocusForKeys(field));
  keys.Char(WXK_PAGEDOWN, wxMOD_CONTROL);
  ASSERT_TRUE(test::WaitFor([&] { return sheet.current_tab() != 1; }));
  test::WaitForWindows();
  EXPECT_EQ(sheet.current_tab(), 2);
  sheet.Hide();
}

// The tab shown at OK opens the next sheet of the kind; Cancel keeps it; a
// status pane chooses the tab; a tab the sheet lacks opens the first.
TEST_F(OptionSheetTest, TheRememberedTab) {
  Load({files_.rail});
  *COptionsConn::GetLastTab() = 2;
  {
    COptionsConn sheet(*doc_, nullptr, Services());
    EXPECT_EQ(sheet.current_tab(), 2);
    sheet.SelectTab(1);
    Click(&sheet, wxID_OK);
  }
  {
    COptionsConn sheet(*doc_, nullptr, Services());
    EXPECT_EQ(sheet.current_tab(), 1);
    sheet.SelectTab(3);
    Click(&sheet, wxID_CANCEL);
  }
  EXPECT_EQ(*COptionsConn::GetLastTab(), 1);
  EXPECT_EQ(COptionsConn::SetTabForIndicator(45005), 45005);
  EXPECT_EQ(*COptionsConn::GetLastTab(), 3);

  test::LoadFixtureTimetables({files_.rail, files_.city});
  doc_ = std::make_unique<CConnDoc>(context_, kConnParameters, 0, 0, -1);
  COptionsConn three(*doc_, nullptr, Services());
  ASSERT_EQ(three.pages().size(), 3u);
  EXPECT_EQ(three.current_tab(), 0);
}

// A timetable whose means list has no type, or one type whose stored bit
// is clear (the list cannot be changed), is taken; the single type stays
// allowed.
TEST(MeansPage, FewerThanTwoTypesAreTaken) {
  test::FakeKernel kernel;
  test::FakeTimetable none;
  none.kind = 2;
  none.type_count = 0;
  kernel.AddTimetable(none);
  test::FakeTimetable one;
  one.kind = 2;
  one.type_count = 1;
  kernel.AddTimetable(one);
  DocContext context;
  context.kernel = &kernel;
  test::RecordingMessages messages;
  for (int timetable : {0, 1}) {
    CConnDoc doc(context, kTrainsParameters, 0, 0, timetable);
    doc.SetTypeMask(timetable, 0xFBFFFFF0);
    COptionsQoSingle sheet(doc, nullptr, 360, {&messages, nullptr, {}});
    EXPECT_EQ(FromWx(sheet.GetTitle()), "Možnosti - vlaky");
    EXPECT_FALSE(Find<wxButton>(&sheet, COptions::kDefaultsId)->IsShown());
    auto* page = dynamic_cast<COptions4*>(sheet.pages().at(0));
    EXPECT_FALSE(page->type_list()->IsEnabled());
    Click(&sheet, wxID_OK);
    EXPECT_EQ(sheet.GetReturnCode(), wxID_OK) << timetable;
    EXPECT_EQ(doc.type_masks()[timetable], 0xFBFFFFFFu) << timetable;
  }
  EXPECT_TRUE(messages.boxes.empty());
}

}  // namespace
}  // namespace vemo
