#pragma once
// The print dialog "Tisk" with its pages "Co tisknout" (which parts of the
// data, in which language) and "Jak tisknout" (drawn through the system's
// printing, raw to a printer in character mode, or to a file), and the
// dialog of character mode's printer and encoding. The dialog edits a
// working copy of the print settings and stores it on "Použít" and OK;
// while the chosen output needs a printer and the program has none, it
// stores nothing and stays open.
#include <wx/dialog.h>

#include <functional>
#include <string>

#include "print/print_dialog_model.h"
#include "windows/common/options_sheet.h"

class wxButton;
class wxCheckBox;
class wxChoice;
class wxNotebook;
class wxRadioButton;
class wxStaticText;

namespace vemo {

class CConnDoc;
class IMessages;
class IPrintServer;

// What the print dialogs use of the program.
struct PrintDialogServices {
  IMessages* messages = nullptr;
  // The queues of character mode; null: none.
  IPrintServer* print_server = nullptr;
  // The printer drawn output goes to; empty when there is none.
  std::function<std::string()> app_printer;
  // The printer setup of drawn output.
  std::function<void(wxWindow* parent)> print_setup;
  // Where the engine writes a file named without a folder, so the file
  // dialog opens there; empty: the dialog's own choice.
  std::string documents_folder;
};

// "Použí&t".
inline constexpr int kPrintApplyId = 1140;

// "Co tisknout".
class CPrintDlg1 : public COptionsTab {
 public:
  CPrintDlg1(wxWindow* parent, PrintSettings& working, PrintDialogFlags flags, bool has_owners,
             bool has_line_remarks);
  void LoadData() override;
  void SaveData() override;

  wxCheckBox* part(PrintPart part) const { return parts_[part]; }
  wxChoice* language() const { return language_; }

 private:
  PrintSettings& working_;
  std::array<wxCheckBox*, kPartCount> parts_{};
  wxChoice* language_ = nullptr;
};

// "Jak tisknout".
class CPrintDlg2 : public COptionsTab {
 public:
  CPrintDlg2(wxWindow* parent, PrintSettings& working, PrintDialogServices const& services);
  void LoadData() override;
  void SaveData() override;
  // The summary lines and which check boxes show, from the working copy.
  void UpdateSummary();
  // "Upravit ...": the printer setup, the character mode's dialog or the
  // file dialog, by the mode.
  void OnEdit();

  wxRadioButton* mode(int mode) const { return modes_[mode]; }
  wxStaticText* summary(int line) const { return line == 0 ? summary1_ : summary2_; }
  wxButton* edit() const { return edit_; }
  wxCheckBox* colours() const { return colours_; }
  wxCheckBox* auto_open() const { return auto_open_; }
  // The file dialog of mode 2, opening in `folder` (empty: its own
  // choice); tests answer it instead.
  std::function<std::string(std::string const& file, int kind, std::string const& folder)>
      choose_file;

 private:
  PrintSettings& working_;
  PrintDialogServices const& services_;
  std::array<wxRadioButton*, 3> modes_{};
  wxStaticText *summary1_ = nullptr, *summary2_ = nullptr;
  wxButton* edit_ = nullptr;
  wxCheckBox *colours_ = nullptr, *auto_open_ = nullptr;
};

class CPrintDlg : public wxDialog {
 public:
  // `settings` are the engine's; `doc` tells whether its timetables carry
  // operators and line remarks (null: they do).
  CPrintDlg(wxWindow* parent, PrintSettings& settings, CConnDoc const* doc, PrintDialogFlags flags,
            PrintDialogServices services);

  // Takes the controls' values and stores them; false (page 2 shown and
  // the user told) when the output needs a printer and there is none.
  bool OnApply();
  void OnOK();
  void SelectTab(int tab);

  wxNotebook* tabs() const { return tabs_; }
  CPrintDlg1* page1() const { return page1_; }
  CPrintDlg2* page2() const { return page2_; }
  wxCheckBox* hide_from_toolbar() const { return hide_; }
  PrintSettings const& working() const { return working_; }

 private:
  void OnCharHook(wxKeyEvent& event);

  PrintSettings& settings_;
  PrintSettings working_;
  PrintDialogServices services_;
  wxNotebook* tabs_ = nullptr;
  CPrintDlg1* page1_ = nullptr;
  CPrintDlg2* page2_ = nullptr;
  wxCheckBox* hide_ = nullptr;
};

// "Možnosti pro znakový mód": the printer, the encoding and the form feed
// after the job, into the working copy on OK.
class CCharModePrintDlg : public wxDialog {
 public:
  CCharModePrintDlg(wxWindow* parent, PrintSettings& working, IPrintServer* print_server,
                    std::string const& default_printer);
  void OnOK();

  wxChoice* printers() const { return printers_; }
  wxChoice* encodings() const { return encodings_; }
  wxCheckBox* form_feed() const { return form_feed_; }

 private:
  PrintSettings& working_;
  wxChoice *printers_ = nullptr, *encodings_ = nullptr;
  wxCheckBox* form_feed_ = nullptr;
};

// The printer setup of drawn output: the printer, from every queue of the
// print server. GTK's own print dialog is no setup: its "Print" would start
// a job of nothing.
class CPrinterSetupDlg : public wxDialog {
 public:
  CPrinterSetupDlg(wxWindow* parent, IPrintServer* print_server, std::string const& printer);
  wxChoice* printers() const { return printers_; }
  // The chosen printer; empty when none is.
  std::string printer() const;

 private:
  wxChoice* printers_ = nullptr;
};

}  // namespace vemo
