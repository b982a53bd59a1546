// The settings file as a user's machine may hold it, any bytes: read as far
// as it goes; what is written of it reads back the same without a problem
// and is written the same again; and through the profile itself, a file
// with problems is kept aside as it was, and values the program writes
// (here parts of the input, as sections, names and values) read back.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz/fuzz_temp_dir.h"
#include "shell/profile.h"
#include "shell/profile_text.h"

namespace {

std::string ReadFile(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vemo::ProfileText first = vemo::ReadProfileText(bytes);
  std::string written = vemo::WriteProfileText(first.root);
  vemo::ProfileText second = vemo::ReadProfileText(written);
  if (second.problem_count != 0 || !vemo::SameProfileTree(first.root, second.root) ||
      vemo::WriteProfileText(second.root) != written)
    __builtin_trap();

  std::string const dir = qo::fuzz::TempDir("profile");
  std::string const path = dir + "Qo.conf";
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
  std::filesystem::create_directories(dir);
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(size));
  // The input's first bytes name a section and a value, its end is a value.
  std::string section(bytes.substr(0, 12)), name(bytes.substr(size / 3, 6)),
      value(bytes.substr(size / 2));
  bool stored = false, kept_size = false;
  {
    vemo::Profile profile(path);
    vemo::ProfileLoad const& load = profile.load();
    if (load.problem_count && (load.kept_as.empty() || ReadFile(load.kept_as) != bytes))
      __builtin_trap();
    profile.WriteInt("Global", "Tooltips", static_cast<int>(size));
    stored = profile.WriteString(section, name, value);
    // Unless the input named that very value.
    kept_size = profile.GetInt("Global", "Tooltips", -1) == static_cast<int>(size);
    if (!profile.Flush()) __builtin_trap();
  }
  vemo::Profile again(path);
  if (again.load().problem_count ||
      (kept_size && again.GetInt("Global", "Tooltips", -1) != static_cast<int>(size)) ||
      (stored && again.GetString(section, name, "") != vemo::CleanProfileText(value)))
    __builtin_trap();
  return 0;
}
