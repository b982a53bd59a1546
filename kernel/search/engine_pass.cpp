// The one unit the pass is compiled in.
#include "search/engine_pass.h"

#include "search/engine_prepare.h"
#include "search/engine_rounds.h"
#include "search/engine_trace.h"
#include "search/engine_window_reach.h"

namespace qo {

template <bool kBackward>
PassResult RunEnginePass(SearchContext& context, SearchRun& run, EngineCall const& call) {
  EnginePass<kBackward> pass(context, run, call);
  const int found = pass.Run();
  // A pass that set nothing up (a window the search knows finds nothing)
  // leaves the scratch as the last one left it, emptied.
  if (pass.SetUp()) {
    if (context.ScratchHeld) {
      ClearPassScratch(context.Set);
      context.ScratchTaken = true;
    } else {
      ReleaseSpareScratch(context.Labels, context.Set);
    }
  }
  return {found, pass.LateMayHelp()};
}

template PassResult RunEnginePass<false>(SearchContext&, SearchRun&, EngineCall const&);
template PassResult RunEnginePass<true>(SearchContext&, SearchRun&, EngineCall const&);

}  // namespace qo
