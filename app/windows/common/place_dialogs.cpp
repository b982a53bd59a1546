/*
 * Turns mouse, key and text events into calls on the selection model, which answers through the
 * IPlaceDialogView methods that fill, select and redraw the controls. CSelObj builds its controls
 * in Build and hands itself to the model in Start; CSelObjVia adds its own part between the two,
 * so the model meets a complete dialog. PlaceListCtrl holds no rows, just a small cache of names
 * that has to be forgotten whenever the model's rows change. The dialog owns the model, while the
 * list and the chooser refer to it, which fixes the order of destruction.
 */
#include "place_dialogs.h"

#include <wx/listbase.h>
#include <wx/sizer.h>
#include <wx/utils.h>

#include "object_stations_dialog.h"
#include "place_input.h"
#include "quick_select.h"
#include "shell/command_ids.h"
#include "shell/string_table.h"
#include "wx_text.h"

namespace vemo {
namespace {

constexpr int kListId = 1031, kCountId = 1104, kViaListId = 1034, kViaModeId = 1052,
              kChangeModeId = 1053, kAddId = 1121, kInsertId = 1120, kClearAllId = 1119,
              kCollapseId = 1118;

// Paging and Home/End keys have separate codes on the keypad, so these helpers accept both.
bool IsPageUp(int key) { return key == WXK_PAGEUP || key == WXK_NUMPAD_PAGEUP; }
bool IsPageDown(int key) { return key == WXK_PAGEDOWN || key == WXK_NUMPAD_PAGEDOWN; }
bool IsHome(int key) { return key == WXK_HOME || key == WXK_NUMPAD_HOME; }
bool IsEnd(int key) { return key == WXK_END || key == WXK_NUMPAD_END; }

}  // namespace

// The flag is a function static: it starts false, lives until the program ends, and the reference
// lets a caller read it, write it or pass its address on as a dialog's `list_part_flag`.
bool& ViaListPartShown() {
  static bool shown = false;
  return shown;
}

// ---- PlaceListCtrl ----

PlaceListCtrl::PlaceListCtrl(wxWindow* parent, wxWindowID id, PlaceSelection& model)
    : CListObj(
          parent, id, [&model] { return model.chooser().HasRegions(); },
          kVirtual | kNoHeader | kShowSelectionAlways),
      model_(model) {
  // A fresh slot holds row 0 and an empty text, which would pass for the cached name of row 0; -1
  // matches no row.
  ForgetNames();
  SetColumns("<!");
}

// Marks the slots as unused and leaves the old texts in place; OnGetItemText overwrites each when
// its row is next asked for.
void PlaceListCtrl::ForgetNames() {
  for (auto& name : names_) name.first = -1;
}

// Calls the key handler directly with a made-up event, so the focus and the caret stay in the
// mask. Of the modifiers just Ctrl is passed on.
void PlaceListCtrl::SendKey(int key, bool ctrl) {
  wxKeyEvent event(wxEVT_KEY_DOWN);
  event.m_keyCode = key;
  event.m_controlDown = ctrl;
  event.SetEventObject(rows_window());
  OnKeyDown(event);
}

std::string_view PlaceListCtrl::OnGetItemText(int row, int column) const {
  if (column != 0 || row < 0) return {};
  // The slot is the row modulo 256: row 300 uses slot 44, as does row 44. Rows on the screen
  // together don't collide while fewer than 257 are shown. The view returned points into the slot,
  // so it holds until another row takes it.
  auto& name = names_[static_cast<size_t>(row) % names_.size()];
  if (name.first != row) {
    name.first = row;
    name.second = model_.RowText(row);
  }
  return name.second;
}

wxFont const* PlaceListCtrl::GetRowFont(int row) {
  return model_.IsRowReachable(row) ? &GetBoldFont() : nullptr;
}

void PlaceListCtrl::DrawRow(wxDC& dc, int row, wxRect const& rect) {
  // The base draws the row first, since the marks are added on top, 6 pixels right of the name and
  // centred in the row's height.
  CListObj::DrawRow(dc, row, rect);
  unsigned categories = model_.RowCategories(row);
  if (!categories) return;
  int height = dc.GetCharHeight();
  int x = TextLeft(rect, row) + MeasureCellText(GetItemText(row, 0)) + 6;
  DrawCategoryMarks(dc, categories, x, rect.y + (rect.height - height) / 2, height);
}

// ---- CSelObj ----

CSelObj::CSelObj(wxWindow* parent, CConnDoc& doc, CGICache& cache, IMessages& messages,
                 Place* result, int* list_id, Place const* other, bool direction, int caption_id)
    : CSelObj(parent, caption_id,
              std::make_unique<PlaceSelection>(doc, cache, messages, result, list_id, other,
                                               direction)) {
  Start();
}

// Stops after Build, without Start, so that a derived constructor can add its controls before the
// model gets the view.
CSelObj::CSelObj(wxWindow* parent, int caption_id, std::unique_ptr<PlaceSelection> model)
    : wxDialog(parent, wxID_ANY, U8(LoadResString(caption_id)), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER),
      model_(std::move(model)),
      caption_id_(caption_id) {
  Build();
}

CSelObj::~CSelObj() {
  // The list and the chooser use the model: they go first.
  model_->chooser().shown_changed = nullptr;
  // Members are destroyed before the wxDialog base, which would otherwise delete the child windows
  // when the model is already gone. The callback is cleared above because it captures the chooser
  // control.
  DestroyChildren();
}

void CSelObj::Build() {
  body_ = new wxBoxSizer(wxHORIZONTAL);
  main_column_ = new wxBoxSizer(wxVERTICAL);
  auto* mask_row = new wxBoxSizer(wxHORIZONTAL);
  mask_row->Add(new wxStaticText(this, 1033, U8("&Maska:")), 0, wxALIGN_CENTER_VERTICAL | wxRIGHT,
                6);
  mask_ = new wxTextCtrl(this, wxID_ANY);
  mask_row->Add(mask_, 1, wxEXPAND);
  main_column_->Add(mask_row, 0, wxEXPAND | wxALL, 6);
  list_ = new PlaceListCtrl(this, kListId, *model_);
  list_->SetMinSize(wxSize(320, 300));
  main_column_->Add(list_, 1, wxEXPAND | wxLEFT | wxRIGHT, 6);
  auto* chooser_row = new wxBoxSizer(wxHORIZONTAL);
  chooser_label_ = new wxStaticText(this, 1032, U8("&Seznam:"));
  chooser_row->Add(chooser_label_, 0, wxALIGN_CENTER_VERTICAL | wxRIGHT, 6);
  chooser_ = new CComboVL(this, wxID_ANY, model_->chooser());
  chooser_row->Add(chooser_, 1, wxEXPAND);
  main_column_->Add(chooser_row, 0, wxEXPAND | wxALL, 6);
  // The count comes first and takes the spare width, which pushes the buttons right; CSelObjVia
  // inserts its own button at index 1, between the count and OK.
  buttons_ = new wxBoxSizer(wxHORIZONTAL);
  count_ = new wxStaticText(this, kCountId, wxString());
  buttons_->Add(count_, 1, wxALIGN_CENTER_VERTICAL);
  ok_ = new wxButton(this, wxID_OK, U8("OK"));
  buttons_->Add(ok_, 0, wxLEFT, 6);
  buttons_->Add(new wxButton(this, wxID_CANCEL, U8("Storno")), 0, wxLEFT, 6);
  main_column_->Add(buttons_, 0, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 6);
  body_->Add(main_column_, 1, wxEXPAND);
  ok_->SetDefault();

  // The chooser model has two callbacks: CComboVL takes shown_changed to update itself, this one
  // has the list filled for the newly chosen entry.
  model_->chooser().selection_changed = [this] { model_->OnListChange(); };
  mask_->Bind(wxEVT_TEXT, [this](wxCommandEvent&) {
    if (searching_) model_->OnMaskUpdate();
  });
  list_->Bind(wxEVT_LIST_ITEM_SELECTED,
              [this](wxListEvent& event) { model_->OnItemChanged(event.GetIndex()); });
  // A deselection is reported to the model as row -1.
  list_->Bind(wxEVT_LIST_ITEM_DESELECTED, [this](wxListEvent&) { model_->OnItemChanged(-1); });
  list_->Bind(wxEVT_LIST_ITEM_ACTIVATED, [this](wxListEvent&) { OnDoubleClick(); });
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnOk(); }, wxID_OK);
  Bind(wxEVT_CHAR_HOOK, &CSelObj::OnCharHook, this);
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { model_->OnToggleDistricts(); },
      cmd::ToWxId(cmd::kRegionDisplay));
  Bind(
      wxEVT_MENU, [this](wxCommandEvent&) { OnPlaceStations(); },
      cmd::ToWxId(cmd::kObjectStations));
}

