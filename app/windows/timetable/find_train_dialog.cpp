/*
 * Builds the modal find dialog and runs one search with the text typed into it. RunFindDialog
 * creates the dialog, waits for it to close and hands the text to the caller's `find`, so the
 * dialog itself knows nothing of the list being searched.
 */
#include "find_train_dialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <functional>

#include "shell/string_table.h"
#include "windows/common/wx_text.h"

namespace vemo {

CSearchTr::CSearchTr(wxWindow* parent, bool air, std::string const& mask, bool caret_at_end)
    : wxDialog(parent, wxID_ANY, U8(air ? LoadResString(194) : "Hledat vlak")) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_ANY, U8("&Hledat:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
           6);
  edit_ = new wxTextCtrl(this, wxID_ANY, U8(mask), wxDefaultPosition, wxSize(180, -1));
  edit_->SetMaxLength(kMaxLength);
  row->Add(edit_, 1, wxEXPAND);
  sizer->Add(row, 0, wxEXPAND | wxALL, 10);
  auto* buttons = new wxStdDialogButtonSizer;
  auto* ok = new wxButton(this, wxID_OK, U8("OK"));
  buttons->AddButton(ok);
  buttons->AddButton(new wxButton(this, wxID_CANCEL, U8("Storno")));
  buttons->Realize();
  ok->SetDefault();
  sizer->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 10);
  SetSizerAndFit(sizer);
  SetAffirmativeId(wxID_OK);
  edit_->SetFocus();
  // Typed into the list: the character stays and the next one follows it.
  if (caret_at_end)
    edit_->SetInsertionPointEnd();
  else
    edit_->SelectAll();
  // Focus and caret are set again once the dialog is on screen, after the events of showing it,
  // which can move the focus. The event also comes when the dialog is hidden, hence the test.
  Bind(wxEVT_SHOW, [this, caret_at_end](wxShowEvent& event) {
    event.Skip();
    if (!event.IsShown()) return;
    CallAfter([this, caret_at_end] {
      edit_->SetFocus();
      if (caret_at_end)
        edit_->SetInsertionPointEnd();
      else
        edit_->SelectAll();
    });
  });
}

std::string CSearchTr::mask() const { return FromWx(edit_->GetValue()); }

bool RunFindDialog(wxWindow* parent, bool air, std::string* mask, bool caret_at_end, bool* found,
                   std::function<bool(std::string const&)> const& find) {
  CSearchTr dialog(parent, air, *mask, caret_at_end);
  // A cancelled or empty dialog leaves both `*mask` and `*found` unwritten, so callers must test
  // the return value before they read `*found`. With "12" passed in and "345" typed, `*mask`
  // becomes "345" and find("345") decides `*found`.
  if (dialog.ShowModal() != wxID_OK) return false;
  std::string text = dialog.mask();
  if (text.empty()) return false;
  *mask = text;
  *found = find(text);
  return true;
}

}  // namespace vemo
