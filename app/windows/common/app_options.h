#pragma once
// The program-wide option dialogs the application opens from its menu:
// how the running days of trains are worded (COptions7), the display
// colours and the colours of the train types' colour slots (COptions8),
// and how marked parts of remarks are formatted (CMarks). Each has OK,
// "Výchozí" (the defaults) and "Storno", which changes nothing. What they
// decide is in base/app_options_model.h.
#include <wx/dialog.h>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "base/app_options_model.h"
#include "report_list.h"

class wxImageList;
class wxRadioButton;
class wxSpinButton;

namespace vemo {

class CColorSt;
class CEditNum;
class IMessages;

class COptions7 : public wxDialog {
 public:
  // The defaults are the application's; `beep` sounds a refused number.
  COptions7(wxWindow* parent, IKernel& kernel, AppSettings& settings,
            std::function<void()> beep = {});
  // OK changed the kernel's options.
  bool changed() const { return changed_; }
  CEditNum* days() const { return days_; }

  void OnDefault();
  void OnOK();

 private:
  void ShowPage(DateRemarkPage const& page);
  void EnableDays();

  IKernel& kernel_;
  AppSettings& settings_;
  wxRadioButton *from_[2], *to_[2];
  CEditNum* days_;
  wxSpinButton* spin_;
  int stored_days_ = 0;
  bool changed_ = false;
};

// The colour list: each row in its colour.
class CColourList : public CListCtr2 {
 public:
  CColourList(wxWindow* parent, wxWindowID id, std::vector<ColourItem> const& items)
      : CListCtr2(parent, id, kNoHeader | kShowSelectionAlways), items_(items) {}

 protected:
  wxColour GetRowTextColour(int row) override;

 private:
  std::vector<ColourItem> const& items_;
};

class COptions8 : public wxDialog {
 public:
  COptions8(wxWindow* parent, IKernel& kernel, AppSettings& settings,
            std::vector<TimetableSupport>& supports, Profile* profile, char language_letter);
  ~COptions8() override;

  std::vector<ColourItem>& items() { return items_; }
  CColourList* list() const { return list_; }
  CColorSt* swatch() const { return swatch_; }

  // "Nastavit ..." or a double-click: the colour dialog for the selected
  // row.
  void OnSetColor();
  // Asks for a colour (0x00BBGGRR); none when the user cancels. The
  // standard colour dialog; a test answers in its place, since GTK's
  // dialog takes its answer from its own widget.
  std::function<std::optional<uint32_t>(uint32_t initial)> choose_colour;
  void OnDefaults();
  void OnOK();

 private:
  void ShowSwatch();
  std::optional<uint32_t> ChooseWithDialog(uint32_t initial);

  AppSettings& settings_;
  std::vector<TimetableSupport>& supports_;
  Profile* profile_;
  std::vector<ColourItem> items_;
  CColourList* list_;
  CColorSt* swatch_;
  std::unique_ptr<wxImageList> images_;
};

class CMarks : public wxDialog {
 public:
  CMarks(wxWindow* parent, AppSettings& settings);
  bool changed() const { return changed_; }
  wxRadioButton* mode(int value) const { return modes_[value]; }

  void OnDefault();
  void OnOK();

 private:
  AppSettings& settings_;
  wxRadioButton* modes_[3];
  bool changed_ = false;
};

}  // namespace vemo
