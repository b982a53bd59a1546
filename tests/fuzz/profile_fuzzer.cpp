// The settings file as a user's machine may hold it, any bytes: mended, it
// reads into wxFileConfig without an assertion or an error and is written
// back by wx line for line, and what wx writes needs no mending; through
// the profile itself, a file with problems is kept aside as it was, and
// values the program writes (here parts of the input, as sections, names
// and values) read back after a restart.
#include <wx/debug.h>
#include <wx/fileconf.h>
#include <wx/log.h>
#include <wx/mstream.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include "fuzz/fuzz_temp_dir.h"
#include "shell/profile.h"
#include "shell/profile_mend.h"

namespace {

void TrapOnAssert(wxString const&, int, wxString const&, wxString const&, wxString const&) {
  __builtin_trap();
}

// wx's errors are its word that it left a line or the file out.
class TrapOnError : public wxLog {
 protected:
  void DoLogRecord(wxLogLevel level, wxString const&, wxLogRecordInfo const&) override {
    if (level <= wxLOG_Error) __builtin_trap();
  }
};

std::string ReadFile(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// What wx reads of the text and writes again.
std::string ThroughWx(std::string const& text) {
  wxMemoryInputStream in(text.data(), text.size());
  wxFileConfig config(in, wxConvUTF8);
  wxMemoryOutputStream out;
  if (!config.Save(out, wxConvUTF8)) __builtin_trap();
  std::string saved(out.GetSize(), '\0');
  out.CopyTo(saved.data(), saved.size());
  return saved;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool const traps = [] {
    wxSetAssertHandler(TrapOnAssert);
    delete wxLog::SetActiveTarget(new TrapOnError);
    return true;
  }();
  (void)traps;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  vemo::MendedProfile mended = vemo::MendProfile(bytes);
  if (ThroughWx(mended.text) != mended.text) __builtin_trap();
  vemo::MendedProfile again = vemo::MendProfile(mended.text);
  if (again.problem_count != 0 || again.text != mended.text) __builtin_trap();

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
    if (stored && profile.GetString(section, name, "") != vemo::CleanProfileText(value))
      __builtin_trap();
    if (!profile.Flush()) __builtin_trap();
  }
  std::string written = ReadFile(path);
  vemo::MendedProfile rewritten = vemo::MendProfile(written);
  if (rewritten.problem_count != 0 || rewritten.text != written) __builtin_trap();
  vemo::Profile restarted(path);
  if (restarted.load().problem_count ||
      (kept_size && restarted.GetInt("Global", "Tooltips", -1) != static_cast<int>(size)) ||
      (stored && restarted.GetString(section, name, "") != vemo::CleanProfileText(value)))
    __builtin_trap();
  return 0;
}
