#include "load/close_timetables.h"

#include "load/loaded_set.h"
#include "load/timetable_record.h"

namespace qo {

bool CloseTimetable(LoadedTimetables& loaded, int index) {
  auto& set = loaded.Set;
  TimetableRecord* record = loaded.At(index);
  if (!record) return false;
  set.erase(set.begin() + index);
  // A record still being loaded is freed by its loader, which finds it gone
  // from the set when the caller's callback returns.
  if (!loaded.IsLoading(record)) delete record;
  return true;
}

void CloseAllTimetables(LoadedTimetables& loaded) {
  for (int i = loaded.Count() - 1; i >= 0; --i) CloseTimetable(loaded, i);
}

}  // namespace qo
