// qobuild: compiles a timetable text source (docs/timetable-text-format.md)
// into a .qo file and the extension files the source names, written beside
// it; or imports a GTFS feed, a .zip file or a folder (docs/gtfs-import.md).
//
//   qobuild rail.txt -o build/data/rail.qo
//   qobuild plzen-gtfs.zip -o plzen.qo
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "gtfs/gtfs_import.h"
#include "qobuild/output_files.h"
#include "qobuild/source_dates.h"
#include "qobuild/text_source.h"
#include "writer/timetable_writer.h"

namespace {

constexpr char kUsage[] =
    "usage: qobuild SOURCE.txt [--valid-on DATE|today] [-o OUT.qo]\n"
    "       qobuild FEED.zip|FEED-FOLDER [--strict] [-o OUT.qo]\n"
    "Compiles a timetable text source into a timetable file (default: the\n"
    "source's name with .qo) and the extension files it names, beside it;\n"
    "or imports a GTFS feed (a .zip file or a folder) into a timetable file;\n"
    "a trip the timetable cannot state is left out with a warning, and\n"
    "--strict refuses the feed at the first warning instead.\n"
    "--valid-on moves every date of a text source by whole weeks so that\n"
    "DATE (day.month.year) lies well inside its validity.\n";

// Trailing separators go first, so the folder plzen/ gives plzen.qo beside it and not a file
// within it. The size test keeps a lone "/" from becoming empty.
std::string DefaultOutput(std::string source) {
  while (source.size() > 1 && (source.back() == '/' || source.back() == '\\')) source.pop_back();
  size_t slash = source.find_last_of("/\\");
  size_t dot = source.rfind('.');
  // A dot before the last separator belongs to a folder's name: data.v2/plzen becomes
  // data.v2/plzen.qo, while plzen-gtfs.zip becomes plzen-gtfs.qo.
  if (dot == std::string::npos || (slash != std::string::npos && dot < slash))
    return source + ".qo";
  return source.substr(0, dot) + ".qo";
}

std::vector<uint8_t> const kNoBytes;

// "reading stop_times.txt  45%" on one line of a terminal, rewritten in
// place; nothing when stderr is not a terminal.
class ProgressLine {
 public:
  ProgressLine() : on_(::isatty(STDERR_FILENO) == 1) {}
  ~ProgressLine() { Clear(); }
  // The phase is padded or cut to exactly 40 characters, so a shorter phase fully covers a longer
  // one shown before it.
  void Show(std::string const& phase, int percent) {
    if (!on_) return;
    std::fprintf(stderr, "\r%-40.40s %3d%%", phase.c_str(), percent);
    std::fflush(stderr);
    shown_ = true;
  }
  // Does nothing unless a line is showing, so the explicit call and the destructor's can both
  // happen.
  void Clear() {
    if (!shown_) return;
    // 45 blanks cover what Show prints: 40 for the phase, a space, three digits and the percent
    // sign.
    std::fprintf(stderr, "\r%-45s\r", "");
    shown_ = false;
  }

