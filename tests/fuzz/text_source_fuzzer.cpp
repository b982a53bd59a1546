// Compiles a timetable text source and reads what it writes back: a source
// is either refused with a SourceError or becomes a timetable file the
// kernel reads, with extension files the reader takes or refuses cleanly.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "load/read_extension.h"
#include "load/read_timetable.h"
#include "qobuild/text_source.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  namespace ts = qo::textsource;
  ts::CompiledFiles files;
  try {
    files = ts::WriteCompiledSource(ts::ParseTimetableSource(
        std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.txt"));
  } catch (ts::SourceError const&) {
    return 0;
  }
  std::vector<uint8_t> const& bytes = files.timetable.bytes;
  qo::TimetableRecord record;
  if (qo::ReadTimetableBytes(bytes.data(), bytes.size(), &record) != 0) __builtin_trap();
  for (auto const& [name, file] : files.extensions) {
    bool attached = false;
    qo::ReadExtensionBytes(&record, name.c_str(), file.bytes.data(), file.bytes.size(), {},
                           &attached);
  }
  return 0;
}
