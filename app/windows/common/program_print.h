#pragma once
// The print engine's services as the program gives them: its folder (with
// the templates) and version, the user's documents folder for a file named
// without one, the frames disabled while a job runs, Esc through the
// innermost EscapeWatch, the main window's title as a printer job's name,
// and a finished file opened with the user's program for its type.
#include <string>
#include <vector>

#include "print/print_engine.h"

namespace vemo {

class TimetableSupport;

// Where an output file named without a folder goes: the user's documents
// folder, else the home folder; ends with "/".
std::string UserDocumentsFolder();

PrintServices ProgramPrintServices(IKernel& kernel, IMessages& messages, IPrintServer& print_server,
                                   IClipboard& clipboard, AppSettings const& app,
                                   std::vector<TimetableSupport> const& supports);

}  // namespace vemo
