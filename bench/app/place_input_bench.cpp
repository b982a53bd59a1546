// A keystroke in a place input on the national-size generated network at
// scale 1.5: 45,000 stations in a rail, a bus and a city timetable, each
// with a list of its stops, loaded through the kernel by name as the
// program loads it. A keystroke is what the input does with a changed
// text: the quick-selection pop-up starts the kernel's global search in
// the chosen list over the enabled timetables, places the first nine hits
// with their names and the kinds of transport that hold each (the list
// mixes three), and takes a single hit at once. Aim: under 5 ms.
//
//   place_input_bench [--benchmark_...]    (no display needed)
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "doc/place_input_model.h"
#include "doc/quick_select_model.h"
#include "quiet_load.h"
#include "shell/kernel_binding.h"
#include "shell/program_dates.h"
#include "shell/timetable_loader.h"
#include "base/bound_kernel.h"
#include "base/presets.h"

namespace {

constexpr const char* kScale = "1.5";

class NoMessages : public vemo::IMessages {
 public:
  vemo::MessageAnswer Box(int, std::string const&, vemo::MessageIcon,
                          vemo::MessageButtons) override {
    return vemo::MessageAnswer::kOk;
  }
  void Beep() override {}
  void Status(std::string const&) override {}
};

// The box on the screen: only its text.
class TextOnly : public vemo::IPlaceInputView {
 public:
  std::string GetText() const override { return text; }
  void ShowText(std::string const& shown) override { text = shown; }
  void SetHistoryItems(std::vector<std::string> const&) override {}
  bool IsDroppedDown() const override { return false; }
  void CloseDropDown() override {}
  bool HasEditFocus() const override { return true; }
  void FocusEdit() override {}
  std::string text;
};

// The network loaded once, with a search window's state, its pop-up and
// its From input over it.
struct Window {
  Window() {
    std::string folder = "/tmp/vemo_bench_national_" + std::to_string(getpid());
    std::string command = std::string(NATIONAL_WRITER_PATH) + " " + kScale + " " + folder;
    if (std::system(command.c_str()) != 0) return;
    std::vector<std::string> files;
    for (int i = 0; i < 3; ++i) files.push_back(folder + "/t" + std::to_string(i) + ".qo");
    const bool loaded = vemo::bench::BindAndLoad(files, vemo::TodayDayNumber(), &api, true).empty();
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
    if (!loaded) return;
    kernel = std::make_unique<vemo::BoundKernel>(api);
    presets = std::make_unique<vemo::CPresets>(*kernel, nullptr, 'C');
    settings.symbol_font = true;  // the kinds of transport drawn after the names
    context.kernel = kernel.get();
    context.settings = &settings;
    context.presets = presets.get();
    doc = std::make_unique<vemo::CConnDoc>(context, 0, 0, 0, -1);
    popup = std::make_unique<vemo::QuickSelectModel>(*doc, messages);
    popup->UpdateListChooser();
    from = std::make_unique<vemo::PlaceInput>(*doc, vemo::CConnDoc::PlaceField::kFrom);
    from->Wire(&view, popup.get());
    from->OnSetFocus();
    // The first search after loading also folds the names of the lists
    // searched, once: timed apart.
    auto start = std::chrono::steady_clock::now();
    Type("B");
    first_keystroke_us =
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count();
  }
  bool ready() const { return from != nullptr; }

  // The user's text changed to `text`.
  void Type(std::string const& text) {
    view.text = text;
    from->OnEditUpdate();
  }

  vemo::KernelApi api;
  std::unique_ptr<vemo::BoundKernel> kernel;
  std::unique_ptr<vemo::CPresets> presets;
  vemo::AppSettings settings;
  vemo::DocContext context;
  std::unique_ptr<vemo::CConnDoc> doc;
  NoMessages messages;
  std::unique_ptr<vemo::QuickSelectModel> popup;
  TextOnly view;
  std::unique_ptr<vemo::PlaceInput> from;
  double first_keystroke_us = 0;
};

Window& National() {
  static Window window;
  return window;
}

// The texts a user's keys make, one keystroke an iteration: names typed
// letter by letter (from a letter with thousands of hits down to the one
// hit taken at once), and the same after the first letter with no hit.
void BM_Keystroke(benchmark::State& state, std::vector<std::string> words) {
  Window& window = National();
  if (!window.ready()) {
    state.SkipWithError("the generated network was not loaded");
    return;
  }
  std::vector<std::string> texts;
  for (std::string const& word : words)
    for (size_t n = 1; n <= word.size(); ++n) texts.push_back(word.substr(0, n));
  size_t next = 0;
  int taken = 0;
  std::vector<double> times;
  for (auto _ : state) {
    auto start = std::chrono::steady_clock::now();
    window.Type(texts[next]);
    times.push_back(
        std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
            .count());
    if (++next == texts.size()) next = 0;
    if (window.popup->search_text().empty()) ++taken;
  }
  // Keystrokes that took a single hit into the input, and the time 99 of
  // 100 keystrokes stay under (the slowest one is the machine's, not the
  // program's, where other work shares it).
  state.counters["taken"] = taken;
  auto p99 = times.begin() + static_cast<long>(times.size() * 99 / 100);
  std::nth_element(times.begin(), p99, times.end());
  state.counters["p99_us"] = times.empty() ? 0 : *p99;
  state.counters["first_after_load_us"] = window.first_keystroke_us;
  state.counters["stations"] = 0;
  for (int t = 0; t < window.kernel->QoQoCount(); ++t) {
    int count = 0;
    window.kernel->QoVirtListInfo(t, -1, 0, nullptr, &count, nullptr);
    state.counters["stations"] += count;
  }
}
BENCHMARK_CAPTURE(BM_Keystroke, names_to_one_hit,
                  std::vector<std::string>{"Bus 123/45", "City 7/61", "Rail 42/85"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Keystroke, one_letter, std::vector<std::string>{"B"})
    ->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Keystroke, no_hit, std::vector<std::string>{"Xylofon"})
    ->Unit(benchmark::kMicrosecond);

// Page Down through the hits of one letter, nine a page, and back to the
// first page when none is left.
void BM_PageDown(benchmark::State& state) {
  Window& window = National();
  if (!window.ready()) {
    state.SkipWithError("the generated network was not loaded");
    return;
  }
  window.Type("C");
  for (auto _ : state) {
    int before = window.popup->page_start();
    window.popup->NextPage();
    if (window.popup->page_start() == before) window.Type("C");
  }
}
BENCHMARK(BM_PageDown)->Unit(benchmark::kMicrosecond);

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
