#pragma once
// What the program reads of the kernel as it starts, apart from any
// window: the load options of its command line, the loaded timetables as
// the menus show them, and each timetable's resources.
#include <vector>

#include "shell/command_line.h"
#include "shell/frame_menus.h"
#include "shell/kernel_api.h"
#include "shell/timetable_loader.h"
#include "shell/timetable_support.h"

namespace vemo {

class Profile;

LoadOptions LoadOptionsFor(CommandLineOptions const& options, char language_letter, int today);

// In index order: each timetable's kind and its name in the language of
// the letter (the timetable's first language when it lacks that one).
std::vector<LoadedTimetable> ReadLoadedTimetables(KernelApi const& kernel, char language_letter);

// In index order: each timetable's resource bundle, colours and
// information folder; the general information pages go into *pages.
std::vector<TimetableSupport> BindTimetableSupports(KernelApi const& kernel, char language_letter,
                                                    Profile const* profile, InfoPages* pages);

}  // namespace vemo
