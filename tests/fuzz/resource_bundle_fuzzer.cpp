// A timetable's resource bundle with a hostile manifest: the manifest is
// written into a bundle folder beside two pictures, the bundle is loaded
// and every train-type string of it is read.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "fuzz/fuzz_temp_dir.h"
#include "shell/timetable_support.h"

namespace {

// The bundle folder with two pictures, made once.
std::string const& BundleFolder() {
  static std::string const& folder = []() -> std::string const& {
    std::string const& dir = qo::fuzz::TempDir("qo-fuzz-bundle");
    std::ofstream(dir + "timetable.png") << "png";
    std::ofstream(dir + "os.png") << "png";
    return dir;
  }();
  return folder;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string const& folder = BundleFolder();
  {
    std::ofstream manifest(folder + "manifest.txt", std::ios::binary | std::ios::trunc);
    manifest.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  }
  vemo::ResourceBundle bundle = vemo::LoadResourceBundle(folder.substr(0, folder.size() - 1));
  uint32_t sum = 0;
  for (auto const& [id, text] : bundle.strings) {
    vemo::TrainTypeResource resource = vemo::ParseTrainTypeResource(text);
    sum += static_cast<uint32_t>(resource.slot) + resource.colour + static_cast<uint32_t>(id);
  }
  volatile uint32_t sink = sum;
  (void)sink;
  return 0;
}
