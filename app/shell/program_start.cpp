/*
 * Gathers what the kernel and the command line say at start-up into plain values. Both kernel
 * loops run over the indexes below QoQoCount and append one element per index, even when QoQoInfo
 * gives null, so a position in the vector is also the timetable's kernel index.
 */
#include "shell/program_start.h"

#include <string>

namespace vemo {

LoadOptions LoadOptionsFor(CommandLineOptions const& options, char language_letter, int today) {
  LoadOptions load;
  load.timetable_files = options.timetable_files;
  load.load_all_found = options.load_all_found;
  load.skip_integrity_check = options.skip_integrity_check;
  load.load_at_once = options.load_at_once;
  load.language_letter = language_letter;
  load.today = today;
  return load;
}

std::vector<LoadedTimetable> ReadLoadedTimetables(KernelApi const& kernel, char language_letter) {
  std::vector<LoadedTimetable> timetables;
  for (int i = 0; i < kernel.QoQoCount(); ++i) {
    TIMETABLEINFO_REC* info = kernel.QoQoInfo(i);
    LoadedTimetable timetable;
    timetable.kind = info ? info->kind : 0;
    if (info && info->names && info->language_count > 0) {
      int language = kernel.QoGetLangIndex(i, language_letter);
      // The language_count test above makes index 0 valid, so an index out of range can fall back
      // to it.
      if (language < 0 || language >= info->language_count) language = 0;
      timetable.name = kernel.FromKernel(info->names[language]);
    }
    timetables.push_back(std::move(timetable));
  }
  return timetables;
}

std::vector<TimetableSupport> BindTimetableSupports(KernelApi const& kernel, char language_letter,
                                                    Profile const* profile, InfoPages* pages) {
  std::vector<TimetableSupport> supports;
  for (int i = 0; i < kernel.QoQoCount(); ++i) {
    TIMETABLEINFO_REC* info = kernel.QoQoInfo(i);
    // A null pointer must not reach the std::string constructor, so a missing path becomes an
    // empty text.
    std::string path = info && info->path ? info->path : "";
    int kind = info ? info->kind : 0, area = info ? info->area : 0;
    const char* resource = kernel.QoGetResExtension(i);
    TimetableSupport support;
    // The same pages pointer goes to each Init, so the timetables share one InfoPages.
    support.Init(i, path, resource ? resource : "", kernel.QoTrTypeCount(i), language_letter, kind,
                 area, profile, pages);
    supports.push_back(std::move(support));
  }
  return supports;
}

}  // namespace vemo
