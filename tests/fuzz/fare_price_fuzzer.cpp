// Prices found connections over damaged fare data. The input is the body of
// a fare extension (make_seeds writes bodies with the project's writer);
// framed and sealed, it is written beside a small rail timetable that names
// it, the set is loaded, a search from its first to its third station finds
// connections, and every one is priced through the exports, in both price
// options and both record layouts. A fare file the reader refuses only
// leaves the timetable without fares.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Qo.h"
#include "fuzz/fuzz_temp_dir.h"
#include "kernel/load/extension_bodies.h"
#include "kernel/load/rich_timetable.h"

namespace {

namespace w = qo::writer;

// The folder with the timetable, written once; the fare file beside it is
// written per input.
std::string const& Folder() {
  static std::string const& folder = []() -> std::string const& {
    std::string const& dir = qo::fuzz::TempDir("qo-fuzz-fares");
    w::TimetableModel model = qo::test::RichModel(23);
    model.extension_names = {"rail.qof"};
    w::SaveFile(dir + "rail.qo", w::WriteTimetable(model).bytes);
    return dir;
  }();
  return folder;
}

uint32_t TouchPrices(int connection) {
  uint32_t sum = 0;
  for (int option : {0, 1}) {
    PRICEDESC_REC* lines = nullptr;
    SECTION_REC* sections = nullptr;
    int lineCount = 0, sectionCount = 0;
    QoGetPriceExt2(nullptr, connection, 'C', option, &lines, &lineCount, &sections, &sectionCount,
                   -1);
    for (int i = 0; i < lineCount; ++i) sum += static_cast<uint32_t>(lines[i].price);
    for (int i = 0; i < sectionCount; ++i) sum += static_cast<uint32_t>(sections[i].count);
    PRICEDESC1_REC* oldLines = nullptr;
    SECTION1_REC* oldSections = nullptr;
    QoGetPrice(nullptr, connection, 'E', option, &oldLines, &lineCount, &oldSections,
               &sectionCount);
    for (int i = 0; i < lineCount; ++i) sum += static_cast<uint32_t>(oldLines[i].price);
  }
  return sum;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string const& folder = Folder();
  w::SaveFile(folder + "rail.qof", qo::test::WithBody(w::ExtensionType::kFares,
                                                      std::vector<uint8_t>(data, data + size)));
  QoCloseData();
  std::string const timetable = folder + "rail.qo";
  const char* paths[] = {timetable.c_str()};
  if (QoInit2(paths, 1, nullptr) != 1) __builtin_trap();
  QoError();
  // Praha hl.n. to Plzeň hl.n. on Monday 6 January 2025 from 7:50.
  int const from = 0, to = 2, list = -1, table = 0;
  int count = 0;
  QoConnection(&from, &list, &table, 1, &to, &list, &table, 1, nullptr, nullptr, nullptr, 0, 470, 6,
               1, 2025, 1, 1, nullptr, &count, nullptr);
  uint32_t sum = 0;
  for (int c = 0; c < count; ++c) sum += TouchPrices(c);
  volatile uint32_t sink = sum;
  (void)sink;
  return 0;
}
