/*
 * Shows the stations of one place as a tree of check boxes and lets the user choose among them.
 * The state lives in choice_, and the tree only mirrors it: a changed box is passed to choice_,
 * then ShowChecks writes every box, the count and the OK button back from it. groups_ and
 * stations_ hold the tree items in the order of choice_'s indexes, so an item's position is its
 * index. The free functions at the end open the dialog for the input that has the focus.
 */
#include "object_stations_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>

#include <algorithm>

#include "shell/text_fields.h"
#include "default_button.h"
#include "place_input.h"
#include "wx_text.h"

namespace vemo {
namespace {

constexpr int kTreeId = 1110, kCountId = 1104;

}  // namespace

CInfoObj::CInfoObj(wxWindow* parent, CConnDoc& doc, Place place)
    : wxDialog(parent, wxID_ANY, U8("Nastavení objektu"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER) {
  // Used when the document's context has no memory; static, so that it outlives every dialog that
  // refers to it.
  static ObjectStationMemory no_memory;
  ObjectStationMemory* memory = doc.context().object_stations;
  // Made before the controls, as the names and the tree below are read from it.
  choice_ = std::make_unique<ObjectStationsChoice>(
      doc.kernel(), memory ? *memory : no_memory, place, doc.mask(), doc.context().language_letter);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* names = new wxFlexGridSizer(2, 6, 6);
  names->Add(new wxStaticText(this, 1032, U8("Seznam:")));
  names->Add(new wxStaticText(this, 1031, U8(EscapeMnemonics(choice_->list_name()))));
  names->Add(new wxStaticText(this, 1033, U8("Objekt:")));
  names->Add(new wxStaticText(this, 1034, U8(EscapeMnemonics(choice_->item_name()))));
  sizer->Add(names, 0, wxALL, 6);
  tree_ = new wxTreeListCtrl(this, kTreeId, wxDefaultPosition, wxSize(360, 280),
                             wxTL_SINGLE | wxTL_CHECKBOX);
  tree_->AppendColumn(wxString());
  for (auto const& group : choice_->groups()) {
    wxTreeListItem node = tree_->AppendItem(tree_->GetRootItem(), U8(group.name));
    groups_.push_back(node);
    // stations_ matches the choice's indexes only while the groups follow one another without gaps
    // from 0: a group of 3 has stations 0 to 2, the next begins with first = 3.
    for (int k = group.first; k < group.first + group.count; ++k)
      stations_.push_back(tree_->AppendItem(node, U8(choice_->station_text(k))));
    tree_->Expand(node);
  }
  sizer->Add(tree_, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  count_ = new wxStaticText(this, kCountId, wxString());
  buttons->Add(count_, 1, wxALIGN_CENTER_VERTICAL);
  auto* ok = new wxButton(this, wxID_OK, U8("OK"));
  ok->SetDefault();
  buttons->Add(ok, 0, wxLEFT, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, U8("Storno")), 0, wxLEFT, 6);
  sizer->Add(buttons, 0, wxEXPAND | wxALL, 6);
  SetSizerAndFit(sizer);
  tree_->Bind(wxEVT_TREELIST_ITEM_CHECKED,
              [this](wxTreeListEvent& event) { OnItemChecked(event.GetItem()); });
  // GTK's tree keeps Enter for its check boxes: it confirms the dialog, as
  // from any other field.
  tree_->GetView()->Bind(wxEVT_KEY_DOWN, [this](wxKeyEvent& event) {
    int key = event.GetKeyCode();
    if ((key != WXK_RETURN && key != WXK_NUMPAD_ENTER) || event.HasAnyModifiers()) {
      // Other keys, and Enter with a modifier, go on to the tree, which needs them for moving and
      // checking.
      event.Skip();
      return;
    }
    ClickDefaultButton(this);
  });
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        // With every station off the dialog stays open.
        if (!choice_->Confirm()) return;
        // Set for both cases, so a caller that showed the dialog without a modal loop can read the
        // result too.
        SetReturnCode(wxID_OK);
        if (IsModal()) {
          EndModal(wxID_OK);
        } else {
          Hide();
        }
      },
      wxID_OK);
  // Needs the tree items, the count and the OK button, so it comes after all of them are made.
  ShowChecks();
  if (!groups_.empty()) tree_->Select(groups_.front());
  tree_->SetFocus();
  CentreOnParent();
}

std::string CInfoObj::count_text() const { return FromWx(count_->GetLabel()); }

void CInfoObj::OnItemChecked(wxTreeListItem item) {
  bool checked = tree_->GetCheckedState(item) == wxCHK_CHECKED;
  auto group = std::find(groups_.begin(), groups_.end(), item);
  if (group != groups_.end()) {
    // The position in the vector is the group's index in choice_.
    choice_->SetGroup(static_cast<int>(group - groups_.begin()), checked);
  } else {
    auto station = std::find(stations_.begin(), stations_.end(), item);
    if (station == stations_.end()) return;
    choice_->SetStation(static_cast<int>(station - stations_.begin()), checked);
  }
  // Everything is shown again, as one change can touch other boxes: a group and its stations
  // depend on each other.
  ShowChecks();
}

void CInfoObj::ShowChecks() {
  for (size_t g = 0; g < groups_.size(); ++g)
    tree_->CheckItem(groups_[g], choice_->groups()[g].checked ? wxCHK_CHECKED : wxCHK_UNCHECKED);
  for (size_t k = 0; k < stations_.size(); ++k)
    tree_->CheckItem(stations_[k], choice_->flags()[k] ? wxCHK_CHECKED : wxCHK_UNCHECKED);
  count_->SetLabel(U8(choice_->CountText()));
  // OK is greyed while the choice cannot be confirmed.
  if (wxWindow* ok = FindWindow(wxID_OK)) ok->Enable(choice_->CanConfirm());
}

Place FocusedPlace(std::initializer_list<CComboObj*> inputs) {
  // The first input with the focus decides, even when its place is empty; null entries are passed
  // over.
  for (CComboObj* input : inputs)
    if (input && input->HasEditFocus()) return input->input().place();
  return kNoPlace;
}

void ShowFocusedPlaceStations(wxWindow* parent, CConnDoc& doc,
                              std::initializer_list<CComboObj*> inputs) {
  Place place = FocusedPlace(inputs);
  // Covers both no focus and a focused input without a place.
  if (!IsPlace(place)) return;
  CInfoObj dialog(parent, doc, place);
  dialog.ShowModal();
}

}  // namespace vemo
