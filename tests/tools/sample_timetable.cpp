/*
 * Turns sample text sources into loaded timetables for a test fixture. Compiled bytes stay in
 * memory for the whole process, while the files written from them last for one test. Setup must
 * come before loading, which writes into the directory it creates.
 */
#include "tools/sample_timetable.h"

#include <unistd.h>

#include <fstream>
#include <map>
#include <sstream>

#include "Qo.h"
#include "qobuild/text_source.h"
#include "writer/timetable_writer.h"

namespace qo::test {
namespace {

// Each sample is compiled once however many tests load it.
textsource::CompiledFiles const& Compiled(std::string const& name) {
  // Map nodes stay put when others are added, so a returned reference outlives later loads.
  static std::map<std::string, textsource::CompiledFiles> compiled;
  auto it = compiled.find(name);
  if (it != compiled.end()) return it->second;
  std::ifstream in(std::string(QO_DATA_DIR) + "/" + name + ".txt", std::ios::binary);
  if (!in) throw std::runtime_error("missing sample source " + name + ".txt");
  std::stringstream text;
  text << in.rdbuf();
  // Reached only once parsing and writing succeed; a throw leaves no entry behind.
  return compiled
      .emplace(name, textsource::WriteCompiledSource(
                         textsource::ParseTimetableSource(text.str(), name + ".txt")))
      .first->second;
}

}  // namespace

void SampleTimetable::SetUp() {
  // Tests run as processes side by side: a directory per process.
  dir_ = std::filesystem::temp_directory_path() /
         ("qo-sample-" + std::to_string(static_cast<long>(getpid())));
  std::filesystem::create_directories(dir_);
}

void SampleTimetable::TearDown() {
  // Closed first, while the loaded files still exist.
  QoCloseData();
  std::filesystem::remove_all(dir_);
}

void SampleTimetable::LoadSample(std::string const& name) { LoadSamples({name}); }

void SampleTimetable::LoadSamples(std::vector<std::string> const& names) {
  std::vector<std::string> paths;
  for (std::string const& name : names) {
    textsource::CompiledFiles const& files = Compiled(name);
    std::string path = (dir_ / (name + ".qo")).string();
    writer::SaveFile(path, files.timetable.bytes);
    for (auto const& [extension, file] : files.extensions)
      writer::SaveFile(textsource::ExtensionPath(path, extension), file.bytes);
    paths.push_back(path);
  }
  // Pointers are taken only after paths is complete, because its growth could move the strings.
  std::vector<char const*> list;
  for (std::string const& path : paths) list.push_back(path.c_str());
  // Three names must yield 3. A failure returns from this function only, so the caller runs on.
  ASSERT_EQ(QoInit2(list.data(), static_cast<int>(list.size()), nullptr),
            static_cast<int>(list.size()))
      << QoPeekError();
}

}  // namespace qo::test
