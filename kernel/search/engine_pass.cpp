// The one unit the pass is compiled in.
#include "search/engine_pass.h"

#include <optional>

#include "search/engine_prepare.h"
#include "search/engine_rounds.h"
#include "search/engine_trace.h"
#include "search/engine_window_reach.h"

namespace qo {

template <bool kBackward>
PassResult RunEnginePass(SearchContext& context, SearchRun& run, EngineCall const& call) {
  // A pass bounded by what a round saw ahead of it that the next round
  // then did not find runs again as if it had never looked (see
  // KeptPromise), from the state it began with.
  const size_t labelsBefore = context.Labels.LabelCount;
  const size_t largestBefore = context.Labels.LargestPass;
  const int64_t labelsCounted = context.Counters.Labels;
  EnginePass<kBackward> first(context, run, call);
  int found = first.Run();
  std::optional<EnginePass<kBackward>> again;
  if (first.PromiseBroken()) {
    ClearPassScratch(context.Set);
    context.Labels.LabelCount = labelsBefore;
    context.Labels.LargestPass = largestBefore;
    again.emplace(context, run, call);
    again->RunAgainAfter(first);
    found = again->Run();
  }
  EnginePass<kBackward>& pass = again ? *again : first;
  if (call.LateLabels) context.Counters.LateLabels += context.Counters.Labels - labelsCounted;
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
  return {found, pass.LateMayHelp(), pass.RidesCut()};
}

template PassResult RunEnginePass<false>(SearchContext&, SearchRun&, EngineCall const&);
template PassResult RunEnginePass<true>(SearchContext&, SearchRun&, EngineCall const&);

}  // namespace qo
