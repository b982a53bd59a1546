/*
 * Edits copies of the presets that the window's timetable mask brings up, one per row. The
 * constructor reads them, rows change through working() and Delete, and Confirm alone writes to
 * the store. Without Confirm the edits are lost with the object.
 */
#include "presets_dialog_model.h"

#include "base/presets.h"

namespace vemo {

PresetsChoice::PresetsChoice(CConnDoc& doc) : doc_(doc) {
  CPresets* presets = doc.context().presets;
  for (int n = 0; n < kRows; ++n)
    working_[n] = presets ? presets->GetBest(n, doc.mask()) : kNoPlace;
}

std::string PresetsChoice::Name(Place place) const {
  if (!IsPlace(place)) return {};
  IKernel& kernel = doc_.kernel();
  std::string name = kernel.QoItemName(
      place.timetable, place.list,
      kernel.QoGetLangIndex(place.timetable, doc_.context().language_letter), place.item);
  if (name.empty()) kernel.QoError();
  return name;
}

std::string PresetsChoice::RowText(int row) const {
  return " " + std::to_string(row + 1) + ". " + Name(working_[row]);
}

void PresetsChoice::Delete(int row) {
  if (CanAdd(row)) working_[row] = kNoPlace;
}

int PresetsChoice::ListIdFor(int row) const {
  Place place = CanAdd(row) ? working_[row] : kNoPlace;
  int id = 0;
  if (IsPlace(place) &&
      doc_.kernel().QoVirtListInfo(place.timetable, place.list, 0, &id, nullptr, nullptr))
    return id;
  doc_.kernel().QoError();
  return doc_.current_global_list();
}

void PresetsChoice::Confirm() {
  CPresets* presets = doc_.context().presets;
  if (!presets) return;
  for (int n = 0; n < kRows; ++n) {
    Place best = presets->GetBest(n, doc_.mask());
    if (IsPlace(best)) {
      std::string name = Name(best);
      // Removing the best item brings up the next one, so this goes on until the name differs or
      // nothing is left. An item of another name stays.
      do {
        presets->RemoveItem(n, best);
        best = presets->GetBest(n, doc_.mask());
      } while (IsPlace(best) && Name(best) == name);
    }
    // An unchanged row is removed above and stored again here; an emptied row is not, which is how
    // Delete takes effect.
    if (IsPlace(working_[n])) presets->StoreItem(n, working_[n], 0);
  }
}

}  // namespace vemo
