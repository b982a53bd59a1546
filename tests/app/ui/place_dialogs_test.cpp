// The place-selection dialogs and the presets dialog on the fake kernel's
// places: the mask typed with real keystrokes (XTest), the buttons pressed.
#include "windows/common/place_dialogs.h"

#include <gtest/gtest.h>
#include <wx/frame.h>
#include <wx/panel.h>
#include <wx/uiaction.h>

#include "fakes/fake_places.h"
#include "fakes/recording_messages.h"
#include "base/presets.h"
#include "windows/common/object_stations_dialog.h"
#include "windows/common/presets_dialog.h"
#include "windows/common/quick_select.h"
#include "ui/ui_test_support.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

constexpr int kTowns = 1, kStops = 2;
constexpr int kAddId = 1121, kInsertId = 1120, kCollapseId = 1118;

void Press(wxWindow* dialog, int id) {
  wxCommandEvent event(wxEVT_BUTTON, id);
  event.SetEventObject(dialog->FindWindow(id));
  dialog->GetEventHandler()->ProcessEvent(event);
}

class PlaceDialogTest : public ::testing::Test, protected test::PlaceWorld {
 protected:
  void SetUp() override {
    doc_ = std::make_unique<CConnDoc>(context, 0, 0, 0, -1);
    frame_ = new wxFrame(nullptr, wxID_ANY, U8("Spojení"), wxPoint(40, 40), wxSize(400, 300));
    view_ = new wxPanel(frame_);
    frame_->Show();
    ASSERT_TRUE(test::WaitForWindows());
  }
  void TearDown() override {
    frame_->Destroy();
    test::WaitForWindows();
    kernel.QoSetRegMode(0);
  }

  // The dialog on the screen with the focus in its mask; its key releases
  // counted, so that a key that changes nothing can be waited for.
  template <typename Dialog>
  Dialog* Open(Dialog* dialog) {
    dialog->mask()->Bind(wxEVT_KEY_UP, [this](wxKeyEvent& event) {
      ++keys_released_;
      event.Skip();
    });
    dialog->Show();
    EXPECT_TRUE(test::WaitForWindows());
    dialog->Raise();
    // Keys go to the active window only.
    EXPECT_TRUE(test::WaitFor([&] { return dialog->IsActive(); }));
    EXPECT_TRUE(test::FocusForKeys(dialog->mask()));
    return dialog;
  }
  void Key(int key, int modifiers = wxMOD_NONE) {
    int before = keys_released_;
    keys_.Char(key, modifiers);
    ASSERT_TRUE(test::WaitFor([&] { return keys_released_ > before; }));
  }
  // The row selected in the dialog's list shows the place.
  bool Shows(CSelObj* dialog, Place place) {
    int row = dialog->GetSelectedRow();
    return row >= 0 && SamePlace(dialog->model().PlaceOf(row), place);
  }
  // The main list's row of the place, as a mask would find it.
  void Pick(CSelObj* dialog, std::string const& name) {
    dialog->mask()->SetValue(U8(name));
    ASSERT_TRUE(test::WaitFor([&] { return Name(dialog->model().working_place()) == name; }));
  }
  std::vector<std::string> ViaRows(CSelObjVia* dialog) {
    std::vector<std::string> rows;
    for (int i = 0; i < dialog->via_list()->GetItemCount(); ++i)
      rows.push_back(std::string(dialog->via_list()->GetItemText(i, 0)));
    return rows;
  }

  std::unique_ptr<CConnDoc> doc_;
  wxFrame* frame_ = nullptr;
  wxPanel* view_ = nullptr;
  wxUIActionSimulator keys_;
  int keys_released_ = 0;
};

