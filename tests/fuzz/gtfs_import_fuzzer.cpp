// Imports a GTFS feed held in memory, writes the timetable and reads it back.
// The input is the feed's files one after another, each opened by a line
// "@@ NAME" (make_seeds writes them so). An import either refuses the feed
// (FeedError, or ModelError for a model the writer cannot write) or makes a
// timetable the kernel reads.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "gtfs/gtfs_import.h"
#include "load/read_timetable.h"
#include "writer/timetable_writer.h"

namespace {

class MemoryFeed : public qo::gtfs::FeedFiles {
 public:
  explicit MemoryFeed(std::string_view input) {
    std::string* file = nullptr;
    size_t at = 0;
    while (at < input.size()) {
      size_t end = input.find('\n', at);
      if (end == std::string_view::npos) end = input.size();
      std::string_view line = input.substr(at, end - at);
      if (line.substr(0, 3) == "@@ ")
        file = &files_[std::string(line.substr(3))];
      else if (file)
        file->append(line).append("\n");
      at = end + 1;
    }
  }
  std::optional<std::string> Read(std::string const& name) override {
    auto it = files_.find(name);
    if (it == files_.end()) return std::nullopt;
    return it->second;
  }
  std::string const& Label() const override { return label_; }

 private:
  std::map<std::string, std::string> files_;
  std::string label_ = "fuzz";
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MemoryFeed feed(std::string_view(reinterpret_cast<const char*>(data), size));
  qo::gtfs::ImportResult result;
  try {
    result = qo::gtfs::ImportFeed(feed);
  } catch (qo::gtfs::FeedError const&) {
    return 0;
  }
  qo::writer::WrittenFile file;
  try {
    file = qo::writer::WriteTimetable(result.model, result.options);
  } catch (qo::writer::ModelError const&) {
    return 0;
  }
  qo::TimetableRecord record;
  if (qo::ReadTimetableBytes(file.bytes.data(), file.bytes.size(), &record) != 0) __builtin_trap();
  return 0;
}
