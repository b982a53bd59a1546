#pragma once
// The kernel context's loaded timetables alone, for the exports, tests and
// benchmarks that need nothing else of the context (api/kernel_context.h
// brings the whole search with it).
#include "load/loaded_set.h"

namespace qo {

LoadedTimetables& TheLoaded();

}  // namespace qo
