/*
 * Looks up loaded records by index or by address, and keeps the list of records that a loader is
 * still working on.
 */
#include "load/loaded_set.h"

#include <algorithm>

namespace qo {

TimetableRecord* LoadedTimetables::At(int index) const {
  if (index < 0 || index >= Count()) return nullptr;
  return Set[static_cast<size_t>(index)];
}

int LoadedTimetables::IndexOf(TimetableRecord const* record) const {
  auto found = std::find(Set.begin(), Set.end(), record);
  return found == Set.end() ? -1 : static_cast<int>(found - Set.begin());
}

void LoadedTimetables::Pin(TimetableRecord* record) { Pins.push_back(record); }

void LoadedTimetables::Unpin(TimetableRecord* record) {
  auto found = std::find(Pins.begin(), Pins.end(), record);
  // One call takes back one Pin: a record pinned twice still counts as loading after the first
  // Unpin.
  if (found != Pins.end()) Pins.erase(found);
}

bool LoadedTimetables::IsLoading(TimetableRecord const* record) const {
  return std::find(Pins.begin(), Pins.end(), record) != Pins.end();
}

}  // namespace qo
