// A connection search of the connection window on the Plzeň feed, imported
// as users import it (qobuild, with its map file), with default settings:
// the kernel's own part (the worker's calls: parameters, places, the search,
// the handle taken out) against the whole road from the click to the
// filled result list (the connections built with their legs and fares, the
// rows with their texts and tooltips, the list filled and drawn). Aim: the
// program adds under 20% to the kernel's time. The list needs a display
// (xvfb-run -a); without one only the kernel's part and the rows are
// measured.
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>
#include <wx/app.h>
#include <wx/frame.h>
#include <wx/init.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "windows/conn/conn_list.h"
#include "doc/conn_list_model.h"
#include "doc/search_run.h"
#include "quiet_load.h"
#include "shell/kernel_binding.h"
#include "shell/program_dates.h"
#include "shell/text_formats.h"
#include "shell/timetable_loader.h"
#include "base/bound_kernel.h"

namespace {

// The feed imported and loaded once for every benchmark.
struct Feed {
  vemo::KernelApi api;
  std::unique_ptr<vemo::BoundKernel> kernel;
  vemo::AppSettings settings;
  vemo::DocContext context;
  std::unique_ptr<vemo::CConnDoc> doc;
  std::vector<std::pair<int, int>> pairs;  // From and To items of the stops
  std::string error;

  Feed() {
    std::string qo = vemo::bench::PlzenTimetable();
    if (qo.empty()) {
      error = "the Plzeň feed is absent";
      return;
    }
    error = vemo::bench::BindAndLoad({qo}, vemo::DmyToDayNumber(11, 3, 2026), &api);
    if (!error.empty()) return;
    kernel = std::make_unique<vemo::BoundKernel>(api);
    context.kernel = kernel.get();
    context.settings = &settings;
    context.today = [] { return vemo::DmyToDayNumber(11, 3, 2026); };
    context.minutes_now = [] { return 7 * 60 + 30; };
    doc = std::make_unique<vemo::CConnDoc>(context, 4017, 0, 4009, -1);
    doc->SetDate(vemo::DmyToDayNumber(11, 3, 2026));
    doc->SetTime(7 * 60 + 30);
    // Stops of the feed's first list, spread over it.
    int items = 0;
    if (!kernel->QoVirtListInfo(0, 0, 0, nullptr, &items, nullptr)) items = 0;
    for (int i = 1; i <= 16 && items > 1; ++i)
      pairs.emplace_back((i * 211) % items, (i * 587 + items / 2) % items);
    if (pairs.empty()) error = "the feed has no list of stops";
  }

  // The places of query i, as the inputs hold them.
  void Query(int i) {
    auto [from, to] = pairs[static_cast<size_t>(i) % pairs.size()];
    doc->SetPlace(vemo::CConnDoc::PlaceField::kFrom, vemo::Place{0, 0, from});
    doc->SetPlace(vemo::CConnDoc::PlaceField::kTo, vemo::Place{0, 0, to});
  }
};

Feed& TheFeed() {
  static Feed feed;
  return feed;
}

// The worker's part: what the kernel does for the click.
void BM_KernelSearch(benchmark::State& state) {
  Feed& feed = TheFeed();
  if (!feed.error.empty()) return state.SkipWithError(feed.error.c_str());
  int i = 0, found = 0;
  for (auto _ : state) {
    feed.Query(i++);
    vemo::SearchOutcome outcome =
        vemo::RunSearch(*feed.kernel, feed.doc->TakeSearchJob(vemo::SearchMode::kNew));
    found += outcome.found;
    feed.kernel->QoSetConnHandle(&outcome.handle);
  }
  state.counters["connections"] = benchmark::Counter(found, benchmark::Counter::kAvgIterations);
}

// The whole road without a window: the search, the connections built, and
// the rows of the list.
void BM_SearchToRows(benchmark::State& state) {
  Feed& feed = TheFeed();
  if (!feed.error.empty()) return state.SkipWithError(feed.error.c_str());
  int i = 0;
  size_t rows = 0;
  for (auto _ : state) {
    feed.Query(i++);
    feed.doc->DeleteAllConnections();
    vemo::SearchJob job = feed.doc->TakeSearchJob(vemo::SearchMode::kNew);
    feed.doc->TakeSearchOutcome(job, vemo::RunSearch(*feed.kernel, job));
    rows += vemo::BuildConnRows(*feed.doc, vemo::FormatDayMonth(feed.doc->last_query().date))
                .rows.size();
  }
  state.counters["rows"] = benchmark::Counter(rows, benchmark::Counter::kAvgIterations);
}

// The whole road to the filled and drawn list.
void BM_ClickToFilledList(benchmark::State& state) {
  Feed& feed = TheFeed();
  if (!feed.error.empty()) return state.SkipWithError(feed.error.c_str());
  if (!getenv("DISPLAY")) return state.SkipWithError("needs a display (xvfb-run -a)");
  auto* frame = new wxFrame(nullptr, wxID_ANY, wxString::FromUTF8("Spojení"));
  auto* list = new vemo::CListConn(frame, *feed.doc);
  list->Setup(false);
  frame->SetClientSize(900, 500);
  frame->Show();
  for (int k = 0; k < 20; ++k) wxTheApp->Yield(true);
  int i = 0;
  for (auto _ : state) {
    feed.Query(i++);
    feed.doc->DeleteAllConnections();
    vemo::SearchJob job = feed.doc->TakeSearchJob(vemo::SearchMode::kNew);
    feed.doc->TakeSearchOutcome(job, vemo::RunSearch(*feed.kernel, job));
    list->Fill(-1, 1, false);
    list->Update();
  }
  frame->Destroy();
  wxTheApp->Yield(true);
}

BENCHMARK(BM_KernelSearch)->Unit(benchmark::kMillisecond)->Iterations(64);
BENCHMARK(BM_SearchToRows)->Unit(benchmark::kMillisecond)->Iterations(64);
BENCHMARK(BM_ClickToFilledList)->Unit(benchmark::kMillisecond)->Iterations(64);

}  // namespace
