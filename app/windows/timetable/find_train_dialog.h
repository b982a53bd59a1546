#pragma once
// "Hledat vlak": the number of a train to find, at most 30 characters. A
// list that opens it from a typed character asks for the caret after the
// text instead of the text selected.
#include <wx/dialog.h>

#include <functional>
#include <string>

class wxTextCtrl;

namespace vemo {

class CSearchTr : public wxDialog {
 public:
  static constexpr int kMaxLength = 30;

  CSearchTr(wxWindow* parent, bool air, std::string const& mask, bool caret_at_end);
  std::string mask() const;
  wxTextCtrl* edit() const { return edit_; }

 private:
  wxTextCtrl* edit_;
};

// The find commands of a window: the dialog with the window's mask, then
// the search from the first row; false when the dialog was cancelled or
// left empty. `found` tells whether the search found a row.
bool RunFindDialog(wxWindow* parent, bool air, std::string* mask, bool caret_at_end, bool* found,
                   std::function<bool(std::string const&)> const& find);

}  // namespace vemo
