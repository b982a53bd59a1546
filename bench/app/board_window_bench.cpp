// The departures board of the busiest station of the national-size
// generated network (scale 1, any of its timetables), loaded through the kernel by name as the
// program loads it: what a click on "Vyhledat" costs the window (the
// stations of the place, the kernel's board, its date filter and the
// reduction to the place, and every row's texts made at once), and a page
// of the board as the list draws it, which reads the rows' texts and asks
// the kernel nothing. Aim: under 50 ms a click for about 2,000 trains.
//
//   board_window_bench [--benchmark_...]    (no display needed)
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "quiet_load.h"
#include "shell/kernel_binding.h"
#include "shell/program_dates.h"
#include "shell/timetable_loader.h"
#include "models/timetable/board_model.h"
#include "base/bound_kernel.h"

namespace {

constexpr const char* kScale = "1";
// A Wednesday on which most of the generated calendars run.
constexpr int kYear = 2025, kMonth = 6, kDay = 11;

class NoMessages : public vemo::IMessages {
 public:
  vemo::MessageAnswer Box(int, std::string const& text, vemo::MessageIcon,
                          vemo::MessageButtons) override {
    std::fprintf(stderr, "%s\n", text.c_str());
    return vemo::MessageAnswer::kOk;
  }
  void Beep() override {}
  void Status(std::string const&) override {}
};

// The network loaded once, its busiest station, and an arrivals/departures
// window's state over that station's timetable.
struct Window {
  Window() {
    std::string folder = "/tmp/vemo_bench_boards_" + std::to_string(getpid());
    std::string command = std::string(NATIONAL_WRITER_PATH) + " " + kScale + " " + folder;
    if (std::system(command.c_str()) != 0) return;
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) files.push_back(folder + "/t" + std::to_string(i) + ".qo");
    const bool loaded = vemo::bench::BindAndLoad(files, vemo::TodayDayNumber(), &api, true).empty();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!loaded) return;
    kernel = std::make_unique<vemo::BoundKernel>(api);
    for (int t = 0; t < kernel->QoQoCount(); ++t) {
      int stations = kernel->QoQoInfo(t)->station_count;
      for (int s = 0; s < stations; ++s) {
        ARRDEP_REC* entries = nullptr;
        int n = kernel->QoArrDepExt(t, &s, 1, nullptr, 0, 1, 0xFFFFFFFF, 0xFFFFFFFF, &entries);
        if (n > most) most = n, busiest = s, timetable = t;
      }
    }
    kernel->QoError();
    if (timetable < 0) return;
    // The generated calendars lie in the past: "Active only" would hide
    // them all.
    settings.active_only = false;
    context.kernel = kernel.get();
    context.settings = &settings;
    doc = std::make_unique<vemo::CConnDoc>(context, 0, 0, 0, timetable);
    doc->SetDayTypeMode(false);
    doc->SetDate(vemo::DmyToDayNumber(kDay, kMonth, kYear));
    int list = 0;
    int item = kernel->QoMapStation(timetable, busiest, &list);
    if (item < 0) return;
    doc->SetPlace(vemo::CConnDoc::PlaceField::kFrom,
                  vemo::Place{static_cast<uint8_t>(timetable), static_cast<uint8_t>(list), item});
    model = std::make_unique<vemo::ArrDepModel>(*doc, messages);
  }
  bool ready() const { return model != nullptr; }

  vemo::KernelApi api;
  std::unique_ptr<vemo::BoundKernel> kernel;
  vemo::AppSettings settings;
  vemo::DocContext context;
  std::unique_ptr<vemo::CConnDoc> doc;
  NoMessages messages;
  std::unique_ptr<vemo::ArrDepModel> model;
  int timetable = -1, busiest = -1, most = 0;
};

Window& National() {
  static Window window;
  return window;
}

// The search command: the board computed and its rows made.
void BM_BoardClick(benchmark::State& state) {
  Window& window = National();
  if (!window.ready()) {
    state.SkipWithError("the generated network was not loaded");
    return;
  }
  for (auto _ : state) {
    if (window.model->Search("busiest", "") != vemo::ArrDepModel::Searched::kShown) {
      state.SkipWithError("no board");
      return;
    }
  }
  state.counters["rows"] = window.model->rows().count();
  state.counters["trains_all_days"] = window.most;
  state.counters["kind"] = window.kernel->QoTrCategory(window.timetable, nullptr);
}
BENCHMARK(BM_BoardClick)->Unit(benchmark::kMillisecond);

// A page of 40 rows of every column, as a paint reads them, scrolling down
// the board and back to its top.
void BM_BoardPage(benchmark::State& state) {
  Window& window = National();
  if (!window.ready() ||
      window.model->Search("busiest", "") != vemo::ArrDepModel::Searched::kShown) {
    state.SkipWithError("the generated network was not loaded");
    return;
  }
  vemo::BoardRows const& rows = window.model->rows();
  int top = 0;
  size_t characters = 0;
  for (auto _ : state) {
    for (int r = top; r < top + 40 && r < rows.count(); ++r)
      for (std::string const& cell : rows.row(r).cells) characters += cell.size();
    top = top + 40 < rows.count() ? top + 40 : 0;
  }
  benchmark::DoNotOptimize(characters);
}
BENCHMARK(BM_BoardPage)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  // The settings of the benchmark stay out of the user's.
  std::string config = "/tmp/vemo_bench_config_" + std::to_string(getpid());
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  std::error_code ignored;
  std::filesystem::remove_all(config, ignored);
  return 0;
}
