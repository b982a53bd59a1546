/*
 * Runs a dialog of option pages in a notebook. The owner constructs it, adds its pages with
 * AddPage and then calls FinishPages, which fits the size and restores the tab. OK commits the
 * number fields, validates all pages, saves them, calls OnApply and closes; a page that fails
 * stops this before anything is saved. pages_ and the notebook hold the pages in the same order,
 * so one index serves both.
 */
#include "options_sheet.h"

#include <wx/button.h>
#include <wx/icon.h>
#include <wx/notebook.h>
#include <wx/sizer.h>

#include "doc/conn_options.h"
#include "shell/command_ids.h"
#include "shell/string_table.h"
#include "command_art.h"
#include "base/options_model.h"
#include "small_controls.h"
#include "wx_text.h"

namespace vemo {
namespace {

// Goes down the whole window tree, as a field may sit inside nested panels.
void CollectNumberFields(wxWindow* window, std::vector<CEditNum*>* fields) {
  for (wxWindow* child : window->GetChildren()) {
    if (auto* field = dynamic_cast<CEditNum*>(child)) fields->push_back(field);
    CollectNumberFields(child, fields);
  }
}

}  // namespace

// A page starts as large as its tabs: laid out in the few pixels of a new
// window, GTK would measure its controls below their least size.
COptionsTab::COptionsTab(wxWindow* parent, int caption_id)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, parent->GetClientSize()),
      caption_id_(caption_id) {
  // That size is no least size: the sheet fits its pages.
  SetMinSize(wxDefaultSize);
}

std::string COptionsTab::GetCaption() const { return std::string(LoadResString(caption_id_)); }

// remembered_tab and doc may be null; the sheet then starts on its first tab, or its defaults
// button does nothing. Both are kept as pointers and must outlive the sheet.
COptions::COptions(wxWindow* parent, int* remembered_tab, CConnDoc* doc, bool show_icon,
                   SheetServices services)
    : wxDialog(parent, wxID_ANY, U8("Možnosti - spojení")),
      remembered_tab_(remembered_tab),
      doc_(doc),
      services_(std::move(services)) {
  tabs_ = new wxNotebook(this, 1043, wxDefaultPosition, wxSize(600, 480));
  tabs_->SetMinSize(wxDefaultSize);
  auto* ok = new wxButton(this, wxID_OK, U8("OK"));
  defaults_ = new wxButton(this, kDefaultsId, U8("&Výchozí"));
  auto* cancel = new wxButton(this, wxID_CANCEL, U8("Storno"));
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  for (wxButton* button : {ok, defaults_, cancel}) buttons->Add(button, 0, wxLEFT, 6);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(tabs_, 1, wxEXPAND | wxALL, 8);
  column->Add(buttons, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 8);
  SetSizer(column);
  ok->SetDefault();
  if (show_icon) {
    wxIcon icon;
    icon.CopyFromBitmap(CommandBitmap(cmd::kOptions));
    SetIcon(icon);
  }

  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
  defaults_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnDefaults(); });
  // Esc and the close box come here as a click on Cancel.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnCancel(); }, wxID_CANCEL);
  Bind(wxEVT_CHAR_HOOK, &COptions::OnCharHook, this);
  tabs_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, &COptions::OnPageChanged, this);
}

COptions::~COptions() = default;

void COptions::AddPage(COptionsTab* page) {
  // Read before the page is added, so the count is the new page's index: 0 for the first.
  page->set_tab_index(static_cast<int>(tabs_->GetPageCount()));
  tabs_->AddPage(page, U8(page->GetCaption()));
  pages_.push_back(page);
}

void COptions::FinishPages() {
  Layout();
  // Fits the dialog to its pages and makes that its least size, so all pages must be in by now.
  GetSizer()->SetSizeHints(this);
  // A remembered index that no longer fits the pages is ignored by SelectTab, and the current tab
  // stays.
  if (remembered_tab_) SelectTab(*remembered_tab_);
  CentreOnParent();
}

int COptions::current_tab() const { return tabs_->GetSelection(); }

void COptions::SelectTab(int index) {
  if (index < 0 || index >= static_cast<int>(pages_.size())) return;
  // ChangeSelection sends no page event, so OnPageChanged does not run and the focus is moved
  // here.
  tabs_->ChangeSelection(static_cast<size_t>(index));
  FocusPage(index);
}

void COptions::FocusPage(int index) {
  if (index < 0 || index >= static_cast<int>(pages_.size())) return;
  pages_[index]->SetFocus();
}

void COptions::OnPageChanged(wxBookCtrlEvent& event) {
  event.Skip();
  FocusPage(event.GetSelection());
}

void COptions::OnCharHook(wxKeyEvent& event) {
  int key = event.GetKeyCode();
  bool switch_key = key == WXK_TAB || key == WXK_PAGEUP || key == WXK_PAGEDOWN;
  // Without Ctrl these keys keep their usual work in the fields.
  if (!event.ControlDown() || !switch_key || pages_.empty()) {
    event.Skip();
    return;
  }
  // Ctrl+PageUp and Ctrl+Shift+Tab go back, Ctrl+Tab and Ctrl+PageDown forward; Shift changes
  // nothing for the page keys.
  bool backward = key == WXK_PAGEUP || (key == WXK_TAB && event.ShiftDown());
  int next = NextTab(current_tab(), static_cast<int>(pages_.size()), backward);
  tabs_->ChangeSelection(static_cast<size_t>(next));
  FocusPage(next);
}

void COptions::HideDefaultButton() {
  defaults_->Hide();
  // Closes the gap that the hidden button would leave in the row.
  Layout();
}

void COptions::LoadAllPages() {
  for (COptionsTab* page : pages_) page->LoadData();
}

void COptions::SaveAllPages() {
  for (COptionsTab* page : pages_) page->SaveData();
}

bool COptions::ValidateAllPages() {
  // Stops at the first page that fails; the pages after it are not asked.
  for (COptionsTab* page : pages_)
    if (!page->Validate()) return false;
  return true;
}

bool COptions::Accept(COptionsTab* page, int message_id, bool select_page) {
  if (message_id == 0) return true;
  // The page comes to the front before the message, so the user sees what it is about. The result
  // is false even when there is no message service.
  if (select_page) SelectTab(page->tab_index());
  if (services_.messages)
    services_.messages->Box(message_id, std::string(LoadResString(message_id)),
                            MessageIcon::kExclamation);
  return false;
}

void COptions::CommitNumberFields() {
  // Collected from the notebook down, so fields on pages that are not showing are included.
  std::vector<CEditNum*> fields;
  CollectNumberFields(tabs_, &fields);
  for (CEditNum* field : fields) field->Commit();
}

void COptions::OnOK() {
  // Comes before validation, so that checking and saving both see the committed numbers.
  CommitNumberFields();
  if (!ValidateAllPages()) return;
  SaveAllPages();
  OnApply();
  // Only OK remembers the tab; Cancel leaves the old one.
  if (remembered_tab_) *remembered_tab_ = current_tab();
  End(wxID_OK);
}

void COptions::OnDefaults() {
  // The callback loads every page again, so the controls show the values that ShowDefaults left.
  if (doc_) ShowDefaults(*doc_, [this] { LoadAllPages(); });
}

void COptions::OnCancel() { End(wxID_CANCEL); }

void COptions::End(int result) {
  // A sheet shown without its own loop tells its result too.
  SetReturnCode(result);
  // Leaves the modal loop if there is one and otherwise only hides the sheet; it is not destroyed
  // here.
  EndDialog(result);
}

}  // namespace vemo
