/*
 * Keeps nine places for the bound input, either presets or one page of search hits, and derives
 * from them what the slots show. SetSearchText decides which of the two it is: it restarts the
 * kernel's search or, for empty text, refills the presets. The paging methods continue that one
 * search, so they depend on no other global search having been started in between. Changes are
 * made in places_ and reach the view through UpdateSlots.
 */
#include "quick_select_model.h"

#include "place_input_model.h"
#include "shell/string_table.h"
#include "shell/text_fields.h"
#include "base/presets.h"

namespace vemo {
namespace {

// Characters, not bytes: a typed "ň" is one.
int CharacterCount(std::string const& text) {
  int count = 0;
  // In UTF-8, bytes of the form 10xxxxxx continue a character. "ň" is C5 88: C5 counts, 88 does
  // not, giving 1.
  for (unsigned char byte : text)
    if ((byte & 0xC0) != 0x80) ++count;
  return count;
}

}  // namespace

QuickSlotColumns LayOutQuickSlots(int width, int margin) {
  QuickSlotColumns columns;
  // Four margins surround three columns. Width 320 and margin 5 give columns of 100 at 5, 110 and
  // 215; slots 0 to 2 share the first.
  columns.column_width = (width - 4 * margin) / 3;
  for (int i = 0; i < QuickSelectModel::kSlots; ++i)
    columns.x[i] = (i / 3) * columns.column_width + (i / 3 + 1) * margin;
  return columns;
}

QuickSelectModel::QuickSelectModel(CConnDoc& doc, IMessages& messages)
    : doc_(doc), messages_(messages) {
  places_.fill(kNoPlace);
  // The callback captures this, so a copied model's chooser would refresh the original.
  chooser_.selection_changed = [this] { Refresh(); };
}

void QuickSelectModel::UpdateListChooser() {
  chooser_.FillLists(doc_);
  search_text_.clear();
  pending_.clear();
  kept_.clear();
  page_start_ = 0;
  ShowPresets();
}

int QuickSelectModel::Language(int timetable) const {
  return kernel().QoGetLangIndex(timetable, doc_.context().language_letter);
}

std::string QuickSelectModel::ItemName(Place place) const {
  if (!IsPlace(place)) return {};
  std::string name =
      kernel().QoItemName(place.timetable, place.list, Language(place.timetable), place.item);
  if (name.empty()) kernel().QoError();
  return name;
}

void QuickSelectModel::BindInput(bool show, PlaceInput* input) {
  if (input) {
    // Only a different input moves the chooser to its list; coming back to the same one keeps the
    // list the user has chosen.
    bool other = input != bound_;
    bound_ = input;
    if (other && input->has_place()) SyncListChooser();
  }
  if (visibility_requested) visibility_requested(show);
  // A change of focus ends the word being typed, so the next key starts a new one.
  pending_.clear();
}

void QuickSelectModel::SyncListChooser() {
  if (!bound_ || !bound_->has_place()) return;
  Place place = bound_->place();
  int id = 0;
  if (!kernel().QoVirtListInfo(place.timetable, place.list, 0, &id, nullptr, nullptr)) {
    kernel().QoError();
    return;
  }
  // Refresh can lead back here through FindPlace and UpdateText; the round ends once the list is
  // already the chosen one.
  if (chooser_.GetSelectedVL() != id) chooser_.SelectVL(id);
}

bool QuickSelectModel::StartSearch(std::string const& text) {
  if (kernel().QoInitGlobalSearch(doc_.mask(), chooser_.GetSelectedVL(),
                                  doc_.context().language_letter, text))
    return true;
  // No enabled timetable has the list: nothing is found.
  kernel().QoError();
  return false;
}

void QuickSelectModel::SetSearchText(std::string text) {
  if (!bound_) return;
  // After a single hit was taken, the input shows its whole name selected
  // and the next key replaces it: that key continues the word typed.
  if (CharacterCount(text) == 1 && !pending_.empty() && bound_->has_place()) {
    // If "Pra" had a single hit and "h" follows, "Prah" is tried. With exactly one hit it becomes
    // the search; otherwise "h" is searched alone.
    std::string longer = pending_ + text;
    int hits = 0;
    if (StartSearch(longer))
      while (hits < 2 && kernel().QoGlobalSearch(nullptr)) ++hits;
    if (hits == 1) text = longer;
  }
  search_text_ = text;
  pending_.clear();
  kept_.clear();
  page_start_ = 0;
  if (!search_text_.empty()) {
    ClearSlots();
    int placed = 0;
    // The test above may have used up hits or left another text's search running, so the search is
    // started afresh.
    if (StartSearch(search_text_))
      while (placed < kSlots && kernel().QoGlobalSearch(&places_[placed])) ++placed;
    if (placed == 1) {
      UseSlot(0, false);
      // Set only after UseSlot, whose inner SetSearchText({}) clears pending_, empties the search
      // text and puts the presets back in the slots.
      pending_ = text;
    }
  } else {
    FillPresets();
  }
  UpdateSlots();
}

// The newest page lives only in places_, with page_start_ equal to the size of kept_. Of 13 hits,
// the first Page Down keeps 9 and shows 4 at start 9; Page Up then keeps those 4 as well and
// returns to 0.
void QuickSelectModel::NextPage() {
  if (search_text_.empty()) return;
  if (page_start_ + kSlots < static_cast<int>(kept_.size())) {
    page_start_ += kSlots;
    ClearSlots();
    for (int k = 0; k < kSlots && page_start_ + k < static_cast<int>(kept_.size()); ++k)
      places_[k] = kept_[page_start_ + k];
    UpdateSlots();
    return;
  }
  int fetched = 0;
  Place hit;
  while (fetched < kSlots && kernel().QoGlobalSearch(&hit)) {
    // The page on show is kept and cleared only once a further hit has come, so at the end of the
    // hits it stays in place.
    if (fetched == 0) {
      if (page_start_ >= static_cast<int>(kept_.size()))
        kept_.insert(kept_.end(), places_.begin(), places_.end());
      ClearSlots();
    }
    places_[fetched++] = hit;
  }
  if (fetched == 0) return;
  page_start_ = static_cast<int>(kept_.size());
  UpdateSlots();
}

void QuickSelectModel::PrevPage() {
  if (search_text_.empty() || page_start_ == 0) return;
  // The kernel's search has moved past the newest page, so its hits must be kept before the slots
  // are overwritten.
  if (page_start_ == static_cast<int>(kept_.size()))
    for (int k = 0; k < kSlots && IsPlace(places_[k]); ++k) kept_.push_back(places_[k]);
  page_start_ -= kSlots;
  for (int k = 0; k < kSlots; ++k) places_[k] = kept_[page_start_ + k];
  UpdateSlots();
}

void QuickSelectModel::UseSlot(int n, bool store) {
  if (!bound_ || n < 0 || n >= kSlots) return;
  if (store) {
    // Storing is refused during a search because the slots then show hits, not the presets that
    // would be replaced.
    if (bound_->has_place() && search_text_.empty() && presets()) {
      presets()->StoreItem(n, bound_->place(), 0);
      ShowPresets();
    } else {
      messages_.Beep();
    }
    return;
  }
  if (!IsPlace(places_[n])) return;
  bound_->SetPlace(places_[n], true);
  SetSearchText({});
}

void QuickSelectModel::Refresh() {
  // A search under way is repeated in the new list; without one, the bound input's place is looked
  // up as an item of that list.
  if (!search_text_.empty()) {
    SetSearchText(std::string(search_text_));
  } else {
    ShowPresets();
    if (bound_) bound_->FindPlace(chooser_.GetSelectedVL());
  }
  if (bound_) bound_->Focus();
}

void QuickSelectModel::ClearSlots() { places_.fill(kNoPlace); }

void QuickSelectModel::FillPresets() {
  for (int n = 0; n < kSlots; ++n)
    places_[n] = presets() ? presets()->GetBest(n, doc_.mask()) : kNoPlace;
}

void QuickSelectModel::ShowPresets() {
  FillPresets();
  UpdateSlots();
}

void QuickSelectModel::OnPresetsChanged() {
  // Also before any input was bound, so that the pop-up never shows stale
  // presets.
  if (search_text_.empty()) {
    ShowPresets();
  } else {
    SetSearchText(std::string(search_text_));
  }
}

void QuickSelectModel::ClearSlotPreset(int n) {
  if (!search_text_.empty() || !IsPlace(places_[n]) || !presets()) {
    messages_.Beep();
    return;
  }
  std::string name = ItemName(places_[n]);
  Place place = places_[n];
  // Once the shown item is gone, GetBest may bring up one of the same name, which would look as if
  // nothing had been cleared. An item of another name ends the loop and takes the slot.
  do {
    presets()->RemoveItem(n, place);
    place = presets()->GetBest(n, doc_.mask());
  } while (IsPlace(place) && ItemName(place) == name);
  ShowPresets();
}

QuickSelectModel::SlotMenu QuickSelectModel::MenuOf(int n) {
  // Counted from 1, so that 0 means no menu was opened yet and the two menu commands do nothing.
  menu_slot_ = n + 1;
  SlotMenu menu;
  std::string name = bound_ ? bound_->PlaceName() : std::string();
  if (!name.empty())
    menu.store_text = FormatText("&Dosadit %s do předvolby %d\tCtrl+%d",
                                 {EscapeMnemonics(name), int64_t{menu_slot_}, int64_t{menu_slot_}});
  if (IsPlace(places_[n]))
    menu.clear_text = FormatText("V&ymazat předvolbu %d", {int64_t{menu_slot_}});
  return menu;
}

void QuickSelectModel::OnStorePreset() {
  if (menu_slot_ >= 1 && menu_slot_ <= kSlots) UseSlot(menu_slot_ - 1, true);
}

void QuickSelectModel::OnClearPreset() {
  if (menu_slot_ >= 1 && menu_slot_ <= kSlots) ClearSlotPreset(menu_slot_ - 1);
}

unsigned QuickSelectModel::CategoriesOf(Place place) const {
  AppSettings const* settings = doc_.context().settings;
  if (!IsPlace(place) || !settings || !settings->symbol_font) return 0;
  IKernel& k = kernel();
  int key = k.QoVirtListItemKey(place.timetable, place.list, place.item);
  int id = 0;
  // A key of 0 is treated as a failure: the slot then gets no marks.
  if (key == 0 || !k.QoVirtListInfo(place.timetable, place.list, 0, &id, nullptr, nullptr)) {
    k.QoError();
    return 0;
  }
  if (!doc_.IsVirtListMixed(id)) return 0;
  int category = k.QoTrCategory(place.timetable, nullptr);
  unsigned categories = 1u << category;
  for (int t = 0; t < k.QoQoCount(); ++t) {
    int other = k.QoTrCategory(t, nullptr);
    // The place's own category already has its bit. Categories 1 and 3 together give 2 | 8 = 10.
    if (t == place.timetable || other == category) continue;
    int list = k.QoSearchVirtList(t, 0, id, {});
    if (list >= 0 && k.QoSearchKey(t, list, key) >= 0) {
      categories |= 1u << other;
    } else {
      k.QoError();
    }
  }
  return categories;
}

void QuickSelectModel::UpdateSlots() {
  for (int n = 0; n < kSlots; ++n) {
    QuickSlot& slot = slots_[n];
    slot.place = places_[n];
    std::string number = "&" + std::to_string(n + 1) + ".";
    slot.text = IsPlace(slot.place) ? number + " " + ItemName(slot.place) + " " : number;
    slot.categories = CategoriesOf(slot.place);
  }
  // Called after the loop, so that the listener finds all the slots renewed.
  if (slots_changed) slots_changed();
}

}  // namespace vemo