void CSelObj::Start() {
  // The sizer is set before Init, so a view method that fits the dialog already has a layout to
  // work with. Hiding the chooser comes before Fit, and centring after it, because each depends on
  // the size or content settled before.
  SetSizer(body_);
  model_->Init(this);
  // With one list there is nothing to choose.
  if (model_->chooser().count() <= 1) {
    chooser_label_->Hide();
    chooser_->Hide();
  }
  Fit();
  CentreOnParent();
  FocusMask();
}

std::string CSelObj::count_text() const { return FromWx(count_->GetLabel()); }

void CSelObj::SetRowCount(int count) {
  // The same row numbers now stand for other places, so the cached names go before the list can
  // ask for any.
  list_->ForgetNames();
  list_->SetItemCount(count);
  list_->DeselectItem();
  list_->Refresh();
}

void CSelObj::SelectRow(int row, int offset, bool force) { list_->SelectItem(row, offset, force); }

std::string CSelObj::GetMask() const { return FromWx(mask_->GetValue()); }

void CSelObj::ShowMask(std::string const& text) {
  // ChangeValue sends no text event, so a mask shown by the model doesn't start a search. With all
  // of it selected, the next key typed replaces it.
  mask_->ChangeValue(U8(text));
  mask_->SelectAll();
}

