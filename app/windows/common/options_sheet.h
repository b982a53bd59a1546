#pragma once
// The settings dialogs with tabs: COptionsTab is one page, COptions the
// modal sheet that shows one page at a time, switches pages from the
// keyboard (Ctrl+Tab, Ctrl+Shift+Tab, Ctrl+PgDn, Ctrl+PgUp, around at
// either end, also while the focus is inside a page), and on OK checks
// every page, then saves every page, then applies. A sheet remembers the
// tab shown at OK for the next sheet of its kind. The connection sheets
// are in conn_options.h; the calendar's pages live in the calendar window.
#include <wx/dialog.h>
#include <wx/panel.h>

#include <functional>
#include <string>
#include <vector>

#include "shell/timetable_support.h"
#include "base/messages.h"

class wxButton;
class wxBookCtrlEvent;
class wxNotebook;

namespace vemo {

class CConnDoc;

// What a sheet needs of the program beyond the state it edits.
struct SheetServices {
  // The pages' refusals, and a kernel's error when the sheet applies.
  IMessages* messages = nullptr;
  // The train types' colours and pictures, the timetables' pictures; none:
  // the lists go without.
  std::vector<TimetableSupport> const* supports = nullptr;
  // The information dialog of a loaded timetable.
  std::function<void(int timetable)> show_timetable_info;
};

class COptionsTab : public wxPanel {
 public:
  // A child of `parent` (the sheet's tabs); its tab shows the string
  // `caption_id`.
  COptionsTab(wxWindow* parent, int caption_id);

  // The caption from the string table; empty when the id is missing.
  std::string GetCaption() const;
  int tab_index() const { return tab_index_; }
  void set_tab_index(int index) { tab_index_ = index; }

  // True when the page's values may be taken.
  bool Validate() override { return true; }
  // The controls into the edited data, and back.
  virtual void SaveData() {}
  virtual void LoadData() {}

 private:
  int caption_id_;
  int tab_index_ = -1;
};

class COptions : public wxDialog {
 public:
  static constexpr int kDefaultsId = 1042;

  // `remembered_tab` (may be null) holds the tab to open with and gets the
  // tab shown at OK; `show_icon` gives the sheet the options command's
  // picture.
  COptions(wxWindow* parent, int* remembered_tab, CConnDoc* doc, bool show_icon,
           SheetServices services);
  ~COptions() override;

  // Puts the page on the next tab; the sheet owns it from then on.
  void AddPage(COptionsTab* page);
  // Shows the tab and focuses its page; a tab that does not exist changes
  // nothing.
  virtual void SelectTab(int index);
  // Sheets without defaults.
  void HideDefaultButton();
  void LoadAllPages();
  void SaveAllPages();
  // Stops at the first page that refuses its values.
  bool ValidateAllPages();

  wxNotebook* tabs() const { return tabs_; }
  std::vector<COptionsTab*> const& pages() const { return pages_; }
  int current_tab() const;
  CConnDoc* doc() const { return doc_; }
  SheetServices const& services() const { return services_; }
  // A page's verdict for Validate: true for no message; else the page
  // selected first when asked, the message shown, and false.
  bool Accept(COptionsTab* page, int message_id, bool select_page);

  // What OK, "Výchozí" and Cancel (also Esc and the close box) do.
  virtual void OnOK();
  virtual void OnDefaults();
  virtual void OnCancel();

 protected:
  // Sizes the sheet to its pages and shows the remembered tab; a sheet
  // calls it when it has added its pages.
  void FinishPages();
  // After every page has saved.
  virtual void OnApply() {}
  // Ends the sheet with the result, modal or not.
  void End(int result);

 private:
  void OnCharHook(wxKeyEvent& event);
  void OnPageChanged(wxBookCtrlEvent& event);
  void FocusPage(int index);
  // Number fields are checked here, not when they lose the focus: GTK may
  // tell that only after the click on OK.
  void CommitNumberFields();

  wxNotebook* tabs_ = nullptr;
  wxButton* defaults_ = nullptr;
  std::vector<COptionsTab*> pages_;
  int* remembered_tab_;
  CConnDoc* doc_;
  SheetServices services_;
};

}  // namespace vemo
