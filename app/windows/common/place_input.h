#pragma once
// The place inputs on the screen: the editable box of a place (its keys
// taken before the text sees them) and the choosers of the virtual list.
// What they decide is in doc (PlaceInput, QuickSelectModel).
//
// A search window wires its inputs once, when its view is first shown:
//
//   popup_ = new CPanel(view, doc, messages, global_index_cache);
//   from_ = new CComboObj(view, id, doc, CConnDoc::PlaceField::kFrom);
//   via_ = new CComboObj(view, id, doc, CConnDoc::PlaceField::kVia);
//   for (CComboObj* input : {from_, to_, via_}) input->Wire(popup_);
//
// and its layout puts the pop-up beside the inputs with
// popup_->Reposition(left, top, right). The Via input of a connection
// window also shows and edits the search state's via list.
// The input writes the place the user takes into the search state's field;
// the window reads it from there. After a search changed the histories,
// input().FillFromHistory(); after the window set a place itself,
// input().UpdateText() (or input().SetPlace(place, clear_via)). The pop-up
// takes the presets dialog's broadcast (EVT_PRESETS_CHANGED) itself. The
// choice commands open CSelObj or CSelObjVia (ui/place_dialogs.h) on the
// same field and then call input().UpdateText().
#include <wx/combobox.h>

#include <memory>

#include "doc/list_chooser_model.h"
#include "doc/place_input_model.h"

namespace vemo {

class CPanel;

// The chooser of the virtual list: one entry per list of the search state.
// A combo box that cannot be typed into rather than a choice: GTK tells a
// choice's focus to nobody, and the pop-up follows its chooser's focus.
class CComboVL : public wxComboBox {
 public:
  CComboVL(wxWindow* parent, wxWindowID id, ListChooserModel& model);
  ListChooserModel& model() { return model_; }

 private:
  void ShowModel();

  ListChooserModel& model_;
};

// The chooser inside the quick-selection pop-up: while it has the focus
// the pop-up stays up.
class CComboPan : public CComboVL {
 public:
  CComboPan(CPanel* panel, wxWindowID id, ListChooserModel& model);
};

// A place input: From, To or Via.
class CComboObj : public wxComboBox, public IPlaceInputView {
 public:
  // The input of one place of the search state.
  CComboObj(wxWindow* parent, wxWindowID id, CConnDoc& doc, CConnDoc::PlaceField field);
  ~CComboObj() override;

  // The pop-up that serves the input; then the history and the text.
  void Wire(CPanel* panel);
  PlaceInput& input() { return *input_; }

  // IPlaceInputView.
  std::string GetText() const override;
  void ShowText(std::string const& text) override;
  void SetHistoryItems(std::vector<std::string> const& items) override;
  bool IsDroppedDown() const override { return dropped_down_; }
  void CloseDropDown() override;
  bool HasEditFocus() const override;
  void FocusEdit() override { SetFocus(); }

 private:
  void OnKeyDown(wxKeyEvent& event);
  void OnChar(wxKeyEvent& event);
  void OnKeyUp(wxKeyEvent& event);

  std::unique_ptr<PlaceInput> input_;
  bool dropped_down_ = false;
  bool focused_ = false;
  // A text the input shows itself, not one typed.
  bool quiet_ = false;
  // The text and selection as the last key found them.
  wxString key_text_;
  long key_from_ = 0, key_to_ = 0;
};

}  // namespace vemo
