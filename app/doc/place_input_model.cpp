/*
 * Turns the focus, key and list events of one edit box into changes of one place in the search
 * state, and that place back into the text shown. Typed text goes to the pop-up through
 * SetSearchText; a pick comes back from the pop-up's UseSlot into SetPlace, which writes the state
 * and redraws. The place is not cached here but read from the document each time, so UpdateText
 * has to follow a change of it. View and pop-up are null until Wire runs, hence the null tests
 * before their use.
 */
#include "place_input_model.h"

#include "quick_select_model.h"
#include "shell/string_table.h"

namespace vemo {
namespace {

// Region display modes Ctrl+O switches between: the district shown with
// place names, and the default.
constexpr int kDistrictShown = 3, kDefaultRegions = 0;

}  // namespace

PlaceInput::PlaceInput(CConnDoc& doc, CConnDoc::PlaceField field)
    : doc_(doc),
      field_(field),
      history_(&doc.history(field)),
      via_owner_(field == CConnDoc::PlaceField::kVia) {}

void PlaceInput::Wire(IPlaceInputView* view, QuickSelectModel* popup) {
  view_ = view;
  popup_ = popup;
  FillFromHistory();
}

int PlaceInput::Language(int timetable) const {
  return kernel().QoGetLangIndex(timetable, doc_.context().language_letter);
}

std::string PlaceInput::PlaceName() const {
  if (!has_place()) return {};
  Place const& place = doc_.place(field_);
  std::string name =
      kernel().QoItemName(place.timetable, place.list, Language(place.timetable), place.item);
  // An empty name for an existing place counts as a kernel failure: it is reported, and the empty
  // string still goes to the caller.
  if (name.empty()) kernel().QoError();
  return name;
}

// With clear_via false, a via list already in the state stays beside the new place. The text comes
// last because it is formed from the state.
void PlaceInput::SetPlace(Place place, bool clear_via) {
  doc_.SetPlace(field_, place);
  if (via_owner_ && clear_via) doc_.ClearViaList();
  UpdateText();
}

void PlaceInput::UpdateText() {
  if (!view_) return;
  if (!has_place()) {
    view_->ShowText({});
    return;
  }
  view_->ShowText(via_owner_ ? doc_.FormatViaText() : PlaceName());
  // SyncListChooser works on the input bound to the pop-up, which need not be this one.
  if (popup_) popup_->SyncListChooser();
}

void PlaceInput::FillFromHistory() {
  if (view_ && history_) {
    std::vector<std::string> items;
    for (int i = 0; i < history_->record_count(); ++i) {
      // A continuation belongs to the entry before it and gets no row of its own. OnSelchange
      // counts rows with this same test, so the two must change together.
      if (history_->records()[i].continuation || !history_->IsEntryResolved(i)) continue;
      items.push_back(history_->GetEntryText(i, via_owner_ ? &doc_ : nullptr));
    }
    view_->SetHistoryItems(items);
  }
  UpdateText();
}

void PlaceInput::FindPlace(int list_id) {
  if (via_owner_) doc_.ClearViaList();
  if (!has_place()) return;
  IKernel& k = kernel();
  Place place = doc_.place(field_);
  int target = k.QoSearchVirtList(place.timetable, Language(place.timetable), list_id, {});
  // The place's own timetable wins if it has the list at all; the others are tried only when it
  // does not.
  if (target >= 0) {
    place.item = k.QoMapVirtListItem(place.timetable, place.list, place.item, target);
    place.list = static_cast<unsigned char>(target);
  } else {
    k.QoError();
    Place found = kNoPlace;
    // Stops at the first timetable that yields a place. With the place in timetable 1 of three
    // enabled ones, 0 is tried and then 2.
    for (int t = 0; t < k.QoQoCount() && !IsPlace(found); ++t) {
      if (t == place.timetable || !doc_.IsEnabled(t)) continue;
      int list = k.QoSearchVirtList(t, 0, list_id, {});
      if (list < 0) continue;
      // The list is passed by address and may come back changed, so it is tested again with the
      // item.
      int item = k.QoMapVirtListItem2(place.timetable, place.list, place.item, t, &list);
      if (item >= 0 && list >= 0)
        found = Place{static_cast<unsigned char>(t), static_cast<unsigned char>(list), item};
    }
    // Without a hit only the item is overwritten, by that of kNoPlace; timetable and list stay as
    // they were.
    place.item = found.item;
    if (IsPlace(found)) place = found;
  }
  doc_.SetPlace(field_, place);
  if (!IsPlace(place)) k.QoError();
  UpdateText();
}

void PlaceInput::AcceptInput() {
  // With the list dropped down, Enter only closes it; taking a slot needs another Enter.
  if (view_ && view_->IsDroppedDown()) {
    view_->CloseDropDown();
    return;
  }
  if (!popup_) return;
  // A typed name that names no place is not dropped without a word.
  if (!popup_->search_text().empty() && !IsPlace(popup_->slot(0).place)) {
    popup_->messages().Beep();
    popup_->messages().Status(FormatText("Místo „%s“ nebylo nalezeno.", {popup_->search_text()}));
    return;
  }
  // With no search text slot 0 holds the first preset, and UseSlot changes nothing if that is
  // empty.
  popup_->UseSlot(0, false);
}

void PlaceInput::CancelInput() {
  if (has_place()) {
    UpdateText();
    // ShowText does not report its text as typed, so the search has to be ended here explicitly.
    if (popup_) popup_->SetSearchText({});
  }
  if (view_) view_->CloseDropDown();
}

void PlaceInput::UsePanelSlot(int slot, bool store) {
  if (view_) view_->CloseDropDown();
  if (popup_) popup_->UseSlot(slot, store);
}

void PlaceInput::Focus() {
  if (view_ && !view_->HasEditFocus()) view_->FocusEdit();
}

void PlaceInput::OnSetFocus() {
  if (!popup_) return;
  // Bound first: the first input that takes the focus shows the presets
  // as they are now.
  popup_->BindInput(true, this);
  popup_->SetSearchText({});
}

void PlaceInput::OnKillFocus() {
  // Read before AcceptInput, which can rewrite the box: the test for emptiness below is about what
  // the user left there.
  std::string text = view_ ? view_->GetText() : std::string();
  if (!text.empty() && popup_ && !popup_->search_text().empty()) AcceptInput();
  if (text.empty()) {
    // Leaving the box empty is what removes the place. Other text gives way to the state's own
    // text in UpdateText.
    doc_.EmptyPlace(field_);
  }
  UpdateText();
  // Null leaves this input bound and only asks for the pop-up to hide, so the list chooser can
  // still act on it.
  if (popup_) popup_->BindInput(false, nullptr);
}

void PlaceInput::OnEditUpdate() {
  // Only the input the pop-up serves searches: a text another input shows
  // (a history entry chosen from its drop-down without the focus) is no
  // search, and a hit would land in the served input.
  if (popup_ && view_ && popup_->bound() == this) popup_->SetSearchText(view_->GetText());
}

// Row k is counted over the records FillFromHistory lists. With resolved records A, B, a
// continuation of B, and C, row 2 is C at index 3.
void PlaceInput::OnSelchange(int k) {
  if (!history_ || k < 0) return;
  auto const& records = history_->records();
  int index = -1;
  for (int i = 0, seen = 0; i < history_->record_count(); ++i) {
    if (records[i].continuation || !history_->IsEntryResolved(i)) continue;
    if (seen++ == k) {
      index = i;
      break;
    }
  }
  if (index < 0) return;
  bool group = index + 1 < history_->record_count() && records[index + 1].continuation;
  if (via_owner_ && group) {
    // Goes to the document directly, not through the SetPlace above, so that the text is drawn
    // once, after the via list is in. In other inputs a group gives just its first place.
    doc_.SetPlace(field_, records[index].place);
    std::vector<Place> places{records[index].place};
    for (int i = index + 1; i < history_->record_count() && records[i].continuation; ++i)
      places.push_back(records[i].place);
    doc_.SetViaList(places);
    UpdateText();
  } else {
    SetPlace(records[index].place, true);
  }
  // The entry is taken as it is: no search typed before it goes on.
  if (popup_ && popup_->bound() == this) popup_->SetSearchText({});
}

bool PlaceInput::OnKey(PlaceKey key) {
  switch (key) {
    case PlaceKey::kEnter:
      AcceptInput();
      return true;
    case PlaceKey::kEscape:
      CancelInput();
      return true;
    case PlaceKey::kPageDown:
      if (popup_) popup_->NextPage();
      return true;
    case PlaceKey::kPageUp:
      if (popup_) popup_->PrevPage();
      return true;
    case PlaceKey::kNextList:
      if (popup_) popup_->chooser().SelectNext();
      return true;
    case PlaceKey::kPreviousList:
      if (popup_) popup_->chooser().SelectPrevious();
      return true;
    case PlaceKey::kRegionDisplay:
      kernel().QoSetRegMode(kernel().QoGetRegMode() == kDistrictShown ? kDefaultRegions
                                                                      : kDistrictShown);
      // The mode affects how places are named, so a search under way is repeated with the box's
      // text; otherwise the place's text is shown anew.
      if (popup_ && !popup_->search_text().empty()) {
        OnEditUpdate();
      } else {
        CancelInput();
      }
      return true;
  }
  return false;
}

void PlaceInput::OnDigit(int digit, bool store) {
  // Slots count from 0, so digit 3 takes slot 2; digit 0 is ignored.
  if (digit < 1 || digit > QuickSelectModel::kSlots) return;
  UsePanelSlot(digit - 1, store);
}

}  // namespace vemo