 private:
  bool on_;
  bool shown_ = false;
};

// Imports the feed, serialises the model, adds a map when there are points for one, and writes
// both files in a single WriteOutputs call. The warnings and the summary come only after that call
// has succeeded, so a summary on stdout means the files are in place.
int ImportGtfs(std::string const& feed, std::string const& output, bool strict) {
  // Declared before the options, whose callback refers to it. When an exception leaves this
  // function, the destructor wipes the line before main prints the error.
  ProgressLine progress;
  qo::gtfs::ImportOptions options;
  options.strict = strict;
  options.progress = [&](std::string const& phase, int percent) { progress.Show(phase, percent); };
  qo::gtfs::ImportResult result = qo::gtfs::ImportFeed(feed, options);
  progress.Show("writing the timetable", 0);
  qo::writer::WrittenFile file = qo::writer::WriteTimetable(result.model, result.options);
  std::vector<qo::textsource::OutputFile> outputs = {{output, "timetable file", &file.bytes}};
  // Declared outside the if because outputs keeps only a pointer to its bytes, which must live
  // until WriteOutputs returns.
  qo::writer::WrittenFile map;
  // Without points no extension file is made, matching a model that then names no map.
  if (!result.map.station_points.empty()) {
    map = qo::writer::WriteExtension({.type = qo::writer::ExtensionType::kGis,
                                      .owner_id = static_cast<int32_t>(result.model.id),
                                      .gis = result.map});
    outputs.push_back({qo::textsource::ExtensionPath(output, qo::gtfs::kMapExtension),
                       "extension file " + std::string(qo::gtfs::kMapExtension), &map.bytes});
  }
  qo::textsource::WriteOutputs(outputs, {feed});
  progress.Clear();
  for (qo::gtfs::Warning const& w : result.warnings) {
    std::fprintf(stderr, "warning: %s", w.text.c_str());
    // The text already describes the first occurrence, so a count of 3 reads "and 2 more like it".
    if (w.count > 1) std::fprintf(stderr, " (and %zu more like it)", w.count - 1);
    std::fputc('\n', stderr);
  }
  std::string leftOut;
  size_t leftOutCount = 0;
  for (auto const& [reason, count] : result.LeftOut()) {
    // Builds a list such as "3 times go backwards, 1 other reason", with the comma only from the
    // second entry on.
    leftOut += (leftOut.empty() ? "" : ", ") + std::to_string(count) + " " + reason;
    leftOutCount += count;
  }
  std::printf("%s: %zu stations, %zu trains, %zu calendars, %zu bytes, %zu warnings",
              output.c_str(), result.model.stations.size(), result.model.trains.size(),
              result.model.calendars.size(), file.bytes.size(), result.WarningCount());
  if (leftOutCount) std::printf(", %zu trips left out (%s)", leftOutCount, leftOut.c_str());
  std::printf("\n");
  return 0;
}

// Parses the text, with validOn as the day that has to fall within the validity, or 0 to leave the
// dates alone. The return value becomes the exit status.
int Compile(std::string const& source, std::string const& output, int validOn) {
  std::ifstream in(source, std::ios::binary);
  if (!in) {
    std::fprintf(stderr, "qobuild: cannot read %s\n", source.c_str());
    return 1;
  }
  std::stringstream text;
  text << in.rdbuf();
  qo::textsource::CompiledSource parsed = qo::textsource::ParseTimetableSource(text.str(), source);
  if (validOn != 0) {
    // The first parse is needed to learn the validity from which the shift is worked out. A shift
    // of 0 keeps that parse; otherwise the dates are changed in the text and the whole source is
    // parsed again, so the model comes from the shifted text alone.
    int days = qo::textsource::ShiftToHold(parsed.model.first_day, parsed.model.last_day, validOn);
    if (days != 0) {
      parsed = qo::textsource::ParseTimetableSource(
          qo::textsource::ShiftSourceDates(text.str(), days), source);
    }
  }
  qo::textsource::CompiledFiles files = qo::textsource::WriteCompiledSource(parsed);
  std::vector<qo::textsource::OutputFile> outputs = {
      {output, "timetable file", &files.timetable.bytes}};
  // Bound by reference because the address of each file's bytes goes into outputs; a copy would be
  // gone after its turn of the loop.
  for (auto const& [name, file] : files.extensions) {
    outputs.push_back(
        {qo::textsource::ExtensionPath(output, name), "extension file " + name, &file.bytes});
  }
  // Checks the names again, now with the extension files, which main's early check could not know
  // about.
  qo::textsource::WriteOutputs(outputs, {source});
  std::printf("%s: %zu stations, %zu trains, %zu calendars\n", output.c_str(),
              parsed.model.stations.size(), parsed.model.trains.size(),
              parsed.model.calendars.size());
  return 0;
}

}  // namespace

// Exit status 0 means success or a request for help, 2 a command line that cannot be used, and 1 a
// failure while reading, compiling, importing or writing.
int main(int argc, char** argv) {
  // Past a file-size limit the write should fail like a full disk, so that
  // the temporary file is removed and the target kept, rather than the
  // signal ending the program half-way.
  std::signal(SIGXFSZ, SIG_IGN);
  std::string source, output;
  bool strict = false;
  // 0 stands for "no date given", which is why a date that DayOfArgument turns into 0 is refused
  // below.
  int validOn = 0;
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    if (arg == "-h" || arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    }
    if (arg == "--strict") {
      strict = true;
    } else if (arg == "--valid-on" && i + 1 < argc) {
      // Steps over the option's value. When the option comes last there is no value, the condition
      // fails, and the argument ends up at the usage message.
      validOn = qo::textsource::DayOfArgument(argv[++i]);
      if (validOn == 0) {
        std::fprintf(stderr, "qobuild: --valid-on takes a date (13.12.2026) or today, not '%s'\n",
                     argv[i]);
        return 2;
      }
    } else if (arg == "-o" && i + 1 < argc) {
      output = argv[++i];
    } else if (!arg.empty() && arg[0] != '-' && source.empty()) {
      // Only one source is accepted; a second plain argument falls through to the usage message.
      source = arg;
    } else {
      std::fputs(kUsage, stderr);
      return 2;
    }
  }
  if (source.empty()) {
    std::fputs(kUsage, stderr);
    return 2;
  }
  if (output.empty()) output = DefaultOutput(source);
  try {
    // A clash of the output with its own input is refused before any work.
    qo::textsource::CheckOutputNames({{output, "timetable file", &kNoBytes}}, {source});
    if (qo::gtfs::LooksLikeFeed(source)) {
      if (validOn != 0) {
        std::fputs("qobuild: --valid-on moves the dates of a text source, not of a feed\n", stderr);
        return 2;
      }
      return ImportGtfs(source, output, strict);
    }
    return Compile(source, output, validOn);
  } catch (qo::textsource::SourceError const& e) {
    std::fprintf(stderr, "%s\n", e.what());
  } catch (qo::textsource::OutputError const& e) {
    std::fprintf(stderr, "qobuild: %s\n", e.what());
  } catch (std::exception const& e) {
    std::fprintf(stderr, "%s\n", e.what());
  }
  return 1;
}
