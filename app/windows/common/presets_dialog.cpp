/*
 * Edits a working copy of the presets, one list row each, and hands it over only on OK. Selection
 * events lead to OnItemChanged, which enables the buttons by what choice_ allows for the row. Add
 * and Delete change choice_ and then call ShowRow, so the list text is taken from the working copy
 * again. Leaving by Cancel neither confirms nor broadcasts.
 */
#include "presets_dialog.h"

#include <wx/listbase.h>
#include <wx/sizer.h>

#include "place_dialogs.h"
#include "quick_select.h"
#include "wx_text.h"

namespace vemo {
namespace {

constexpr int kListId = 1031, kAddId = 1084, kDeleteId = 1083;
constexpr int kCaption = 199;  // "Výběr předvolby"

}  // namespace

CPresetsD::CPresetsD(wxWindow* parent, CConnDoc& doc, CGICache& cache, IMessages& messages)
    : wxDialog(parent, wxID_ANY, U8("Předvolby")),
      doc_(doc),
      cache_(cache),
      messages_(messages),
      choice_(doc) {
  auto* sizer = new wxBoxSizer(wxHORIZONTAL);
  list_ = new CListCtr2(this, kListId, CListCtr2::kNoHeader | CListCtr2::kShowSelectionAlways);
  list_->SetColumns("<!");
  list_->SetMinSize(wxSize(300, 220));
  for (int row = 0; row < PresetsChoice::kRows; ++row) list_->InsertItem(row, choice_.RowText(row));
  sizer->Add(list_, 1, wxEXPAND | wxALL, 6);
  auto* buttons = new wxBoxSizer(wxVERTICAL);
  auto* ok = new wxButton(this, wxID_OK, U8("OK"));
  ok->SetDefault();
  buttons->Add(ok, 0, wxEXPAND | wxBOTTOM, 6);
  buttons->Add(new wxButton(this, wxID_CANCEL, U8("Storno")), 0, wxEXPAND | wxBOTTOM, 18);
  add_ = new wxButton(this, kAddId, U8("&Přidat ..."));
  delete_ = new wxButton(this, kDeleteId, U8("V&ymazat"));
  buttons->Add(add_, 0, wxEXPAND | wxBOTTOM, 6);
  buttons->Add(delete_, 0, wxEXPAND);
  sizer->Add(buttons, 0, wxALL, 6);
  SetSizerAndFit(sizer);

  list_->Bind(wxEVT_LIST_ITEM_SELECTED, [this](wxListEvent&) { OnItemChanged(); });
  list_->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { OnItemChanged(); });
  list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnAdd(); });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnAdd(); }, kAddId);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnDelete(); }, kDeleteId);
  Bind(
      wxEVT_BUTTON,
      [this](wxCommandEvent&) {
        // Confirmed before the broadcast at the end, since a pop-up that reads the presets on that
        // event must find the new ones.
        choice_.Confirm();
        SetReturnCode(wxID_OK);
        if (IsModal()) {
          EndModal(wxID_OK);
        } else {
          Hide();
        }
        BroadcastPresetsChanged();
      },
      wxID_OK);
  list_->SelectItem(0, 0, false);
  OnItemChanged();
  CentreOnParent();
}

void CPresetsD::OnItemChanged() {
  // The list stores its new selection before it sends the deselect and select events, so both
  // events of one move read the same row here.
  int row = list_->GetSelectedItem();
  add_->Enable(choice_.CanAdd(row));
  delete_->Enable(choice_.CanDelete(row));
}

void CPresetsD::ShowRow(int row) {
  list_->SetItemText(row, 0, choice_.RowText(row));
  OnItemChanged();
  list_->FocusList();
}

void CPresetsD::OnDelete() {
  int row = list_->GetSelectedItem();
  if (!choice_.CanDelete(row)) return;
  choice_.Delete(row);
  ShowRow(row);
}

void CPresetsD::OnAdd() {
  int row = list_->GetSelectedItem();
  // A double click on a row comes here without the button, so the button being disabled does not
  // keep out a row that cannot be added to.
  if (!choice_.CanAdd(row)) return;
  int list_id = choice_.ListIdFor(row);
  CSelObj dialog(this, doc_, cache_, messages_, choice_.working(row), &list_id, nullptr, false,
                 kCaption);
  // The dialog works on the row's working place; the row is drawn anew only when it ends with OK.
  if (dialog.ShowModal() == wxID_OK) ShowRow(row);
}

void ShowPresetsDialog(wxWindow* parent, CConnDoc& doc, CGICache& cache, IMessages& messages) {
  CPresetsD dialog(parent, doc, cache, messages);
  dialog.ShowModal();
}

}  // namespace vemo
