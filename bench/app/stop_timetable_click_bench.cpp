// A click on a stop of the stop-timetable window on the Plzeň feed as users
// import it: the stop selected, its stop timetable of the week computed for
// the times list and the remarks list, and their rows made; and a change of
// the week-day tab, which refills the times list alone. Aim: well under
// 50 ms a click. Headless.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "doc/conn_doc.h"
#include "quiet_load.h"
#include "shell/kernel_binding.h"
#include "shell/timetable_loader.h"
#include "models/timetable/stop_timetable_model.h"
#include "base/bound_kernel.h"

namespace {

struct Window {
  vemo::KernelApi api;
  std::unique_ptr<vemo::BoundKernel> kernel;
  vemo::DocContext context;
  std::unique_ptr<vemo::CConnDoc> doc;
  std::unique_ptr<vemo::LineChoice> lines;
  std::unique_ptr<vemo::StopListModel> stops;

  // The feed loaded, the first line's first direction shown for the week
  // of a Wednesday; empty when something failed.
  std::string Open() {
    std::string timetable = vemo::bench::PlzenTimetable();
    if (timetable.empty()) return "the Plzeň feed is absent";
    std::string error =
        vemo::bench::BindAndLoad({timetable}, vemo::DmyToDayNumber(11, 3, 2026), &api);
    if (!error.empty()) return error;
    kernel = std::make_unique<vemo::BoundKernel>(api);
    context.kernel = kernel.get();
    doc = std::make_unique<vemo::CConnDoc>(context, 4086, 4050, 4085, 0);
    doc->SetDayTypeMode(false);
    doc->SetDate(vemo::DmyToDayNumber(11, 3, 2026));
    doc->SnapshotQuery();
    lines = std::make_unique<vemo::LineChoice>(*doc);
    lines->FillLines();
    if (!lines->OnLineChange(true) || lines->directions().empty()) return "no direction";
    stops = std::make_unique<vemo::StopListModel>(*doc);
    stops->SetDirection(lines->directions()[0], lines->line_train(), doc->GetTypeMask(false), true,
                        lines->line_name());
    if (stops->row_count() < 3) return "too few stops";
    return {};
  }
  ~Window() {
    stops.reset();
    doc.reset();
    void* library = dlopen("libQo.so", RTLD_NOW | RTLD_NOLOAD);
    if (library) {
      reinterpret_cast<void (*)()>(dlsym(library, "QoCloseData"))();
      dlclose(library);
    }
  }
};

// Alternates between two stops, so that every click computes.
void BM_ClickOnAStop(benchmark::State& state) {
  Window window;
  if (std::string error = window.Open(); !error.empty()) return state.SkipWithError(error.c_str());
  int rows = 0, click = 0;
  for (auto _ : state) {
    window.stops->SelectStop(click++ % 2);
    window.stops->GetSelTrain(vemo::StopListModel::kTimes);
    rows += static_cast<int>(window.stops->TimesCells().size());
    window.stops->GetSelTrain(vemo::StopListModel::kRemarks);
    rows += static_cast<int>(window.stops->RemarkRows().size());
  }
  benchmark::DoNotOptimize(rows);
  state.counters["groups"] = window.stops->group_count();
}
BENCHMARK(BM_ClickOnAStop)->Unit(benchmark::kMicrosecond);

void BM_TabChange(benchmark::State& state) {
  Window window;
  if (std::string error = window.Open(); !error.empty()) return state.SkipWithError(error.c_str());
  window.stops->SelectStop(0);
  window.stops->GetSelTrain(vemo::StopListModel::kTimes);
  int groups = window.stops->group_count();
  if (groups < 2) return state.SkipWithError("one group only");
  int tab = 0, rows = 0;
  for (auto _ : state) {
    window.stops->SelectGroup(++tab % groups);
    rows += static_cast<int>(window.stops->TimesCells().size());
  }
  benchmark::DoNotOptimize(rows);
}
BENCHMARK(BM_TabChange)->Unit(benchmark::kMicrosecond);

}  // namespace
