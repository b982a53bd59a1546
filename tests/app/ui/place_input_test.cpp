// The place inputs and their quick-selection pop-up in a window with From,
// To and Via, typed into with real keystrokes (XTest) on the fake
// kernel's places.
#include "windows/common/place_input.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "fakes/fake_places.h"
#include "fakes/recording_messages.h"
#include "fixtures/fixture_timetables.h"
#include "base/bound_kernel.h"
#include "windows/common/quick_select.h"
#include "base/presets.h"
#include "ui/ui_test_support.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

// A pop-up whose slot menus are kept instead of shown.
class TestPanel : public CPanel {
 public:
  using CPanel::CPanel;
  std::vector<std::vector<std::string>> menus;

 protected:
  void PopupSlotMenu(wxMenu& menu, wxPoint) override {
    std::vector<std::string> items;
    for (wxMenuItem* item : menu.GetMenuItems())
      items.push_back(item->IsSeparator() ? "-" : FromWx(item->GetItemLabel()));
    menus.push_back(items);
  }
};

// One window of the search state: From, To and Via over the pop-up, and a
// button to take the focus away from them.
struct SearchWindow {
  SearchWindow(DocContext& context, IMessages& messages, CGICache& cache, int x) {
    doc = std::make_unique<CConnDoc>(context, 0, 0, 0, -1);
    frame = new wxFrame(nullptr, wxID_ANY, U8("Spojení"), wxPoint(x, 40), wxSize(560, 360));
    auto* view = new wxPanel(frame);
    from = new CComboObj(view, wxID_ANY, *doc, CConnDoc::PlaceField::kFrom);
    to = new CComboObj(view, wxID_ANY, *doc, CConnDoc::PlaceField::kTo);
    via = new CComboObj(view, wxID_ANY, *doc, CConnDoc::PlaceField::kVia);
    away = new wxButton(view, wxID_ANY, U8("Hledat"));
    int y = 10;
    for (wxWindow* input : std::initializer_list<wxWindow*>{from, to, via, away}) {
      input->SetSize(10, y, 300, -1);
      y += 36;
    }
    popup = new TestPanel(view, *doc, messages, cache);
    popup->Reposition(10, y + 6, 540);
    for (CComboObj* input : {from, to, via}) input->Wire(popup);
  }
  ~SearchWindow() {
    frame->Destroy();
    test::WaitForWindows();
  }

  std::vector<std::string> SlotTexts() const {
    std::vector<std::string> texts;
    for (int n = 0; n < QuickSelectModel::kSlots; ++n)
      texts.push_back(popup->slot_window(n)->shown().text);
    return texts;
  }
  // The names of the slots that hold a place.
  std::string SlotNames() const {
    std::string names;
    for (int n = 0; n < QuickSelectModel::kSlots; ++n) {
      std::string text = popup->slot_window(n)->shown().text;
      size_t blank = text.find(' ');
      if (blank == std::string::npos) continue;
      names += (names.empty() ? "" : ",") + text.substr(blank + 1, text.size() - blank - 2);
    }
    return names;
  }

  std::unique_ptr<CConnDoc> doc;
  wxFrame* frame = nullptr;
  CComboObj *from = nullptr, *to = nullptr, *via = nullptr;
  wxButton* away = nullptr;
  TestPanel* popup = nullptr;
};

class PlaceInputTest : public ::testing::Test, protected test::PlaceWorld {
 protected:
  void SetUp() override {
    window_ = std::make_unique<SearchWindow>(context, messages, cache, 40);
    for (CComboObj* input : {window_->from, window_->to, window_->via})
      input->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
        ++keys_released_;
        event.Skip();
      });
    window_->frame->Show();
    ASSERT_TRUE(test::WaitForWindows());
    // The window manager may have given the first input the focus: every
    // test starts with it elsewhere and the pop-up hidden.
    window_->away->SetFocus();
    ASSERT_TRUE(test::WaitFor([&] {
      return wxWindow::FindFocus() == window_->away && !window_->popup->IsShown() &&
             window_->popup->timers_idle();
    }));
  }
  void TearDown() override {
    window_.reset();
    kernel.QoSetRegMode(0);
  }

  // Focus into the input, and the pop-up shown for it.
  void Focus(wxWindow* input) {
    ASSERT_TRUE(test::FocusForKeys(input));
    ASSERT_TRUE(
        test::WaitFor([&] { return window_->popup->IsShown() && window_->popup->timers_idle(); }));
  }
  // Types the text; true once the pop-up searched `searched`.
  bool Type(std::string const& text, std::string const& searched) {
    keys_.Text(text.c_str());
    return test::WaitFor([&] { return window_->popup->model().search_text() == searched; });
  }
  // A key pressed and released: once it is released the input has had it.
  void Key(int key, int modifiers = wxMOD_NONE) {
    int before = keys_released_;
    keys_.Char(key, modifiers);
    ASSERT_TRUE(test::WaitFor([&] { return keys_released_ > before; }));
  }
  std::string Text(CComboObj* input) const { return FromWx(input->GetValue()); }

  std::unique_ptr<SearchWindow> window_;
  wxUIActionSimulator keys_;
  int keys_released_ = 0;
};