TEST_F(PlaceDialogTest, MaskSearchAndF3BeforeAndAfterAListSwitch) {
  Place result = kNoPlace;
  int list_id = kTowns;
  auto* dialog =
      Open(new CSelObj(frame_, *doc_, cache, messages, &result, &list_id, nullptr, false, 162));
  // Towns are held by the rail and the bus timetable: their merged index.
  EXPECT_TRUE(dialog->model().global_mode());
  Place kolin_town = dialog->model().PlaceOf(0);
  for (int row = 0; row < dialog->model().row_count(); ++row)
    if (dialog->model().RowText(row) == "Kolín") kolin_town = dialog->model().PlaceOf(row);

  // The first match of the mask, then the next with F3; past the last F3
  // keeps the row.
  keys_.Text("Ko");
  ASSERT_TRUE(test::WaitFor([&] { return Shows(dialog, kolin_town); }));
  EXPECT_TRUE(dialog->FindWindow(wxID_OK)->IsEnabled());
  EXPECT_EQ(dialog->GetMask(), "Ko");
  Key(WXK_F3);
  ASSERT_TRUE(test::WaitFor([&] { return Name(dialog->model().working_place()) == "Koněprusy"; }));
  int row = dialog->GetSelectedRow();
  EXPECT_EQ(dialog->count_text(),
            std::to_string(row + 1) + ":" + std::to_string(dialog->model().row_count()));
  Key(WXK_F3);
  EXPECT_EQ(dialog->GetSelectedRow(), row);
  // A mask that matches nothing: no row, no OK.
  keys_.Text("x");
  ASSERT_TRUE(test::WaitFor([&] { return dialog->GetSelectedRow() < 0; }));
  EXPECT_FALSE(dialog->FindWindow(wxID_OK)->IsEnabled());
  Key(WXK_BACK);
  ASSERT_TRUE(test::WaitFor([&] { return Shows(dialog, kolin_town); }));

  // Ctrl+Page Down: the stops, the same place selected in them.
  Key(WXK_PAGEDOWN, wxMOD_CONTROL);
  ASSERT_TRUE(test::WaitFor([&] { return dialog->model().chooser().GetSelectedVL() == kStops; }));
  EXPECT_FALSE(dialog->model().global_mode());
  EXPECT_TRUE(Shows(dialog, places.Stop("Kolín", kernel)));
  // F3 goes on with the mask in the stops, not with the towns' search
  // (whose next hit, Koněprusy, is no stop).
  Key(WXK_F3);
  ASSERT_TRUE(test::WaitFor([&] { return Shows(dialog, places.Stop("Kolín zastávka", kernel)); }));
  // Up from the mask moves in the list, and the mask shows the row's name:
  // F3 goes on with that name from there.
  Key(WXK_UP);
  ASSERT_TRUE(test::WaitFor([&] { return Shows(dialog, places.Stop("Kolín", kernel)); }));
  EXPECT_EQ(dialog->GetMask(), "Kolín");
  test::SaveScreenshot(dialog, "place-dialog.png");
  Key(WXK_F3);
  ASSERT_TRUE(test::WaitFor([&] { return Shows(dialog, places.Stop("Kolín zastávka", kernel)); }));
  Press(dialog, wxID_OK);
  EXPECT_TRUE(SamePlace(result, places.Stop("Kolín zastávka", kernel)));
  EXPECT_EQ(list_id, kStops);
  EXPECT_EQ(messages.beeps, 0);
  dialog->Destroy();
}

// Ctrl+I shows the stations of the chosen place; a group's box and its
// stations' boxes follow one another.
TEST_F(PlaceDialogTest, TheStationsOfThePlaceWithCtrlI) {
  Place result = kNoPlace;
  int list_id = kTowns;
  auto* dialog =
      Open(new CSelObj(frame_, *doc_, cache, messages, &result, &list_id, nullptr, false, 162));
  Pick(dialog, "Kolín");
  bool shown = false;
  test::expected_modal = [&](wxDialog* opened) -> int {
    auto* info = dynamic_cast<CInfoObj*>(opened);
    EXPECT_NE(info, nullptr);
    if (!info) return wxID_CANCEL;
    shown = true;
    EXPECT_EQ(info->choice()->item_name(), "Kolín");
    wxTreeListCtrl* tree = info->tree();
    tree->CheckItem(info->group_item(0), wxCHK_UNCHECKED);
    info->OnItemChecked(info->group_item(0));
    EXPECT_EQ(tree->GetCheckedState(info->station_item(0)), wxCHK_UNCHECKED);
    // No station left: no OK.
    EXPECT_FALSE(info->FindWindow(wxID_OK)->IsEnabled());
    tree->CheckItem(info->station_item(0), wxCHK_CHECKED);
    info->OnItemChecked(info->station_item(0));
    EXPECT_EQ(tree->GetCheckedState(info->group_item(0)), wxCHK_CHECKED);
    EXPECT_TRUE(info->FindWindow(wxID_OK)->IsEnabled());
    return wxID_CANCEL;
  };
  Key('i', wxMOD_CONTROL);
  EXPECT_TRUE(shown);
  dialog->Destroy();
}

