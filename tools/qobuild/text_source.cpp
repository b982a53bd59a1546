/*
 * Leads from source text to finished file images: parsing yields a CompiledSource, and writing
 * turns its model and extensions into WrittenFile values, held in memory. The line tables filled
 * along the way let a writer error point back into the source. ExtensionPath separately works out
 * where an extension belongs on disk.
 */
#include "qobuild/text_source.h"

#include "qobuild/source_compiler.h"

namespace qo::textsource {

CompiledSource ParseTimetableSource(std::string_view text, std::string const& file_name) {
  return Compiler(file_name).Run(text);
}

CompiledFiles WriteCompiledSource(CompiledSource const& source) {
  CompiledFiles files;
  try {
    files.timetable = writer::WriteTimetable(source.model, source.options);
    for (ExtensionFile const& e : source.extensions) {
      files.extensions.emplace_back(e.name, writer::WriteExtension(e.model));
    }
  } catch (writer::ModelError const& e) {
    // The writer names model positions ("train 3, stop 2: ..."); give the
    // source line of that train, station or calendar where there is one.
    std::string what = e.what();
    // Zero stands for no known line and leaves the number out of the message.
    int line = 0;
    for (auto [prefix, lines] :
         {std::pair{"train ", &source.train_lines}, std::pair{"station ", &source.station_lines},
          std::pair{"calendar ", &source.calendar_lines}}) {
      std::string p = prefix;
      // The prefix must open the message. With train_lines[3] == 57, "train 3, stop 2: ..." comes
      // out as "rail.txt:57: train 3, stop 2: ...".
      if (what.compare(0, p.size(), p) != 0) continue;
      size_t end = what.find_first_not_of("0123456789", p.size());
      std::string digits = what.substr(p.size(), end - p.size());
      if (!IsDigits(digits)) continue;
      size_t index = std::stoul(digits);
      // The writer's positions count from 0 and index the table directly; one past its end leaves
      // the line unset.
      if (index < lines->size()) line = (*lines)[index];
    }
    throw SourceError(source.file_name + (line ? ":" + std::to_string(line) : std::string()) +
                      ": " + what);
  }
  return files;
}

std::string ExtensionPath(std::string const& timetable_path, std::string const& name) {
  if (name.empty() || name.find_first_of("/\\") != std::string::npos) {
    throw SourceError("extension file name '" + name + "' is not a plain file name");
  }
  size_t slash = timetable_path.find_last_of("/\\");
  std::string dir = slash == std::string::npos ? "" : timetable_path.substr(0, slash + 1);
  if (name[0] != '.') return dir + name;
  // The dot is sought in the file name alone, so one in a directory name is never cut at:
  // "data.v2/rail" with ".x" gives "data.v2/rail.x".
  std::string file = timetable_path.substr(dir.size());
  size_t dot = file.rfind('.');
  return dir + (dot == std::string::npos ? file : file.substr(0, dot)) + name;
}

}  // namespace qo::textsource
