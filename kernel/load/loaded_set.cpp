#include "load/loaded_set.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

namespace qo {
namespace {

LoadedTimetables* bound = nullptr;

}  // namespace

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
  if (found != Pins.end()) Pins.erase(found);
}

bool LoadedTimetables::IsLoading(TimetableRecord const* record) const {
  return std::find(Pins.begin(), Pins.end(), record) != Pins.end();
}

void BindLoadedTimetables(LoadedTimetables* loaded) { bound = loaded; }

LoadedTimetables& BoundLoadedTimetables() {
  if (!bound) {
    // Only a static initializer running before the library's own could
    // get here: a fault of the build, not of the data.
    std::fputs("Qo: the loaded timetables were read before the kernel context was made\n", stderr);
    std::abort();
  }
  return *bound;
}

}  // namespace qo