TEST_F(PlaceInputTest, PagesOfHitsForwardAndBack) {
  Focus(window_->from);
  struct Step {
    int key;
    int page_start;
    const char* first;  // the first slot's name
    const char* last;   // the last slot that holds a place
  };
  // 20 hits, then 30: each page once, kept pages stepped through again.
  struct Case {
    const char* text;
    std::vector<Step> steps;
  } const cases[] = {
      {"Alfa",
       {{WXK_PAGEDOWN, 9, "Alfa 10", "Alfa 18"},
        {WXK_PAGEDOWN, 18, "Alfa 19", "Alfa 20"},
        {WXK_PAGEDOWN, 18, "Alfa 19", "Alfa 20"},
        {WXK_PAGEUP, 9, "Alfa 10", "Alfa 18"},
        {WXK_PAGEUP, 0, "Alfa 01", "Alfa 09"},
        {WXK_PAGEUP, 0, "Alfa 01", "Alfa 09"},
        {WXK_PAGEDOWN, 9, "Alfa 10", "Alfa 18"},
        {WXK_PAGEDOWN, 18, "Alfa 19", "Alfa 20"}}},
      {"Beta",
       {{WXK_PAGEDOWN, 9, "Beta 10", "Beta 18"},
        {WXK_PAGEDOWN, 18, "Beta 19", "Beta 27"},
        {WXK_PAGEUP, 9, "Beta 10", "Beta 18"},
        {WXK_PAGEDOWN, 18, "Beta 19", "Beta 27"},
        {WXK_PAGEDOWN, 27, "Beta 28", "Beta 30"},
        {WXK_PAGEUP, 18, "Beta 19", "Beta 27"},
        {WXK_PAGEUP, 9, "Beta 10", "Beta 18"},
        {WXK_PAGEUP, 0, "Beta 01", "Beta 09"}}},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.text);
    window_->from->SelectAll();
    ASSERT_TRUE(Type(c.text, c.text));
    EXPECT_EQ(window_->SlotTexts()[0], "&1. " + std::string(c.text) + " 01 ");
    if (c.text == cases[0].text) test::SaveScreenshot(window_->frame, "place-input-popup.png");
    int step_number = 0;
    for (Step const& step : c.steps) {
      SCOPED_TRACE(step_number++);
      int before = kernel.calls("QoGlobalSearch");
      Key(step.key);
      ASSERT_TRUE(test::WaitFor([&] {
        std::string names = window_->SlotNames();
        return window_->popup->model().page_start() == step.page_start &&
               names.rfind(step.first, 0) == 0 && names.size() >= strlen(step.last) &&
               names.compare(names.size() - strlen(step.last), std::string::npos, step.last) == 0;
      })) << window_->SlotNames();
      // A page seen before is not searched again.
      if (step.key == WXK_PAGEUP) {
        EXPECT_EQ(kernel.calls("QoGlobalSearch"), before);
      }
    }
    // The page keys never reach the text.
    EXPECT_EQ(Text(window_->from), c.text);
  }
}

