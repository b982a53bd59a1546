/*
 * Shows the print dialog with its helper dialogs and carries the user's choices into the program's
 * print settings. CPrintDlg copies the settings into working_, and both pages keep a reference to
 * that copy. LoadData moves the copy into the controls and SaveData moves it back. The summary on
 * the second page is computed from the copy, not from the controls, so SaveData has to run before
 * UpdateSummary once a control has changed. OnApply gathers both pages and hands the copy to
 * ApplyPrintDialog, which is the step that writes to the caller's settings.
 */
#include "print_dialogs.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/icon.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "doc/conn_doc.h"
#include "print/print_output.h"
#include "shell/command_ids.h"
#include "shell/string_table.h"
#include "shell/text_fields.h"
#include "windows/common/command_art.h"
#include "base/messages.h"
#include "base/options_model.h"
#include "windows/common/small_controls.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

// Indexed by the value of PrintPart, so the labels must stand in the order of that enum; the order
// on the page comes from kPartOrder alone. An "&" marks the letter that works as the mnemonic.
constexpr const char* kPartLabels[kPartCount] = {
    "&vedení vlaků",
    "do&pravce",
    "&datumové poznámky",
    "i&nformační poznámky k vlaku",
    "informační poznámky k &lince",
    "dráhy vlaků",
    "vysvětlení &značek",
    "&poznámky k zastávkám",
    "poznámky k &vlakům",
    "&vypisovat všechny časy (ne int.)",
};
// The order the page shows them in.
constexpr PrintPart kPartOrder[] = {kPartFromTo,  kPartOwner,     kPartDateRem, kPartInfoRem,
                                    kPartLineRem, kPartRoutes,    kPartZjrRem1, kPartZjrRem2,
                                    kPartNoInt,   kPartFixedCodes};
// The position in this list is the value kept in PrintSettings::language: 0 is "česky", 3 is
// "slovensky". Reordering the entries would change the meaning of stored settings.
constexpr const char* kLanguages[] = {"česky", "anglicky", "německy", "slovensky"};
// Room for the summary lines, in characters of the dialog's font.
constexpr int kSummaryChars = 48;

// Item i of the choice is field i of the string resource, with no sorting, so the selected index
// can serve directly as the stored value, as working_.code does for the encodings.
wxChoice* ChoiceOfFields(wxWindow* parent, int string_id) {
  auto* choice = new wxChoice(parent, wxID_ANY);
  for (int i = 0; i < CountFields(LoadResString(string_id)); ++i)
    choice->Append(U8(GetResStringField(string_id, i)));
  return choice;
}

// An index outside the list clears the selection instead of reaching wxWidgets as an invalid
// position. With the four languages, 3 selects the last one, while 4 and -1 select nothing.
void Select(wxChoice* choice, int index) {
  choice->SetSelection(index >= 0 && index < static_cast<int>(choice->GetCount()) ? index
                                                                                  : wxNOT_FOUND);
}

// A null server gives an empty name, the same as having no default, so callers need no check of
// their own.
std::string DefaultPrinter(IPrintServer* server) {
  return server ? server->DefaultPrinter() : std::string();
}

// Every queue the print server has, `chosen` selected.
wxChoice* ChoiceOfPrinters(wxWindow* parent, IPrintServer* server, std::string const& chosen) {
  auto* choice = new wxChoice(parent, wxID_ANY);
  // The choice is then left empty, which ChosenPrinter reads back as an empty name.
  if (!server) return choice;
  for (std::string const& printer : server->ListPrinters()) {
    int at = choice->Append(U8(printer));
    // Names are compared exactly. When `chosen` is not among the queues, nothing is selected; the
    // first queue does not step in for it.
    if (printer == chosen) choice->SetSelection(at);
  }
  return choice;
}

// The counterpart of ChoiceOfPrinters: turns the selected item back into the program's string, or
// gives an empty one without a selection.
std::string ChosenPrinter(wxChoice* choice) {
  return choice->GetSelection() == wxNOT_FOUND ? std::string()
                                               : FromWx(choice->GetStringSelection());
}

