#pragma once
// A temporary folder for the targets that must hand their input over as a
// file: one per process, made on first use and removed at the process's
// exit (libFuzzer's fork mode starts many processes).
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

namespace qo::fuzz {

// The folder's path with a trailing "/".
inline std::string const& TempDir(const char* name) {
  static std::string const folder = [name] {
    std::string dir =
        (std::filesystem::temp_directory_path() / (std::string(name) + "-XXXXXX")).string();
    if (!mkdtemp(dir.data())) std::abort();
    return dir + "/";
  }();
  static bool const removed_at_exit = std::atexit([] {
                                        std::error_code ignored;
                                        std::filesystem::remove_all(folder, ignored);
                                      }) == 0;
  (void)removed_at_exit;
  return folder;
}

}  // namespace qo::fuzz
