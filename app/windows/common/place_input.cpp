#include "place_input.h"

#include <wx/arrstr.h>

#include "gtk_native.h"
#include "quick_select.h"
#include "wx_text.h"

namespace vemo {
namespace {

// The digit 1..9 of a key on the main row or the keypad; 0 for another.
int DigitOf(int key) {
  if (key >= '1' && key <= '9') return key - '0';
  if (key >= WXK_NUMPAD1 && key <= WXK_NUMPAD9) return key - WXK_NUMPAD0;
  return 0;
}

bool IsPageDown(int key) { return key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEDOWN; }
bool IsPageUp(int key) { return key == WXK_PAGEUP || key == WXK_NUMPAD_PAGEUP; }

}  // namespace

// ---- CComboVL ----

CComboVL::CComboVL(wxWindow* parent, wxWindowID id, ListChooserModel& model)
    : wxComboBox(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                 wxCB_READONLY),
      model_(model) {
  model_.shown_changed = [this] { ShowModel(); };
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent&) { model_.Choose(GetSelection()); });
  ShowModel();
}

void CComboVL::ShowModel() {
  auto const& lists = model_.lists();
  bool same = static_cast<int>(GetCount()) == model_.count();
  for (int i = 0; same && i < model_.count(); ++i) same = FromWx(GetString(i)) == lists[i].name;
  if (!same) {
    wxArrayString names;
    for (GlobalList const& list : lists) names.Add(U8(list.name));
    Set(names);
  }
  if (GetSelection() != model_.selection()) SetSelection(model_.selection());
}

CComboPan::CComboPan(CPanel* panel, wxWindowID id, ListChooserModel& model)
    : CComboVL(panel, id, model) {
  // While the chooser has the focus the pop-up stays up, serving the input
  // it served.
  Bind(wxEVT_SET_FOCUS, [panel](wxFocusEvent& event) {
    event.Skip();
    panel->model().BindInput(true, nullptr);
  });
  Bind(wxEVT_KILL_FOCUS, [panel](wxFocusEvent& event) {
    event.Skip();
    panel->model().BindInput(false, nullptr);
  });
}

// ---- CComboObj ----

CComboObj::CComboObj(wxWindow* parent, wxWindowID id, CConnDoc& doc, CConnDoc::PlaceField field)
    : wxComboBox(parent, id, wxString(), wxDefaultPosition, wxDefaultSize, 0, nullptr,
                 wxTE_PROCESS_ENTER),
      input_(std::make_unique<PlaceInput>(doc, field)) {
  KeepArrowOutOfTabs(this);
  Bind(wxEVT_KEY_DOWN, &CComboObj::OnKeyDown, this);
  Bind(wxEVT_CHAR, &CComboObj::OnChar, this);
  Bind(wxEVT_KEY_UP, &CComboObj::OnKeyUp, this);
  Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    // Only what the user typed is searched, never a text the input shows.
    if (!quiet_) input_->OnEditUpdate();
  });
  Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) { input_->OnKey(PlaceKey::kEnter); });
  Bind(wxEVT_COMBOBOX, [this](wxCommandEvent& event) {
    // The chosen entry's text is not a search.
    quiet_ = true;
    input_->OnSelchange(event.GetSelection());
    quiet_ = false;
  });
  Bind(wxEVT_COMBOBOX_DROPDOWN, [this](wxCommandEvent&) { dropped_down_ = true; });
  Bind(wxEVT_COMBOBOX_CLOSEUP, [this](wxCommandEvent&) { dropped_down_ = false; });
  Bind(wxEVT_SET_FOCUS, [this](wxFocusEvent& event) {
    event.Skip();
    if (focused_) return;
    focused_ = true;
    input_->OnSetFocus();
  });
  Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    event.Skip();
    // GTK takes the focus from the text while the drop-down list is open:
    // the input is not left.
    if (!focused_ || dropped_down_) return;
    focused_ = false;
    input_->OnKillFocus();
  });
}

CComboObj::~CComboObj() = default;

void CComboObj::Wire(CPanel* panel) { input_->Wire(this, panel ? &panel->model() : nullptr); }

std::string CComboObj::GetText() const { return FromWx(GetValue()); }

void CComboObj::ShowText(std::string const& text) {
  quiet_ = true;
  ChangeValue(U8(text));
  // The next key typed replaces the whole name.
  if (HasEditFocus()) SelectAll();
  quiet_ = false;
}

void CComboObj::SetHistoryItems(std::vector<std::string> const& items) {
  quiet_ = true;
  wxString text = GetValue();
  wxArrayString entries;
  for (std::string const& item : items) entries.Add(U8(item));
  Set(entries);
  ChangeValue(text);
  quiet_ = false;
}

void CComboObj::CloseDropDown() {
  if (dropped_down_) Dismiss();
}

bool CComboObj::HasEditFocus() const { return focused_; }

void CComboObj::OnKeyDown(wxKeyEvent& event) {
  int key = event.GetKeyCode();
  bool ctrl = event.ControlDown(), shift = event.ShiftDown();
  key_text_ = GetValue();
  GetSelection(&key_from_, &key_to_);
  // A digit typed takes its slot and never reaches the text: taken here,
  // before GTK would replace the selected name with it.
  if (!ctrl && !shift && !event.AltDown()) {
    if (int digit = DigitOf(key)) {
      input_->OnDigit(digit, false);
      return;
    }
  }
  if (key == WXK_ESCAPE) {
    input_->OnKey(PlaceKey::kEscape);
    return;
  }
  if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER) {
    input_->OnKey(PlaceKey::kEnter);
    return;
  }
  if (ctrl && !event.AltDown()) {
    if (int digit = DigitOf(key)) {
      input_->OnDigit(digit, true);
      return;
    }
    if (key == 'O' && !shift) {
      input_->OnKey(PlaceKey::kRegionDisplay);
      return;
    }
  }
  if (IsPageDown(key)) {
    input_->OnKey(shift || ctrl ? PlaceKey::kNextList : PlaceKey::kPageDown);
    return;
  }
  if (IsPageUp(key)) {
    input_->OnKey(shift || ctrl ? PlaceKey::kPreviousList : PlaceKey::kPageUp);
    return;
  }
  event.Skip();
}

void CComboObj::OnChar(wxKeyEvent& event) {
  // GTK reports a text the input shows while it handles a key as if it
  // were typed, character by character: it is no key.
  if (quiet_) {
    event.Skip();
    return;
  }
  int digit = DigitOf(event.GetKeyCode());
  if (digit && !event.ControlDown() && !event.AltDown()) {
    // A digit that only its character tells (another keyboard layout):
    // GTK has deleted the selected text before it says so. The text the
    // key found comes back, and the slot is taken once GTK is done.
    quiet_ = true;
    CallAfter([this, digit] {
      if (GetValue() != key_text_) {
        ChangeValue(key_text_);
        SetSelection(key_from_, key_to_);
      }
      quiet_ = false;
      input_->OnDigit(digit, false);
    });
    return;
  }
  event.Skip();
}

void CComboObj::OnKeyUp(wxKeyEvent& event) {
  if (IsPageDown(event.GetKeyCode()) || IsPageUp(event.GetKeyCode())) return;
  event.Skip();
}

}  // namespace vemo