TEST_F(PlaceInputTest, OneHitIsTakenAndTypingGoesOn) {
  Focus(window_->from);
  // "Ostra" has one hit: taken at once, the pop-up back to the presets.
  keys_.Text("Ostra");
  ASSERT_TRUE(test::WaitFor([&] { return Name(window_->doc->from()) == "Ostrava"; }));
  EXPECT_EQ(Text(window_->from), "Ostrava");
  EXPECT_EQ(window_->popup->model().search_text(), "");
  // The whole name is selected: "v" replaces it, and "Ostrav" still has
  // one hit: the word typed goes on.
  int before = kernel.calls("QoInitGlobalSearch");
  Key('v');
  ASSERT_TRUE(test::WaitFor([&] { return kernel.calls("QoInitGlobalSearch") >= before + 2; }));
  ASSERT_TRUE(test::WaitFor([&] { return Text(window_->from) == "Ostrava"; }));
  EXPECT_EQ(Name(window_->doc->from()), "Ostrava");
  EXPECT_EQ(window_->popup->model().search_text(), "");
  // "Ostravx" has none: the key stands on its own.
  ASSERT_TRUE(Type("x", "x"));
  EXPECT_EQ(window_->SlotNames(), "");
  // Esc: the place's name again, and the presets.
  Key(WXK_ESCAPE);
  ASSERT_TRUE(test::WaitFor([&] { return Text(window_->from) == "Ostrava"; }));
  EXPECT_EQ(window_->popup->model().search_text(), "");
  EXPECT_EQ(Name(window_->doc->from()), "Ostrava");
}

TEST_F(PlaceInputTest, DigitsTakeStoreAndEscapeRestores) {
  Focus(window_->from);
  ASSERT_TRUE(Type("Alfa", "Alfa"));
  // Digit 2 takes slot 2 and never reaches the text.
  Key('2');
  ASSERT_TRUE(test::WaitFor([&] { return Name(window_->doc->from()) == "Alfa 02"; }));
  EXPECT_EQ(Text(window_->from), "Alfa 02");
  EXPECT_EQ(window_->popup->model().search_text(), "");
  // With the presets shown and slot 5 empty, 5 does nothing.
  Key('5');
  ASSERT_TRUE(test::WaitFor([&] { return Text(window_->from) == "Alfa 02"; }));
  EXPECT_EQ(Name(window_->doc->from()), "Alfa 02");

  // Ctrl+4 with the presets shown stores the place as preset 4.
  Key('4', wxMOD_CONTROL);
  ASSERT_TRUE(test::WaitFor([&] { return window_->SlotTexts()[3] == "&4. Alfa 02 "; }));
  EXPECT_EQ(messages.beeps, 0);
  // With hits shown, Ctrl+4 beeps.
  ASSERT_TRUE(Type("Beta", "Beta"));
  Key('4', wxMOD_CONTROL);
  ASSERT_TRUE(test::WaitFor([&] { return messages.beeps == 1; }));
  // Esc: the name of the place, and the presets again.
  Key(WXK_ESCAPE);
  ASSERT_TRUE(test::WaitFor([&] { return Text(window_->from) == "Alfa 02"; }));
  EXPECT_EQ(window_->SlotTexts()[3], "&4. Alfa 02 ");
  // The preset is taken with its digit.
  Key('4');
  ASSERT_TRUE(test::WaitFor([&] { return Text(window_->from) == "Alfa 02"; }));
  EXPECT_EQ(Name(window_->doc->from()), "Alfa 02");
}

TEST_F(PlaceInputTest, RegionDisplayAndListKeys) {
  Focus(window_->from);
  ASSERT_TRUE(Type("Beta", "Beta"));
  // Ctrl+O: the districts shown with every name, the search run again.
  Key('o', wxMOD_CONTROL);
  ASSERT_TRUE(test::WaitFor([&] { return window_->SlotTexts()[0] == "&1. Beta 01 [Okres B] "; }));
  EXPECT_EQ(kernel.QoGetRegMode(), 3);
  Key('o', wxMOD_CONTROL);
  ASSERT_TRUE(test::WaitFor([&] { return window_->SlotTexts()[0] == "&1. Beta 01 "; }));
  EXPECT_EQ(kernel.QoGetRegMode(), 0);

  // Kolín stands in rail and bus towns: its slot shows both kinds.
  Key(WXK_ESCAPE);
  window_->from->SelectAll();
  ASSERT_TRUE(Type("Ko", "Ko"));
  EXPECT_EQ(window_->popup->slot_window(0)->shown().categories, (1u << 1) | (1u << 2));
  Key('1');
  ASSERT_TRUE(test::WaitFor([&] { return Text(window_->from) == "Kolín"; }));

  // Shift+Page Down: the next list, and the place in it; on the last list
  // nothing changes.
  ListChooserModel& chooser = window_->popup->model().chooser();
  ASSERT_EQ(chooser.GetSelectedVL(), 1);
  Key(WXK_PAGEDOWN, wxMOD_SHIFT);
  ASSERT_TRUE(test::WaitFor([&] { return chooser.GetSelectedVL() == 2; }));
  EXPECT_TRUE(SamePlace(window_->doc->from(), places.Stop("Kolín", kernel)));
  EXPECT_EQ(Text(window_->from), "Kolín");
  Key(WXK_PAGEDOWN, wxMOD_CONTROL);
  wxTheApp->Yield();
  EXPECT_EQ(chooser.GetSelectedVL(), 2);
  // Back in towns the stop is the town again; a town with no stop empties.
  Key(WXK_PAGEUP, wxMOD_SHIFT);
  ASSERT_TRUE(test::WaitFor([&] { return chooser.GetSelectedVL() == 1; }));
  EXPECT_TRUE(SamePlace(window_->doc->from(), places.Town("Kolín", kernel)));
  window_->doc->SetPlace(CConnDoc::PlaceField::kFrom, places.Town("Ostrava", kernel));
  Key(WXK_PAGEDOWN, wxMOD_SHIFT);
  ASSERT_TRUE(test::WaitFor([&] { return chooser.GetSelectedVL() == 2; }));
  EXPECT_FALSE(IsPlace(window_->doc->from()));
  EXPECT_EQ(Text(window_->from), "");
  // The focus stays in the input throughout.
  EXPECT_EQ(wxWindow::FindFocus(), window_->from);
}