// The rows of a small dialog: labels left, fields right; then OK and
// Storno.
wxBoxSizer* DialogColumn(wxDialog* dialog, wxFlexGridSizer* rows, wxWindow* below) {
  // The two standard ids matter: wxDialog itself ends a modal dialog on them. CPrinterSetupDlg
  // binds no handler and depends on this for both buttons.
  auto* ok = new wxButton(dialog, wxID_OK, U8("OK"));
  auto* cancel = new wxButton(dialog, wxID_CANCEL, U8("Storno"));
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  buttons->Add(ok, 0, wxLEFT, 6);
  buttons->Add(cancel, 0, wxLEFT, 6);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(rows, 0, wxEXPAND | wxALL, 8);
  if (below) column->Add(below, 0, wxLEFT | wxRIGHT, 8);
  column->Add(buttons, 0, wxEXPAND | wxALL, 8);
  // The callers fit the window through GetSizer() afterwards, so the sizer has to be attached
  // here.
  dialog->SetSizer(column);
  ok->SetDefault();
  return column;
}

}  // namespace

// ---- "Co tisknout" ----

CPrintDlg1::CPrintDlg1(wxWindow* parent, PrintSettings& working, PrintDialogFlags flags,
                       bool has_owners, bool has_line_remarks)
    : COptionsTab(parent, kWhatToPrintCaption), working_(working) {
  // The layout tells for each part whether its box is shown and whether it can be changed, given
  // the flags and what the timetable data contains.
  PrintPartsLayout layout = LayOutPrintParts(flags, has_owners, has_line_remarks);
  auto* column = new wxBoxSizer(wxVERTICAL);
  // kPartOrder must name every part. LoadData and SaveData walk all kPartCount slots of parts_
  // without a null check, so a part left out here would crash them.
  for (PrintPart part : kPartOrder) {
    parts_[part] = new wxCheckBox(this, wxID_ANY, U8(kPartLabels[part]));
    // A hidden box is still created and loaded, so SaveData writes its setting back unchanged.
    parts_[part]->Show(layout.shown[part]);
    parts_[part]->Enable(layout.enabled[part]);
    column->Add(parts_[part], 0, wxALL, 4);
  }
  auto* language_row = new wxBoxSizer(wxHORIZONTAL);
  language_row->Add(new wxStaticText(this, wxID_ANY, U8("&Jazyk:")), 0,
                    wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  language_ = new wxChoice(this, wxID_ANY);
  for (const char* language : kLanguages) language_->Append(U8(language));
  language_row->Add(language_, 0);
  column->Add(language_row, 0, wxALL, 4);
  SetSizer(column);
}

// PrintPartSetting gives access to the setting itself, not a copy of its value, so the same call
// serves for reading here and for assigning in SaveData.
void CPrintDlg1::LoadData() {
  for (int part = 0; part < kPartCount; ++part)
    parts_[part]->SetValue(PrintPartSetting(working_, static_cast<PrintPart>(part)));
  Select(language_, working_.language);
}

void CPrintDlg1::SaveData() {
  for (int part = 0; part < kPartCount; ++part)
    PrintPartSetting(working_, static_cast<PrintPart>(part)) = parts_[part]->GetValue();
  // When the stored language was out of range, nothing is selected, and the old value stays as it
  // was.
  if (language_->GetSelection() != wxNOT_FOUND) working_.language = language_->GetSelection();
}

// ---- "Jak tisknout" ----

CPrintDlg2::CPrintDlg2(wxWindow* parent, PrintSettings& working,
                       PrintDialogServices const& services)
    : COptionsTab(parent, kHowToPrintCaption), working_(working), services_(services) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  const char* labels[] = {"tisk systémem &Windows", "tisk ve &znakovém módu", "tisk do &souboru"};
  // The index of a button is the mode's number in working_.mode, so the order of the labels above
  // is tied to those numbers.
  for (int mode = 0; mode < 3; ++mode) {
    // wxRB_GROUP on the first button opens the group and the next two join it. With the flag on
    // each one, they would not exclude one another.
    modes_[mode] = new wxRadioButton(this, wxID_ANY, U8(labels[mode]), wxDefaultPosition,
                                     wxDefaultSize, mode == 0 ? wxRB_GROUP : 0);
    column->Add(modes_[mode], 0, wxALL, 4);
    // The new mode must reach working_ first, because the summary is made from there.
    modes_[mode]->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) {
      SaveData();
      UpdateSummary();
    });
  }
  // The summary keeps its width: a long file name is cut to it, not the
  // page widened.
  int width = GetCharWidth() * kSummaryChars;
  // UpdateSummary measures this control to learn how much text fits. If the label resized itself
  // to its text, a short summary would shrink the room for the next one.
  summary1_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(width, -1),
                               wxST_NO_AUTORESIZE);
  summary2_ = new wxStaticText(this, wxID_ANY, wxString(), wxDefaultPosition, wxSize(width, -1),
                               wxST_NO_AUTORESIZE);
  column->Add(summary1_, 0, wxLEFT | wxRIGHT | wxTOP, 8);
  column->Add(summary2_, 0, wxLEFT | wxRIGHT, 8);
  edit_ = new wxButton(this, wxID_ANY, U8("&Upravit ..."));
  column->Add(edit_, 0, wxALL, 8);
  colours_ = new wxCheckBox(this, wxID_ANY, U8("použít &barvy vlaků"));
  auto_open_ = new wxCheckBox(this, wxID_ANY, U8("otevřít soubor &po tisku"));
  // Their room is kept while they are hidden: the notebook takes its size
  // from the pages as they are made, and a box that comes with file output
  // must not fall off the page.
  column->Add(colours_, 0, wxALL | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 4);
  column->Add(auto_open_, 0, wxALL | wxRESERVE_SPACE_EVEN_IF_HIDDEN, 4);
  SetSizer(column);
  edit_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnEdit(); });
}

