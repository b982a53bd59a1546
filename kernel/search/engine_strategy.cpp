// The passes an engine call runs: the pass, the late labels' second try,
// and the automatic strategy's passes over each way's change stations.
#include <algorithm>
#include <vector>

#include "search/change_rules.h"
#include "search/connection_cleanup.h"
#include "search/search_context.h"
#include "search/search_control.h"
#include "search/search_scratch.h"

namespace qo {
namespace {

// A pass, and where it finds no journey of its window, the same window
// once more with late labels (see EngineCall::LateLabels); where that
// left rides out and found a journey of the window, once more with every
// ride (see EngineCall::AllRides).
template <bool kBackward>
int RunPass(SearchContext& context, SearchRun& run, EngineCall call) {
  // What a first pass found at its end bounds its own late pass alone. A
  // late pass asked for by itself follows none: the ends of another
  // query's first pass would cut journeys it has not found.
  if (call.LateLabels) context.Labels.FirstPassEnds.clear();
  const auto before = static_cast<std::ptrdiff_t>(run.Found.size());
  auto ownFound = [&] {
    return std::any_of(run.Found.begin() + before, run.Found.end(),
                       [](Connection const& c) { return !c.empty() && !c.front().RemovalMark; });
  };
  const PassResult pass = RunEnginePass<kBackward>(context, run, call);
  if (call.LateLabels || !pass.LateMayHelp || context.Control.StopRequested() || ownFound())
    return pass.Found;
  run.Found.erase(run.Found.begin() + before, run.Found.end());
  call.LateLabels = true;
  call.ComputeBounds = false;
  call.FirstPassLabels = context.Labels.LabelCount;
  const size_t largest = context.Labels.LargestPass;
  const PassResult late = RunEnginePass<kBackward>(context, run, call);
  // A late pass that left rides out finds the window's journeys all the
  // same, but where it finds one, a journey after the window that takes
  // the rides left out may arrive before them all and be handed out with
  // them (see CleanUpConnectionList): the late pass runs again with every
  // ride, as if the one that left them out had not run. Out of time, what
  // that one found is handed out.
  if (!late.RidesCut || context.Control.StopRequested() || context.Control.IsTimeUp() ||
      !ownFound())
    return late.Found;
  run.Found.erase(run.Found.begin() + before, run.Found.end());
  context.Labels.LabelCount = call.FirstPassLabels;
  context.Labels.LargestPass = largest;
  call.AllRides = true;
  return RunEnginePass<kBackward>(context, run, call).Found;
}

// The automatic strategy: the first pass only finds the ways through the
// network; a pass restricted to the change stations of each way follows,
// and the best of their lists is the answer. The restricted passes run on
// a copy of the run with their change stations, so that the request and
// the settings stay as the caller gave them whatever happens on the way.
template <bool kBackward>
int RunEngine(SearchContext& context, EngineCall const& call) {
  SearchRun& run = context.Run;
  const int found = RunPass<kBackward>(context, run, call);
  if (!run.Settings.Parms.AutoStrategy || !call.ChangesAllowed || context.Control.StopRequested())
    return found;
  // The ways are read off the list as the traveller would see it: without
  // the detours and duplicates the clean-up takes away.
  if (CleanUpConnectionList(context.Loaded, run, !kBackward) <= 1)
    return static_cast<int>(run.Found.size());
  std::vector<ChangeStationSet> const sets = CollectChangeStationSets(run.Found);
  if (sets.empty()) return found;

  ConnectionList first = std::move(run.Found);
  run.Found.clear();
  SearchRun restricted = run;
  restricted.Settings.Parms.AutoStrategy = 0;
  ConnectionList best;
  bool any = false;
  EngineCall restrictedCall = call;
  restrictedCall.ComputeBounds = true;
  restrictedCall.ReportProgress = false;
  for (ChangeStationSet const& set : sets) {
    restricted.Request.ChangePoints.clear();
    for (TimetableStation const& at : set)
      restricted.Request.ChangePoints.push_back(
          {.timetable = context.At(at.Timetable.value()), .station = at.Station.value()});
    restricted.Found.clear();
    RunEnginePass<kBackward>(context, restricted, restrictedCall);
    CleanUpConnectionList(context.Loaded, restricted, !kBackward);
    if (!any || IsBetterConnectionList(context.Loaded, restricted.Found, best, run.Request)) {
      best = std::move(restricted.Found);
      any = true;
    }
    if (context.Control.StopRequested()) break;
  }
  run.Found = any ? std::move(best) : std::move(first);
  return static_cast<int>(run.Found.size());
}

}  // namespace

int SearchForward(SearchContext& context, EngineCall const& call) {
  return RunEngine<false>(context, call);
}

int SearchBackward(SearchContext& context, EngineCall const& call) {
  return RunEngine<true>(context, call);
}

}  // namespace qo