TEST_F(PlaceInputTest, LeavingAnInput) {
  Focus(window_->from);
  ASSERT_TRUE(Type("Alfa", "Alfa"));
  // Leaving with hits shown takes the first.
  Key(WXK_TAB);
  ASSERT_TRUE(test::WaitFor([&] { return wxWindow::FindFocus() == window_->to; }));
  ASSERT_TRUE(test::WaitFor([&] { return Name(window_->doc->from()) == "Alfa 01"; }));
  EXPECT_EQ(Text(window_->from), "Alfa 01");

  // Leaving an input whose text was emptied clears its place, and for
  // Via its via list.
  window_->doc->SetPlace(CConnDoc::PlaceField::kVia, places.Town("Alfa 03", kernel));
  window_->doc->SetViaList(
      std::vector<Place>{places.Town("Alfa 03", kernel), places.Town("Beta 03", kernel)});
  window_->via->input().UpdateText();
  EXPECT_EQ(Text(window_->via), "Alfa 03 > Beta 03");
  Focus(window_->via);
  window_->via->SelectAll();
  Key(WXK_BACK);
  ASSERT_TRUE(test::WaitFor([&] { return Text(window_->via).empty(); }));
  Focus(window_->from);
  EXPECT_FALSE(IsPlace(window_->doc->via()));
  EXPECT_TRUE(window_->doc->via_list().empty());
}

TEST_F(PlaceInputTest, ThePopUpStaysWhileTheFocusMovesBetweenInputs) {
  EXPECT_FALSE(window_->popup->IsShown());
  Focus(window_->from);
  int hidden = window_->popup->times_hidden();
  Focus(window_->to);
  Focus(window_->via);
  EXPECT_EQ(window_->popup->times_hidden(), hidden);
  // Into its own chooser: it stays up too.
  window_->popup->chooser()->SetFocus();
  ASSERT_TRUE(test::WaitFor([&] {
    return wxWindow::FindFocus() == window_->popup->chooser() && window_->popup->timers_idle();
  }));
  EXPECT_TRUE(window_->popup->IsShown());
  EXPECT_EQ(window_->popup->times_hidden(), hidden);
  // Elsewhere it goes.
  window_->away->SetFocus();
  ASSERT_TRUE(test::WaitFor([&] { return !window_->popup->IsShown(); }));
}

TEST_F(PlaceInputTest, AViaGroupFromTheHistoryFillsTheViaList) {
  std::vector<Place> group = {places.Town("Alfa 05", kernel), places.Town("Kolín", kernel)};
  window_->doc->AddToHistory(CConnDoc::PlaceField::kVia, places.Town("Ostrov", kernel));
  window_->doc->AddViaGroupToHistory(group);
  window_->via->input().FillFromHistory();
  ASSERT_EQ(window_->via->GetCount(), 2u);
  EXPECT_EQ(FromWx(window_->via->GetString(0)), "Alfa 05 > Kolín");
  wxCommandEvent chosen(wxEVT_COMBOBOX, window_->via->GetId());
  chosen.SetInt(0);
  chosen.SetEventObject(window_->via);
  window_->via->GetEventHandler()->ProcessEvent(chosen);
  EXPECT_EQ(window_->doc->via_list().size(), 2u);
  EXPECT_TRUE(SamePlace(window_->doc->via(), group[0]));
  EXPECT_EQ(Text(window_->via), "Alfa 05 > Kolín");
  // A single entry clears the via list.
  chosen.SetInt(1);
  window_->via->GetEventHandler()->ProcessEvent(chosen);
  EXPECT_TRUE(window_->doc->via_list().empty());
  EXPECT_EQ(Text(window_->via), "Ostrov");
}