// Setting a radio button from code sends no event, so the handler that refreshes the summary does
// not run and UpdateSummary is called outright.
void CPrintDlg2::LoadData() {
  for (int mode = 0; mode < 3; ++mode) modes_[mode]->SetValue(working_.mode == mode);
  colours_->SetValue(working_.colors);
  auto_open_->SetValue(working_.auto_open);
  UpdateSummary();
}

void CPrintDlg2::SaveData() {
  for (int mode = 0; mode < 3; ++mode)
    if (modes_[mode]->GetValue()) working_.mode = mode;
  working_.colors = colours_->GetValue();
  working_.auto_open = auto_open_->GetValue();
}

// Asks for the printers anew at each call, so a printer changed through OnEdit shows up at once.
// The print server is questioned only in character mode, where its default printer matters.
void CPrintDlg2::UpdateSummary() {
  std::string app_printer = services_.app_printer ? services_.app_printer() : std::string();
  std::string default_printer =
      working_.mode == kModeCharacter ? DefaultPrinter(services_.print_server) : std::string();
  // Both lines were made with the same width, so measuring the first is enough.
  int room = summary1_->GetSize().x;
  // The text is cut by its width in pixels in the label's own font, which the callback measures; a
  // count of characters would not do for a proportional font.
  PrintHowSummary summary = SummarizePrintHow(
      working_, app_printer, default_printer,
      [this](std::string const& text) { return summary1_->GetTextExtent(U8(text)).x; }, room);
  // A file or printer name's "&" is no mnemonic.
  summary1_->SetLabelText(U8(summary.line1));
  summary2_->SetLabelText(U8(summary.line2));
  auto_open_->Show(summary.auto_open_shown);
  colours_->Show(summary.colours_shown);
  Layout();
}

// Saves the controls first, so that the branch is chosen by the mode selected now. Whatever the
// branch did, or if the user cancelled it, the summary is made afresh at the end.
void CPrintDlg2::OnEdit() {
  SaveData();
  switch (working_.mode) {
    case kModeDrawn:
      // The printer chosen there is not part of working_. The summary sees it through app_printer,
      // and Storno in this dialog does not take it back.
      if (services_.print_setup) services_.print_setup(this);
      break;
    case kModeCharacter: {
      // Without any printer there is nothing to choose from.
      if (!services_.app_printer || services_.app_printer().empty()) break;
      // The dialog writes into working_ itself on OK, so the result of ShowModal needs no look.
      CCharModePrintDlg dialog(this, working_, services_.print_server,
                               DefaultPrinter(services_.print_server));
      dialog.ShowModal();
      break;
    }
    default: {
      int kind = static_cast<int>(working_.file_kind());
      // A file named without a folder is written to the documents folder,
      // so the dialog opens there, not wherever the program was started.
      std::string folder =
          working_.file.find('/') == std::string::npos ? services_.documents_folder : "";
      // Stays empty when the file dialog is cancelled, and an empty name leaves working_.file as
      // it was.
      std::string chosen;
      if (choose_file) {
        chosen = choose_file(working_.file, kind, folder);
      } else {
        CFileDlg dialog(kind, this, wxString(), U8(working_.file), U8(PrintFileWildcard()),
                        wxFD_SAVE | wxFD_OVERWRITE_PROMPT);
        // A name such as "rad.txt" has no slash, so the documents folder is set here; for
        // "/tmp/rad.txt" `folder` is empty and this step is passed over.
        if (!folder.empty()) dialog.dialog().SetDirectory(U8(folder));
        if (dialog.ShowModal() == wxID_OK) chosen = FromWx(dialog.GetPath());
      }
      if (!chosen.empty()) working_.file = chosen;
      break;
    }
  }
  UpdateSummary();
}