void CSelObj::FocusMask() { mask_->SetFocus(); }

void CSelObj::EnableOk(bool enable) { ok_->Enable(enable); }

void CSelObj::RedrawRows() {
  list_->ForgetNames();
  list_->Refresh();
}

void CSelObj::SetCountText(std::string const& text) { count_->SetLabel(U8(text)); }

void CSelObj::Finish(int code) {
  SetReturnCode(code);
  // EndModal may be called just for a dialog shown modally; one shown with Show is hidden and
  // keeps the code for its owner to read.
  if (IsModal()) {
    EndModal(code);
  } else {
    Hide();
  }
}

void CSelObj::OnDoubleClick() { OnOk(); }

void CSelObj::OnOk() {
  // When the model returns false the dialog stays open.
  if (model_->OnOk()) Finish(wxID_OK);
}

void CSelObj::OnPlaceStations() {
  Place place = model_->working_place();
  if (!IsPlace(place)) return;
  CInfoObj dialog(this, model_->doc(), place);
  dialog.ShowModal();
}

// Gets keys before the focused control does. The shortcuts valid everywhere are tested first, then
// those that depend on whether the mask or the list has the focus; a return without Skip keeps the
// key from the control.
void CSelObj::OnCharHook(wxKeyEvent& event) {
  int key = event.GetKeyCode();
  bool ctrl = event.ControlDown(), shift = event.ShiftDown();
  ListChooserModel& chooser = model_->chooser();
  if (ctrl && !shift && key == 'O') {
    model_->OnToggleDistricts();
    return;
  }
  if (ctrl && !shift && key == 'I') {
    OnPlaceStations();
    return;
  }
  if ((ctrl || shift) && (IsPageUp(key) || IsPageDown(key))) {
    // The chooser's change fills the list again (OnListChange).
    if (IsPageUp(key)) {
      chooser.SelectPrevious();
    } else {
      chooser.SelectNext();
    }
    return;
  }
  wxWindow* focus = FindFocus();
  if (focus == mask_) {
    // Plain Home and End stay with the mask's own caret; with Ctrl they move in the list. Page
    // keys with Ctrl or Shift were taken above.
    bool moves = key == WXK_UP || key == WXK_DOWN || key == WXK_NUMPAD_UP ||
                 key == WXK_NUMPAD_DOWN || IsPageUp(key) || IsPageDown(key) ||
                 (ctrl && !shift && (IsHome(key) || IsEnd(key)));
    if (moves) {
      list_->SendKey(key, ctrl);
      return;
    }
    if (key == WXK_F3) {
      model_->FindNext();
      return;
    }
  } else if (list_->HasListFocus()) {
    // The selection is read before SetFocus, as taking the focus can change it. With characters 3
    // to 5 selected in a mask of 8, Left puts the caret at 2, Right at 6, Shift+Home selects 0 to
    // 5 and Shift+End 3 to 8.
    long from = 0, to = 0;
    mask_->GetSelection(&from, &to);
    long end = mask_->GetLastPosition();
    if (key == WXK_LEFT || key == WXK_RIGHT || (shift && (IsHome(key) || IsEnd(key)))) {
      mask_->SetFocus();
      if (key == WXK_LEFT) mask_->SetInsertionPoint(std::max(from - 1, 0L));
      if (key == WXK_RIGHT) mask_->SetInsertionPoint(std::min(to + 1, end));
      if (IsHome(key)) mask_->SetSelection(0, to);
      if (IsEnd(key)) mask_->SetSelection(from, end);
      return;
    }
    wxChar typed = event.GetUnicodeKey();
    if (typed >= 32 && typed != WXK_DELETE && !ctrl && !event.AltDown()) {
      // Typing in the list starts a new mask.
      mask_->ChangeValue(wxString());
      mask_->SetFocus();
      // WriteText sends the text event that ChangeValue above does not, so the search runs once,
      // for the new character and not for the emptied mask.
      mask_->WriteText(wxString(typed));
      return;
    }
  }
  event.Skip();
}