TEST_F(PlaceInputTest, SlotMenusAndClearingPresets) {
  // Kolín stored from rail goes to the bus timetable too.
  presets.StoreItem(2, places.Town("Kolín", kernel), 0);
  Focus(window_->from);
  TestPanel* popup = window_->popup;
  EXPECT_EQ(window_->SlotTexts()[2], "&3. Kolín ");
  // The input has no place: only clearing, and the dialog.
  popup->OnSlotRightClick(2, false, wxPoint(5, 5));
  popup->OnSlotRightClick(0, false, wxPoint(5, 5));
  ASSERT_EQ(popup->menus.size(), 2u);
  EXPECT_EQ(popup->menus[0],
            (std::vector<std::string>{"V&ymazat předvolbu 3", "-", "Předv&olby ...\tF10"}));
  EXPECT_EQ(popup->menus[1], (std::vector<std::string>{"Předv&olby ...\tF10"}));
  Key('3');
  ASSERT_TRUE(test::WaitFor([&] { return Text(window_->from) == "Kolín"; }));
  popup->OnSlotRightClick(0, false, wxPoint(5, 5));
  EXPECT_EQ(popup->menus.back()[0], "&Dosadit Kolín do předvolby 1\tCtrl+1");
  // Shift+right click clears the preset in every kind of timetable; on an
  // empty slot it beeps.
  popup->OnSlotRightClick(2, true, wxPoint(5, 5));
  EXPECT_EQ(window_->SlotTexts()[2], "&3.");
  EXPECT_TRUE(presets.items(2).empty());
  popup->OnSlotRightClick(2, true, wxPoint(5, 5));
  EXPECT_EQ(messages.beeps, 1);
}

// Typed names with Czech letters reach the kernel in its own encoding, and
// its names come back: the real kernel on the sample rail timetable.
TEST(PlaceInputRealKernelTest, CzechLettersReachTheKernel) {
  test::LoadFixtureTimetables({std::string(QO_SAMPLES_DIR) + "/rail.qo"});
  BoundKernel kernel{test::RealKernel()};
  test::RecordingMessages messages;
  AppSettings settings;
  CGICache cache;
  DocContext context;
  context.kernel = &kernel;
  context.settings = &settings;
  CConnDoc doc(context, 0, 0, 0, -1);
  auto* frame = new wxFrame(nullptr, wxID_ANY, U8("Spojení"), wxPoint(40, 40), wxSize(560, 300));
  auto* view = new wxPanel(frame);
  auto* from = new CComboObj(view, wxID_ANY, doc, CConnDoc::PlaceField::kFrom);
  from->SetSize(10, 10, 300, -1);
  auto* popup = new CPanel(view, doc, messages, cache);
  popup->Reposition(10, 60, 540);
  from->Wire(popup);
  frame->Show();
  ASSERT_TRUE(test::WaitForWindows());
  from->SetFocus();
  ASSERT_TRUE(test::WaitFor([&] { return popup->IsShown() && popup->timers_idle(); }));

  // The text as typed: "Česk" has two towns, "Choc" one, taken at once.
  from->SetValue(U8("Česk"));
  ASSERT_EQ(popup->model().search_text(), "Česk");
  EXPECT_EQ(popup->slot_window(0)->shown().text, "&1. Česká Třebová ");
  EXPECT_EQ(popup->slot_window(1)->shown().text, "&2. Český Brod ");
  EXPECT_EQ(popup->slot_window(2)->shown().text, "&3.");
  from->SetValue(U8("Choc"));
  EXPECT_EQ(FromWx(from->GetValue()), "Choceň");
  ASSERT_TRUE(IsPlace(doc.from()));
  EXPECT_EQ(kernel.QoItemName(doc.from().timetable, doc.from().list, 0, doc.from().item), "Choceň");
  frame->Destroy();
  test::WaitForWindows();
  test::CloseAllTimetables();
}

}  // namespace
}  // namespace vemo