// ---- "Tisk" ----

CPrintDlg::CPrintDlg(wxWindow* parent, PrintSettings& settings, CConnDoc const* doc,
                     PrintDialogFlags flags, PrintDialogServices services)
    : wxDialog(parent, wxID_ANY, U8("Tisk")),
      settings_(settings),
      working_(settings),
      services_(std::move(services)) {
  tabs_ = new wxNotebook(this, wxID_ANY);
  page1_ = new CPrintDlg1(tabs_, working_, flags, !doc || doc->HasOwners(),
                          !doc || doc->HasLineRemarks());
  // The page keeps only a reference to the services. It must be given the member services_, which
  // lives as long as the dialog; the constructor's parameter has been moved from and ends with the
  // constructor.
  page2_ = new CPrintDlg2(tabs_, working_, services_);
  tabs_->AddPage(page1_, U8(page1_->GetCaption()));
  tabs_->AddPage(page2_, U8(page2_->GetCaption()));
  hide_ = new wxCheckBox(this, wxID_ANY, U8("t&oto okno nezobrazovat při tisku z panelu nástrojů"));
  auto* ok = new wxButton(this, wxID_OK, U8("OK"));
  auto* cancel = new wxButton(this, wxID_CANCEL, U8("Storno"));
  auto* apply = new wxButton(this, kPrintApplyId, U8("Použí&t"));
  auto* buttons = new wxBoxSizer(wxHORIZONTAL);
  buttons->AddStretchSpacer();
  for (wxButton* button : {ok, cancel, apply}) buttons->Add(button, 0, wxLEFT, 6);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(tabs_, 1, wxEXPAND | wxALL, 8);
  column->Add(hide_, 0, wxLEFT | wxRIGHT, 8);
  column->Add(buttons, 0, wxEXPAND | wxALL, 8);
  SetSizer(column);
  ok->SetDefault();
  wxIcon icon;
  icon.CopyFromBitmap(CommandBitmap(cmd::kPrintFromToolbar));
  SetIcon(icon);

  // The controls are filled before the window is fitted to its contents and before the stored tab
  // is brought up.
  hide_->SetValue(working_.hide_from_toolbar);
  page1_->LoadData();
  page2_->LoadData();
  GetSizer()->SetSizeHints(this);
  SelectTab(working_.tab);
  CentreOnParent();

  // Handling the button here keeps wxDialog's own OK handling from closing the dialog when OnApply
  // refuses. Storno has no handler of its own: wxDialog ends the dialog, and settings_ keeps what
  // the last "Použít" stored.
  ok->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); });
  apply->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnApply(); });
  // The hook sees a key before the focused control does, so switching pages works from any control
  // in the dialog.
  Bind(wxEVT_CHAR_HOOK, &CPrintDlg::OnCharHook, this);
}

void CPrintDlg::SelectTab(int tab) {
  // The tab comes from stored settings and may not fit. With two pages, -1 and 2 both lead to page
  // 0.
  if (tab < 0 || tab >= static_cast<int>(tabs_->GetPageCount())) tab = 0;
  // Unlike SetSelection, ChangeSelection sends no page-changing events.
  tabs_->ChangeSelection(static_cast<size_t>(tab));
  tabs_->GetPage(tab)->SetFocus();
}

void CPrintDlg::OnCharHook(wxKeyEvent& event) {
  int key = event.GetKeyCode();
  if (!event.ControlDown() || (key != WXK_TAB && key != WXK_PAGEUP && key != WXK_PAGEDOWN)) {
    // A character hook that does not skip swallows the key; typing, Enter and Esc in the controls
    // depend on this call.
    event.Skip();
    return;
  }
  // Two pages: every one of these keys goes to the other.
  SelectTab(NextTab(tabs_->GetSelection(), 2, false));
}

