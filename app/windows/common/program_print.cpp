/*
 * Fills a PrintServices with the program's objects, folders and callbacks. The objects are kept as
 * pointers or captured by reference, so all those passed in must outlive the services returned.
 */
#include "program_print.h"

#include <wx/stdpaths.h>

#include "shell/app_settings.h"
#include "shell/paths.h"
#include "shell/timetable_support.h"
#include "escape_watch.h"
#include "base/messages.h"
#include "shell_open.h"
#include "vemo_app.h"
#include "wx_text.h"

namespace vemo {

std::string UserDocumentsFolder() {
  std::string documents = FromWx(wxStandardPaths::Get().GetDocumentsDir());
  if (!IsDirectory(documents)) documents = FromWx(wxGetHomeDir());
  return documents + "/";
}

PrintServices ProgramPrintServices(IKernel& kernel, IMessages& messages, IPrintServer& print_server,
                                   IClipboard& clipboard, AppSettings const& app,
                                   std::vector<TimetableSupport> const& supports) {
  PrintServices services;
  services.kernel = &kernel;
  services.messages = &messages;
  services.print_server = &print_server;
  services.clipboard = &clipboard;
  services.app = &app;
  services.program_folder = GetModuleDir();
  services.documents_folder = UserDocumentsFolder();
  services.program_version = VEMO_VERSION;
  // The supports are read at each call, not when the services are made. The colour of type 0 comes
  // first, and a timetable index below 0 or past the end gives an empty list.
  services.type_colours = [&supports](int timetable) {
    std::vector<uint32_t> colours;
    if (timetable < 0 || timetable >= static_cast<int>(supports.size())) return colours;
    TimetableSupport const& support = supports[timetable];
    for (size_t type = 0; type < support.train_types().size(); ++type)
      colours.push_back(support.Colour(static_cast<int>(type)));
    return colours;
  };
  services.enable_main_window = [](bool enable) { App().EnableFrames(enable); };
  services.main_window_title = [] {
    // Without an application object or a top window the job still gets a name.
    wxWindow* top = wxTheApp ? wxTheApp->GetTopWindow() : nullptr;
    return top ? FromWx(top->GetLabel()) : std::string("Vemo");
  };
  services.poll_abort = [] { return EscapeWatch::PollCurrent(); };
  services.open_file = [&messages](std::string const& path) {
    // ShellOpen returns a text only when it failed, so a file that opens shows no message.
    if (std::optional<std::string> failure = ShellOpen(path))
      messages.Box(373, *failure, MessageIcon::kExclamation);
  };
  return services;
}

}  // namespace vemo