TEST_F(PlaceDialogTest, ViaPlacesTheirRulesAndTheLimit) {
  Place result = kNoPlace;
  int list_id = kTowns;
  bool list_part = false;
  auto* dialog =
      Open(new CSelObjVia(frame_, *doc_, cache, messages, &result, &list_id, 0, &list_part));
  ViaSelection& via = dialog->via();
  EXPECT_FALSE(via.list_part_shown());
  // OK with nothing chosen beeps.
  Press(dialog, wxID_OK);
  EXPECT_EQ(messages.beeps, 1);
  Press(dialog, kCollapseId);
  EXPECT_TRUE(via.list_part_shown());

  // Via places: not the same one twice in a row, but again later.
  Pick(dialog, "Alfa 01");
  Press(dialog, kAddId);
  Press(dialog, kAddId);
  EXPECT_EQ(messages.beeps, 2);
  Pick(dialog, "Alfa 02");
  Press(dialog, kAddId);
  Pick(dialog, "Alfa 01");
  Press(dialog, kAddId);
  EXPECT_EQ(ViaRows(dialog), (std::vector<std::string>{"Alfa 01", "Alfa 02", "Alfa 01"}));
  // Change places: none twice, by Add or by Insert.
  wxCommandEvent change_places(wxEVT_RADIOBUTTON, 1053);
  dialog->GetEventHandler()->ProcessEvent(change_places);
  EXPECT_EQ(FromWx(dialog->GetTitle()), "Nastavení Přestupů");
  Pick(dialog, "Alfa 02");
  Press(dialog, kAddId);
  dialog->SelectViaRow(0);
  Press(dialog, kInsertId);
  EXPECT_EQ(messages.beeps, 4);
  Pick(dialog, "Beta 01");
  Press(dialog, kInsertId);
  EXPECT_EQ(ViaRows(dialog),
            (std::vector<std::string>{"Beta 01", "Alfa 01", "Alfa 02", "Alfa 01"}));

  // Fifteen places: Add and Insert off, a sixteenth beeps.
  for (int n = 3; ViaRows(dialog).size() < 15; ++n) {
    Pick(dialog, test::Numbered("Alfa", n));
    Press(dialog, kAddId);
  }
  EXPECT_FALSE(dialog->FindWindow(kAddId)->IsEnabled());
  EXPECT_FALSE(dialog->FindWindow(kInsertId)->IsEnabled());
  Pick(dialog, "Beta 02");
  via.OnAdd();
  EXPECT_EQ(messages.beeps, 5);
  EXPECT_EQ(ViaRows(dialog).size(), 15u);

  // Delete on the last row selects the new last row.
  dialog->SelectViaRow(14);
  ASSERT_TRUE(test::FocusForKeys(dialog->via_list()));
  keys_.Char(WXK_DELETE);
  ASSERT_TRUE(test::WaitFor([&] { return ViaRows(dialog).size() == 14; }));
  EXPECT_EQ(dialog->GetSelectedViaRow(), 13);
  EXPECT_TRUE(dialog->FindWindow(kAddId)->IsEnabled());

  Press(dialog, wxID_OK);
  ASSERT_EQ(doc_->via_list().size(), 14u);
  EXPECT_EQ(Name(doc_->via_list()[0]), "Beta 01");
  EXPECT_TRUE(SamePlace(result, doc_->via_list().back()));
  EXPECT_TRUE(list_part);
  EXPECT_EQ(via.mode(), 1);
  dialog->Destroy();
}

TEST_F(PlaceDialogTest, OneViaPlaceInTheShownListIsAListOfOne) {
  Place result = kNoPlace;
  int list_id = kTowns;
  bool list_part = true;
  auto* dialog =
      Open(new CSelObjVia(frame_, *doc_, cache, messages, &result, &list_id, 0, &list_part));
  Pick(dialog, "Ostrava");
  Press(dialog, kAddId);
  Press(dialog, wxID_OK);
  ASSERT_EQ(doc_->via_list().size(), 1u);
  EXPECT_EQ(Name(result), "Ostrava");
  dialog->Destroy();
}

TEST_F(PlaceDialogTest, PresetsDialogConfirmsAndEveryPopUpFollows) {
  // Kolín stored from rail has its bus item too.
  presets.StoreItem(2, places.Town("Kolín", kernel), 0);
  ASSERT_EQ(presets.items(2).size(), 2u);
  auto* popup = new CPanel(view_, *doc_, messages, cache);
  EXPECT_EQ(popup->slot_window(2)->shown().text, "&3. Kolín ");

  auto* dialog = new CPresetsD(frame_, *doc_, cache, messages);
  dialog->Show();
  ASSERT_TRUE(test::WaitForWindows());
  CListCtr2* list = dialog->list();
  EXPECT_EQ(list->GetItemText(2, 0), " 3. Kolín");
  // Clearing a row and adding a place through the selection dialog change
  // the dialog only.
  list->SelectItem(2, 1, false);
  EXPECT_TRUE(dialog->delete_button()->IsEnabled());
  dialog->OnDelete();
  EXPECT_EQ(list->GetItemText(2, 0), " 3. ");
  EXPECT_FALSE(dialog->delete_button()->IsEnabled());
  list->SelectItem(0, 1, false);
  test::expected_modal = [&](wxDialog* shown) -> int {
    auto* selection = dynamic_cast<CSelObj*>(shown);
    EXPECT_NE(selection, nullptr);
    if (!selection) return wxID_CANCEL;
    EXPECT_EQ(FromWx(selection->GetTitle()), "Výběr předvolby");
    Pick(selection, "Ostrava");
    Press(selection, wxID_OK);
    return selection->GetReturnCode();
  };
  dialog->OnAdd();
  EXPECT_EQ(list->GetItemText(0, 0), " 1. Ostrava");
  EXPECT_EQ(presets.items(2).size(), 2u);
  EXPECT_EQ(popup->slot_window(0)->shown().text, "&1.");

  // OK: Kolín leaves preset 3 in every kind of timetable, Ostrava becomes
  // preset 1, and the pop-up shows them.
  Press(dialog, wxID_OK);
  EXPECT_TRUE(presets.items(2).empty());
  EXPECT_EQ(Name(presets.GetBest(0, doc_->mask())), "Ostrava");
  EXPECT_EQ(popup->slot_window(0)->shown().text, "&1. Ostrava ");
  EXPECT_EQ(popup->slot_window(2)->shown().text, "&3.");
  dialog->Destroy();
}

}  // namespace
}  // namespace vemo