// Collects every control into working_ and then tries to store the copy. After a refusal working_
// still holds the entered values, so the user corrects the output and loses nothing else.
bool CPrintDlg::OnApply() {
  working_.tab = tabs_->GetSelection();
  working_.hide_from_toolbar = hide_->GetValue();
  page1_->SaveData();
  page2_->SaveData();
  // Asked at this moment because the printer setup may have changed it since the dialog opened.
  std::string printer = services_.app_printer ? services_.app_printer() : std::string();
  if (!ApplyPrintDialog(working_, printer, &settings_)) {
    // Page 1 is "Jak tisknout", where another output or a printer can be chosen.
    SelectTab(1);
    if (services_.messages)
      services_.messages->Box(kNoPrinterMessage, std::string(LoadResString(kNoPrinterMessage)),
                              MessageIcon::kExclamation);
    return false;
  }
  return true;
}

void CPrintDlg::OnOK() {
  // A refused apply keeps the dialog open: OK would print with the old
  // settings.
  if (!OnApply()) return;
  // EndDialog merely hides a dialog that is not modal and then drops the code, so it is recorded
  // separately.
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
}

// ---- "Možnosti pro znakový mód" ----

CCharModePrintDlg::CCharModePrintDlg(wxWindow* parent, PrintSettings& working,
                                     IPrintServer* print_server, std::string const& default_printer)
    : wxDialog(parent, wxID_ANY, U8("Možnosti pro znakový mód")), working_(working) {
  auto* grid = new wxFlexGridSizer(2, 6, 6);
  grid->Add(new wxStaticText(this, wxID_ANY, U8("&Tiskárna:")), 0, wxALIGN_CENTER_VERTICAL);
  // The page's own printer, or else the default one.
  printers_ = ChoiceOfPrinters(
      this, print_server, working_.printer_name.empty() ? default_printer : working_.printer_name);
  grid->Add(printers_, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_ANY, U8("&Kódování diakritiky:")), 0,
            wxALIGN_CENTER_VERTICAL);
  // The selected index is the value of working_.code.
  encodings_ = ChoiceOfFields(this, kEncodings);
  grid->Add(encodings_, 1, wxEXPAND);
  grid->AddGrowableCol(1);
  form_feed_ = new wxCheckBox(this, wxID_ANY, U8("&odstránkovat po tisku"));
  DialogColumn(this, grid, form_feed_);
  // A code outside the list selects nothing, and OnOK then keeps the stored one.
  Select(encodings_, working_.code);
  form_feed_->SetValue(working_.form_feed);
  GetSizer()->SetSizeHints(this);
  CentreOnParent();
  // DialogColumn keeps the OK button to itself, so the handler sits on the dialog, which the
  // button's command event reaches by propagation, and is narrowed to wxID_OK.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnOK(); }, wxID_OK);
}

// The encoding survives a missing selection, but the printer name is written in any case. With an
// empty printer_name and "lp1" as the default, "lp1" is preselected and OK stores it as the page's
// own printer. Without a selection the name becomes empty, which means the default printer the
// next time.
void CCharModePrintDlg::OnOK() {
  if (encodings_->GetSelection() != wxNOT_FOUND) working_.code = encodings_->GetSelection();
  working_.form_feed = form_feed_->GetValue();
  working_.printer_name = ChosenPrinter(printers_);
  SetReturnCode(wxID_OK);
  EndDialog(wxID_OK);
}

// ---- The printer setup ----

CPrinterSetupDlg::CPrinterSetupDlg(wxWindow* parent, IPrintServer* print_server,
                                   std::string const& printer)
    : wxDialog(parent, wxID_ANY, U8("Nastavení tisku")) {
  auto* grid = new wxFlexGridSizer(2, 6, 6);
  grid->Add(new wxStaticText(this, wxID_ANY, U8("&Tiskárna:")), 0, wxALIGN_CENTER_VERTICAL);
  // Nothing is stored by this dialog: the caller reads printer() after ShowModal has returned
  // wxID_OK.
  printers_ = ChoiceOfPrinters(this, print_server, printer);
  grid->Add(printers_, 1, wxEXPAND);
  grid->AddGrowableCol(1);
  DialogColumn(this, grid, nullptr);
  GetSizer()->SetSizeHints(this);
  CentreOnParent();
}

std::string CPrinterSetupDlg::printer() const { return ChosenPrinter(printers_); }

}  // namespace vemo