// ---- CSelObjVia ----

CSelObjVia::CSelObjVia(wxWindow* parent, CConnDoc& doc, CGICache& cache, IMessages& messages,
                       Place* result, int* list_id, int mode, bool* list_part_flag)
    : CSelObj(parent, 164,
              std::make_unique<ViaSelection>(doc, cache, messages, result, list_id, mode,
                                             list_part_flag)) {
  // The base has built the main column but not started, so this part can still join `body_` and
  // the button row.
  part_ = new wxBoxSizer(wxVERTICAL);
  part_->Add(new wxStaticText(this, 1122, U8("Vol&by:")), 0, wxTOP | wxLEFT | wxRIGHT, 6);
  via_list_ =
      new CListCtr2(this, kViaListId, CListCtr2::kNoHeader | CListCtr2::kShowSelectionAlways);
  via_list_->SetColumns("<!");
  via_list_->SetMinSize(wxSize(220, 200));
  part_->Add(via_list_, 1, wxEXPAND | wxALL, 6);
  via_mode_ = new wxRadioButton(this, kViaModeId, U8("zadání př&es"), wxDefaultPosition,
                                wxDefaultSize, wxRB_GROUP);
  change_mode_ = new wxRadioButton(this, kChangeModeId, U8("zadání přest&upů"));
  part_->Add(via_mode_, 0, wxLEFT | wxRIGHT, 6);
  part_->Add(change_mode_, 0, wxLEFT | wxRIGHT | wxBOTTOM, 6);
  auto* part_buttons = new wxBoxSizer(wxHORIZONTAL);
  part_buttons->Add(new wxButton(this, kAddId, U8("&Přidat")), 0, wxRIGHT, 6);
  part_buttons->Add(new wxButton(this, kInsertId, U8("&Vložit")), 0, wxRIGHT, 6);
  part_buttons->Add(new wxButton(this, kClearAllId, U8("V&ymazat vše")));
  part_->Add(part_buttons, 0, wxALL, 6);
  body_->Add(part_, 1, wxEXPAND);
  collapse_ =
      new wxButton(this, kCollapseId, U8(">>>"), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  buttons_->Insert(1, collapse_, 0, wxLEFT, 6);

  // The cast in via() holds because this constructor handed the base a ViaSelection.
  ViaSelection& model = via();
  Bind(
      wxEVT_BUTTON, [&model](wxCommandEvent&) { model.OnAdd(); }, kAddId);
  Bind(
      wxEVT_BUTTON, [&model](wxCommandEvent&) { model.OnInsert(); }, kInsertId);
  Bind(
      wxEVT_BUTTON, [&model](wxCommandEvent&) { model.OnClearAll(); }, kClearAllId);
  Bind(
      wxEVT_BUTTON, [&model](wxCommandEvent&) { model.OnCollapse(); }, kCollapseId);
  Bind(
      wxEVT_RADIOBUTTON, [&model](wxCommandEvent&) { model.SetMode(0); }, kViaModeId);
  Bind(
      wxEVT_RADIOBUTTON, [&model](wxCommandEvent&) { model.SetMode(1); }, kChangeModeId);
  // The via list's rows window has the keys, not the list: Delete is taken
  // on its way to it.
  Bind(wxEVT_CHAR_HOOK, [this, &model](wxKeyEvent& event) {
    // Bound after CSelObj's handler and therefore called before it; Skip passes the remaining keys
    // on to that one.
    int key = event.GetKeyCode();
    if ((key == WXK_DELETE || key == WXK_NUMPAD_DELETE) && via_list_->HasListFocus()) {
      model.OnDelete();
      return;
    }
    event.Skip();
  });
  // Runs here and not in the base constructor, where virtual calls would not yet reach this
  // class's overrides, and after the controls those overrides use exist. The radio button set
  // afterwards sends no event, so SetMode is not called for it.
  Start();
  (mode == 1 ? change_mode_ : via_mode_)->SetValue(true);
}

// Null when no window has the id or the window is not a button.
wxButton* CSelObjVia::button(int id) const { return dynamic_cast<wxButton*>(FindWindow(id)); }

void CSelObjVia::SetViaRows(std::vector<std::string> const& names) {
  via_list_->DeleteAllItems();
  for (size_t i = 0; i < names.size(); ++i) via_list_->InsertItem(static_cast<int>(i), names[i]);
}

void CSelObjVia::EnableViaButtons(bool add_insert, bool clear) {
  button(kAddId)->Enable(add_insert);
  button(kInsertId)->Enable(add_insert);
  button(kClearAllId)->Enable(clear);
}

void CSelObjVia::ShowListPart(bool show) {
  // Hidden items take no room in a sizer, so Fit below gives the narrower dialog. Clearing the
  // minimum size first keeps an earlier one from holding it wide.
  body_->Show(part_, show, true);
  collapse_->SetLabel(U8(show ? "<<<" : ">>>"));
  // The dialog ends at the right edge of what it shows.
  SetMinSize(wxDefaultSize);
  Fit();
}

void CSelObjVia::SetCaption(std::string const& text) { SetTitle(U8(text)); }

void CSelObjVia::OnDoubleClick() {
  ViaSelection& model = via();
  // While the list part is shown a double click collects places and leaves the dialog open;
  // otherwise it confirms as OK does.
  if (model.list_part_shown()) {
    model.OnAdd();
  } else {
    OnOk();
  }
}

// The OK button's handler bound in Build reaches this override, because OnOk is virtual.
void CSelObjVia::OnOk() {
  if (via().OnOk()) Finish(wxID_OK);
}

}  // namespace vemo
