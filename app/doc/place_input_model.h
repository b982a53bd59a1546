#pragma once
// A place input without its window: the editable box in which the user
// names From, To or Via. The input always stands for one place of the
// window's search state; its text is only a view of it. Typing does not
// edit the place: every change of the text goes to the window's
// quick-selection pop-up, whose slots (hits of the global search, or the
// presets while the text is empty) the keys and clicks take into the
// input. The drop-down list shows the field's history; the Via input of a
// connection window also stands for the search state's via list.
#include <string>
#include <vector>

#include "conn_doc.h"

namespace vemo {

class QuickSelectModel;

// What the model asks of the box on the screen.
class IPlaceInputView {
 public:
  virtual ~IPlaceInputView() = default;
  virtual std::string GetText() const = 0;
  // Shows the text without reporting it as typed; with the focus in the
  // box the whole text is selected, so that the next key replaces it.
  virtual void ShowText(std::string const& text) = 0;
  virtual void SetHistoryItems(std::vector<std::string> const& items) = 0;
  virtual bool IsDroppedDown() const = 0;
  virtual void CloseDropDown() = 0;
  virtual bool HasEditFocus() const = 0;
  virtual void FocusEdit() = 0;
};

// The keys an input acts on, as the view reads them.
enum class PlaceKey {
  kEnter,
  kEscape,
  kPageDown,
  kPageUp,
  kNextList,      // Shift or Ctrl with Page Down
  kPreviousList,  // Shift or Ctrl with Page Up
  kRegionDisplay  // Ctrl+O
};

class PlaceInput {
 public:
  // The input of one place of the search state, with that place's history;
  // the Via input also shows and edits the state's via list.
  PlaceInput(CConnDoc& doc, CConnDoc::PlaceField field);
  PlaceInput(PlaceInput const&) = delete;
  PlaceInput& operator=(PlaceInput const&) = delete;

  // The view and the pop-up, once, when the view is first shown; then the
  // drop-down list is filled and the text shown.
  void Wire(IPlaceInputView* view, QuickSelectModel* popup);

  Place place() const { return doc_.place(field_); }
  bool has_place() const { return IsPlace(doc_.place(field_)); }
  // The place's name in the program's language; empty without a place.
  std::string PlaceName() const;

  void SetPlace(Place place, bool clear_via);
  void UpdateText();
  void FillFromHistory();
  // The place as an item of the list with that id (in its own timetable,
  // else the first enabled one that has it; else no place).
  void FindPlace(int list_id);
  void AcceptInput();
  void CancelInput();
  void UsePanelSlot(int slot, bool store);
  // The focus into the box, unless it is there.
  void Focus();

  // From the view.
  void OnSetFocus();
  void OnKillFocus();
  void OnEditUpdate();
  // History entry k of the drop-down list was chosen.
  void OnSelchange(int k);
  // True when the key was the input's.
  bool OnKey(PlaceKey key);
  // A digit 1..9 typed (take that slot) or with Ctrl (store it as that
  // preset); the digit never reaches the text.
  void OnDigit(int digit, bool store);

 private:
  IKernel& kernel() const { return doc_.kernel(); }
  int Language(int timetable) const;

  CConnDoc& doc_;
  CConnDoc::PlaceField field_;
  CHistory const* history_;
  bool via_owner_;
  IPlaceInputView* view_ = nullptr;
  QuickSelectModel* popup_ = nullptr;
};

}  // namespace vemo
