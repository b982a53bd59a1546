#pragma once
// The benchmarks bind libQo by name and load their timetables as the
// program does, with no dialog: a message the loader would show is printed
// to stderr and fails the load.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "shell/kernel_binding.h"
#include "shell/timetable_loader.h"

namespace vemo::bench {

class QuietLoadUi : public LoadUi {
 public:
  void ShowMessage(int, std::string const& text, MessageIcon) override {
    std::fprintf(stderr, "%s\n", text.c_str());
    failed = true;
  }
  bool AskYesNo(int, std::string const&) override { return true; }
  std::optional<std::vector<int>> ChooseTimetables(
      std::vector<TimetableFileEntry> const&) override {
    return std::nullopt;
  }
  bool failed = false;
};

// Binds the kernel and loads `files`, `today` standing for the program's
// date. Empty when every file loaded, else what failed.
inline std::string BindAndLoad(std::vector<std::string> const& files, int today, KernelApi* api,
                               bool load_all_found = false) {
  QuietLoadUi ui;
  CommandLineOptions options;
  if (!BindKernel("libQo.so", files, &options, api, &ui)) return "kernel not bound";
  LoadOptions load;
  load.timetable_files = files;
  load.load_all_found = load_all_found;
  load.today = today;
  TimetableLoader loader(api, &ui, load);
  if (!loader.LoadTimetables() || ui.failed) return "timetables not loaded";
  return {};
}

#ifdef QOBUILD_PATH
// The Plzeň feed imported by qobuild as a user imports it (its map file
// beside it), once per run of the program; empty without the feed.
inline std::string PlzenTimetable() {
  static const std::string path = [] {
    std::string feed = std::string(QO_SHARED_DATA_DIR) + "/plzen-city-gtfs.zip";
    if (!std::filesystem::exists(feed)) return std::string();
    std::string dir = "/tmp/vemo_bench_plzen_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    std::string qo = dir + "/plzen.qo";
    std::string command =
        std::string(QOBUILD_PATH) + " '" + feed + "' -o '" + qo + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? qo : std::string();
  }();
  return path;
}
#endif

}  // namespace vemo::bench
