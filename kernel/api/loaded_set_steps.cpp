#include "api/loaded_set_steps.h"

#include "api/kernel_context.h"
#include "global/same_names.h"
#include "load/reindex.h"
#include "search/search_handle.h"
#include "search/search_params.h"
#include "trains/station_index.h"

namespace qo {

void ReindexLoadedSet(KernelContext& kernel) {
  // Set-wide station numbers, city remark flags, fare groups, links, merged
  // station rings, towns shared with rail and linked cities.
  RebuildSetWideData(kernel.Loaded);
  // Reads the station type words the loader's steps reset and linked.
  MarkSameNameStations(kernel.Loaded.Set);
  // The search's per-timetable arrays follow the new set.
  ResetConnParms(kernel.Search, nullptr);
  // Last, so that no cache is rebuilt from a half-made set.
  AdvanceDataGeneration(kernel.Loaded);
  // The current handle's request names timetables of the old set.
  ReleaseStaleCurrentHandle(kernel.Search);
}

LoadSteps KernelLoadSteps(KernelContext& kernel) {
  return LoadSteps{NeedsStationIndex, BuildStationIndex, [&kernel] { ReindexLoadedSet(kernel); }};
}

}  // namespace qo
