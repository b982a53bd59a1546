/*
 * Runs the place dialogs: it fills the rows, follows the mask and the list chooser, and hands back
 * the picked place. Everything works on working_, a copy of the caller's place, which FillList,
 * the searches and the row events update and OnOk finally writes back. FillList decides between a
 * merged index and one timetable's list, and the row lookups depend on that choice until it runs
 * again. Init must come first, since it attaches the view and fills the chooser. ViaSelection adds
 * a list of places beside the main list, with a parallel list of their names.
 */
#include "place_dialog_model.h"

#include <algorithm>

#include "shell/string_table.h"

namespace vemo {
namespace {

constexpr int kDistrictShown = 3, kDefaultRegions = 0;
constexpr int kViaCaption = 164, kChangesCaption = 179;

}  // namespace

PlaceSelection::PlaceSelection(CConnDoc& doc, CGICache& cache, IMessages& messages, Place* result,
                               int* list_id, Place const* other, bool direction)
    : doc_(doc),
      cache_(cache),
      messages_(messages),
      result_(result),
      list_id_(list_id),
      other_(other && IsPlace(*other) ? other : nullptr),
      direction_(direction),
      working_(*result) {
  int single = doc.GetSingleTimetable();
  if (single >= 0) working_.timetable = static_cast<unsigned char>(single);
}

int PlaceSelection::Language(int timetable) const {
  return kernel().QoGetLangIndex(timetable, doc_.context().language_letter);
}

void PlaceSelection::Init(IPlaceDialogView* view) {
  view_ = view;
  chooser_.FillLists(doc_);
  // The caller's list id takes precedence over the state's current list, which FillLists has just
  // chosen; an id that is not among the lists leaves that choice standing.
  chooser_.SelectVL(*list_id_);
  int single = doc_.GetSingleTimetable();
  if (single >= 0) {
    int list = chooser_.IsListInTimetable(single);
    if (list >= 0) {
      working_.list = static_cast<unsigned char>(list);
    } else {
      // The single timetable lacks the chosen list, so the place has no meaning there and
      // SelectPlace will find no row for it.
      working_.item = -1;
    }
  }
  FillList();
  SelectPlace(1);
}

// Rebuilds the rows for the chosen list. The three spans and the marks are emptied first, so that
// no row lookup can read data of the previous list.
void PlaceSelection::FillList() {
  single_ = doc_.GetSingleTimetable();
  categories_ = {};
  entries_ = {};
  reach_ = {};
  show_marks_ = false;
  int only = -1;
  // A window bound to one timetable never asks for the merged index. Otherwise a false answer
  // leaves in `only` the one timetable that holds the list, or -1.
  global_ = single_ < 0 && chooser_.GetOnlyTimetable(&only);
  int count = 0;
  if (global_) {
    count = cache_.Lookup(kernel(), doc_.mask(), chooser_.GetSelectedVL(),
                          doc_.context().language_letter, &entries_, &categories_);
    if (count <= 0) {
      kernel().QoError();
      count = 0;
    }
    AppSettings const* settings = doc_.context().settings;
    show_marks_ =
        chooser_.IsListMixed() && !categories_.empty() && settings && settings->symbol_font;
  } else {
    int t = single_ >= 0 ? single_ : only;
    int list = chooser_.IsListInTimetable(t);
    // When no timetable holds the list, t is -1 here, the lookup gives -1 too, and the dialog
    // shows an empty list.
    single_ = list >= 0 ? t : -1;
    if (single_ >= 0 && !kernel().QoVirtListInfo(t, list, 0, nullptr, &count, nullptr)) {
      kernel().QoError();
      count = 0;
    }
    if (single_ >= 0) {
      // PlaceOf builds a single-timetable row from working_.list, so the list index must be stored
      // here before a row is asked for.
      working_.timetable = static_cast<unsigned char>(t);
      working_.list = static_cast<unsigned char>(list);
      if (other_) reach_ = doc_.LoadItemStations(*other_, direction_, list);
    }
  }
  row_count_ = count;
  if (view_) {
    view_->SetRowCount(count);
    // The new rows start with none selected, so OK stays off until SelectPlace or OnItemChanged
    // finds a row.
    view_->EnableOk(false);
    view_->FocusMask();
  }
  UpdateCountText();
}

Place PlaceSelection::PlaceOf(int row) const {
  if (row < 0 || row >= row_count_) return kNoPlace;
  if (global_) return entries_[row];
  return Place{static_cast<unsigned char>(single_), working_.list, row};
}

std::string PlaceSelection::RowText(int row) const {
  Place place = PlaceOf(row);
  if (!IsPlace(place)) return {};
  std::string name =
      kernel().QoItemName(place.timetable, place.list, Language(place.timetable), place.item);
  if (name.empty()) kernel().QoError();
  return name;
}

bool PlaceSelection::IsRowReachable(int row) const {
  // Outside a single-timetable list with an opposite place, reach_ is empty and every row counts
  // as not reachable.
  return row >= 0 && row < static_cast<int>(reach_.size()) && reach_[row] != 0;
}

unsigned PlaceSelection::RowCategories(int row) const {
  if (!show_marks_ || row < 0 || row >= static_cast<int>(categories_.size())) return 0;
  return categories_[row];
}

// Turns working_ into a row of the list shown. A merged list has to be searched for the entry,
// while in a single timetable the item number is the row itself; a place without a row leaves
// nothing selected and OK off.
void PlaceSelection::SelectPlace(int offset, bool force) {
  int row = -1;
  if (IsPlace(working_)) {
    if (global_) {
      auto it = std::find_if(entries_.begin(), entries_.end(),
                             [&](Place const& entry) { return SamePlace(entry, working_); });
      if (it != entries_.end()) row = static_cast<int>(it - entries_.begin());
    } else if (single_ >= 0 && working_.item < row_count_) {
      row = working_.item;
    }
  }
  if (!view_) return;
  view_->EnableOk(row >= 0);
  if (row >= 0) {
    view_->SelectRow(row, offset, force);
  } else {
    view_->DeselectRow();
  }
  UpdateCountText();
}

void PlaceSelection::TakeSelection() {
  int row = view_ ? view_->GetSelectedRow() : -1;
  if (row >= 0) {
    working_ = PlaceOf(row);
  } else {
    working_.item = -1;
  }
}

void PlaceSelection::OnItemChanged(int row) {
  if (row >= 0) {
    working_ = PlaceOf(row);
    // While a search hit is being selected sync_ is false, so the mask keeps what the user typed
    // instead of being replaced by the full name.
    if (sync_ && view_) {
      view_->ShowMask(RowText(row));
      // F3 goes on from this row with the mask it shows now.
      search_stale_ = true;
    }
    if (view_) view_->EnableOk(true);
  }
  UpdateCountText();
}

bool PlaceSelection::StartSearch(std::string const& mask) {
  search_stale_ = false;
  if (kernel().QoInitGlobalSearch(doc_.mask(), chooser_.GetSelectedVL(),
                                  doc_.context().language_letter, mask))
    return true;
  kernel().QoError();
  return false;
}

void PlaceSelection::OnMaskUpdate() {
  std::string mask = view_ ? view_->GetMask() : std::string();
  Place hit;
  // The search is started even for an empty mask, but only a mask with text asks for a hit. That
  // first hit is taken here, so FindNext continues with the second one.
  if (StartSearch(mask) && !mask.empty() && kernel().QoGlobalSearch(&hit)) {
    working_ = hit;
    sync_ = false;
    SelectPlace(1);
    sync_ = true;
    return;
  }
  if (view_) {
    view_->DeselectRow();
    view_->EnableOk(false);
  }
  UpdateCountText();
}

bool PlaceSelection::FindNext() {
  std::string mask = view_ ? view_->GetMask() : std::string();
  if (mask.empty()) return false;
  Place hit;
  if (search_stale_) {
    // The search that ran was of another list (or a merged index ended
    // it): it starts again in the list shown and goes on after the place
    // selected now, so that no hit of another list is taken for a row.
    if (!StartSearch(mask)) return false;
    Place current = working_;
    bool passed = false;
    // Runs the new search forward to the current place: with hits A, B, C and B selected, the loop
    // stops at B and the call below returns C.
    while (IsPlace(current) && kernel().QoGlobalSearch(&hit))
      if (SamePlace(hit, current)) {
        passed = true;
        break;
      }
    // The current place is not among the hits and the loop has used the search up, so it starts
    // afresh and F3 gives the first match.
    if (!passed && !StartSearch(mask)) return false;
  }
  if (!kernel().QoGlobalSearch(&hit)) return false;
  working_ = hit;
  sync_ = false;
  SelectPlace(1);
  sync_ = true;
  return true;
}

// Finds the same place in the newly chosen list, taking the first enabled timetable that holds the
// list and can map the item. If none can, the item becomes -1 and nothing is selected.
void PlaceSelection::MapPlaceToList(Place kept) {
  if (!IsPlace(kept)) return;
  IKernel& k = kernel();
  for (int t = 0; t < k.QoQoCount(); ++t) {
    if (!doc_.IsEnabled(t)) continue;
    int list = chooser_.IsListInTimetable(t);
    if (list < 0) continue;
    // The list index is passed by address and checked again afterwards, because the mapping may
    // change it.
    int item = k.QoMapVirtListItem2(kept.timetable, kept.list, kept.item, t, &list);
    if (item >= 0 && list >= 0) {
      working_ = Place{static_cast<unsigned char>(t), static_cast<unsigned char>(list), item};
      return;
    }
    k.QoError();
  }
  working_.item = -1;
}

void PlaceSelection::OnListChange() {
  int top = view_ ? view_->GetTopRow() : 0;
  int selected = view_ ? view_->GetSelectedRow() : -1;
  // The scroll position, selection and place are all read before FillList, which resets the rows
  // and may overwrite the timetable and list in working_.
  TakeSelection();
  Place kept = working_;
  FillList();
  MapPlaceToList(kept);
  // Keeps the height on the page: row 12 with row 10 on top gives offset 2. A selection scrolled
  // off above the top gives a negative difference and uses 1.
  if (IsPlace(working_)) SelectPlace(selected - top < 0 ? 1 : selected - top, true);
  search_stale_ = true;
}

void PlaceSelection::OnToggleDistricts() {
  // Any mode other than kDistrictShown switches to it. Row names are fetched from the kernel when
  // asked for, so a redraw is enough and the rows need no refill.
  kernel().QoSetRegMode(kernel().QoGetRegMode() == kDistrictShown ? kDefaultRegions
                                                                  : kDistrictShown);
  if (view_) view_->RedrawRows();
}

bool PlaceSelection::OnOk() {
  if (!view_ || view_->GetSelectedRow() < 0) {
    messages_.Beep();
    return false;
  }
  TakeSelection();
  *result_ = working_;
  *list_id_ = chooser_.GetSelectedVL();
  return true;
}

void PlaceSelection::UpdateCountText() {
  if (!view_) return;
  int row = view_->GetSelectedRow();
  // With row 4 of 120 selected the text is "5:120"; without a selection it is "120".
  view_->SetCountText(row < 0 ? std::to_string(row_count_)
                              : std::to_string(row + 1) + ":" + std::to_string(row_count_));
}

// ---- Via ----

ViaSelection::ViaSelection(CConnDoc& doc, CGICache& cache, IMessages& messages, Place* result,
                           int* list_id, int mode, bool* list_part_flag)
    : PlaceSelection(doc, cache, messages, result, list_id, nullptr, true),
      list_part_flag_(list_part_flag),
      mode_(mode),
      places_(doc.via_list().begin(), doc.via_list().end()) {
  // Without a stored via list, the place already in the field becomes the first entry.
  if (places_.empty() && IsPlace(*result)) places_.push_back(*result);
}

void ViaSelection::Init(IPlaceDialogView* view) {
  PlaceSelection::Init(view);
  names_.clear();
  for (Place const& place : places_)
    names_.push_back(
        kernel().QoItemName(place.timetable, place.list, Language(place.timetable), place.item));
  kernel().QoError();
  if (view_) view_->SetViaRows(names_);
  // More than one place opens the list part whatever the remembered flag says, so that the places
  // are not hidden.
  ShowListPart((list_part_flag_ && *list_part_flag_) || places_.size() > 1);
  SetMode(mode_);
  UpdateButtons();
}

void ViaSelection::ShowListPart(bool show) {
  list_part_shown_ = show;
  if (!view_) return;
  view_->ShowListPart(show);
  view_->FocusMask();
}

void ViaSelection::UpdateButtons() {
  int count = static_cast<int>(places_.size());
  if (view_) view_->EnableViaButtons(count<kMaxPlaces, count> 0);
}

bool ViaSelection::TakeForList(std::string* name) {
  int row = view_ ? view_->GetSelectedRow() : -1;
  if (row < 0 || static_cast<int>(places_.size()) >= kMaxPlaces) {
    messages_.Beep();
    return false;
  }
  // Sets working_, which Insert then puts into the list; Insert relies on this having succeeded.
  TakeSelection();
  *name = RowText(row);
  return true;
}

void ViaSelection::Insert(int at, std::string const& name) {
  // Places and names must change together at the same index, as the duplicate checks compare names
  // while OK stores the places.
  places_.insert(places_.begin() + at, working_);
  names_.insert(names_.begin() + at, name);
  if (view_) {
    view_->SetViaRows(names_);
    view_->SelectViaRow(at);
  }
  UpdateButtons();
}

void ViaSelection::OnAdd() {
  std::string name;
  if (!TakeForList(&name)) return;
  // Via places: never the same one twice in a row; change places: never
  // the same one twice.
  bool refused = false;
  // Adding A to the names A, B passes in mode 0, as only the last entry is compared, but is
  // refused in mode 1.
  for (int i = static_cast<int>(names_.size()) - 1; i >= 0 && !refused; --i)
    refused = names_[i] == name && (i + 1 == static_cast<int>(names_.size()) || mode_ == 1);
  if (refused) {
    messages_.Beep();
  } else {
    Insert(static_cast<int>(places_.size()), name);
  }
  if (view_) {
    view_->ShowMask(name);
    view_->FocusMask();
  }
}

void ViaSelection::OnInsert() {
  int at = view_ ? view_->GetSelectedViaRow() : -1;
  // Without a selected via row there is no position to insert before, so the place goes to the
  // end.
  if (at < 0 || at >= static_cast<int>(places_.size())) {
    OnAdd();
    return;
  }
  std::string name;
  if (!TakeForList(&name)) return;
  // The rule of Add: no equal neighbours for via places, no place twice
  // for change places.
  bool refused = mode_ == 1 ? std::find(names_.begin(), names_.end(), name) != names_.end()
                            : names_[at] == name || (at > 0 && names_[at - 1] == name);
  if (refused) {
    messages_.Beep();
  } else {
    Insert(at, name);
  }
  if (view_) {
    view_->ShowMask(name);
    view_->FocusMask();
  }
}

void ViaSelection::OnClearAll() {
  places_.clear();
  names_.clear();
  if (view_) {
    view_->SetViaRows(names_);
    view_->FocusMask();
  }
  UpdateButtons();
}

void ViaSelection::OnDoubleClick() {
  if (list_part_shown_) {
    OnAdd();
  } else {
    OnOk();
  }
}

void ViaSelection::OnDelete() {
  int at = view_ ? view_->GetSelectedViaRow() : -1;
  int count = static_cast<int>(places_.size());
  if (at < 0 || at >= count) {
    messages_.Beep();
    return;
  }
  places_.erase(places_.begin() + at);
  names_.erase(names_.begin() + at);
  if (view_) {
    view_->SetViaRows(names_);
    // The row that moves up takes the selection; after the last one is deleted, its predecessor
    // does. Of three rows, deleting row 2 selects row 1, and deleting row 0 selects the new row 0.
    if (!names_.empty()) view_->SelectViaRow(at == count - 1 ? at - 1 : at);
  }
  UpdateButtons();
}

void ViaSelection::SetMode(int mode) {
  mode_ = mode;
  if (view_)
    view_->SetCaption(std::string(LoadResString(mode == 1 ? kChangesCaption : kViaCaption)));
}

bool ViaSelection::OnOk() {
  bool selected = view_ && view_->GetSelectedRow() >= 0;
  if (!selected && (!list_part_shown_ || places_.empty())) {
    messages_.Beep();
    return false;
  }
  // A visible, filled list is the answer by itself: the row selected in the main list is not
  // added, and the field receives the last place of the list.
  if (list_part_shown_ && !places_.empty()) {
    doc_.SetViaList(places_);
    *result_ = places_.back();
    *list_id_ = chooser_.GetSelectedVL();
    if (list_part_flag_) *list_part_flag_ = true;
    return true;
  }
  if (list_part_flag_) *list_part_flag_ = list_part_shown_;
  // With the list part hidden or empty, the single selected row is the answer, so the state's via
  // list is cleared before the base class writes the place.
  doc_.ClearViaList();
  return PlaceSelection::OnOk();
}

}  // namespace vemo
