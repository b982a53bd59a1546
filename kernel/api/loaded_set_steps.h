#pragma once
// Where the layers meet when the loaded set changes: the full re-index as
// one list of the steps each layer owns, and the steps a load hands to the
// loader. Only the exports (and benchmarks standing in for them) call these;
// no layer below calls up into them.
#include <string>
#include <vector>

#include "load/load_timetables.h"

namespace qo {

struct KernelContext;

// The full re-index, after QoInit, QoInit2, QoLoadExtension, QoCloseData
// and a QoCloseQo that asks for it.
void ReindexLoadedSet(KernelContext& kernel);

// The station index of trains/ and the full re-index of `kernel`, for the
// loader.
LoadSteps KernelLoadSteps(KernelContext& kernel);

}  // namespace qo
