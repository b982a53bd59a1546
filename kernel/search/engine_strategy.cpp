// The passes an engine call runs: the pass, the late labels' second try,
// and the automatic strategy's passes over each way's change stations.
#include <algorithm>
#include <vector>

#include "search/change_rules.h"
#include "search/connection_cleanup.h"
#include "search/engine_pass.h"
#include "load/loaded_set.h"
#include "search/search_control.h"
#include "search/search_scratch.h"

namespace qo {
namespace {

using engine::EnginePass;

// A pass, and where it finds no journey of its window, the same window
// once more with late labels (see EngineCall::LateLabels).
template <bool kBackward>
int RunPass(SearchRun& run, EngineCall call) {
  const auto before = static_cast<std::ptrdiff_t>(run.Found.size());
  EnginePass<kBackward> pass(run, call, EngineLabels());
  const int found = pass.Run();
  if (call.LateLabels || !pass.LateMayHelp() || SearchStopRequested() ||
      std::any_of(run.Found.begin() + before, run.Found.end(),
                  [](Connection const& c) { return !c.empty() && !c.front().RemovalMark; }))
    return found;
  run.Found.erase(run.Found.begin() + before, run.Found.end());
  call.LateLabels = true;
  call.ComputeBounds = false;
  return EnginePass<kBackward>(run, call, EngineLabels()).Run();
}

// The automatic strategy: the first pass only finds the ways through the
// network; a pass restricted to the change stations of each way follows,
// and the best of their lists is the answer.
template <bool kBackward>
int RunEngine(EngineCall const& call) {
  SearchRun& run = CurrentSearchRun();
  ConnParms& parms = CurrentSearchSettings().Parms;
  const int found = RunPass<kBackward>(run, call);
  if (!parms.AutoStrategy || !call.ChangesAllowed || SearchStopRequested()) return found;
  // The ways are read off the list as the traveller would see it: without
  // the detours and duplicates the clean-up takes away.
  if (CleanUpConnectionList(run, !kBackward) <= 1) return static_cast<int>(run.Found.size());
  std::vector<ChangeStationSet> const sets = CollectChangeStationSets(run.Found);
  if (sets.empty()) return found;

  ConnectionList first = std::move(run.Found);
  StationSet const changePoints = run.Request.ChangePoints;
  const int32_t strategy = parms.AutoStrategy;
  parms.AutoStrategy = 0;
  ConnectionList best;
  bool any = false;
  EngineCall restricted = call;
  restricted.ComputeBounds = true;
  restricted.ReportProgress = false;
  for (ChangeStationSet const& set : sets) {
    run.Request.ChangePoints.clear();
    for (auto const& [station, timetable] : set)
      run.Request.ChangePoints.push_back({.timetable = TimetableAt(timetable), .station = station});
    run.Found.clear();
    EnginePass<kBackward>(run, restricted, EngineLabels()).Run();
    CleanUpConnectionList(run, !kBackward);
    if (!any || IsBetterConnectionList(run.Found, best)) {
      best = std::move(run.Found);
      any = true;
    }
    if (SearchStopRequested()) break;
  }
  run.Request.ChangePoints = changePoints;
  parms.AutoStrategy = strategy;
  run.Found = any ? std::move(best) : std::move(first);
  return static_cast<int>(run.Found.size());
}

}  // namespace

int SearchForward(EngineCall const& call) { return RunEngine<false>(call); }

int SearchBackward(EngineCall const& call) { return RunEngine<true>(call); }

}  // namespace qo
