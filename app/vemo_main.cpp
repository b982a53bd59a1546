// The program Vemo.
#include <wx/app.h>
#include <wx/log.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "windows/conn/conn_window.h"
#include "windows/timetable/stop_timetable_window.h"
#include "windows/timetable/trains_window.h"
#include "windows/common/vemo_app.h"
#include "windows/common/wx_text.h"

namespace {

// A failed wx assertion is a fault of the program: said where a report can
// quote it, and the user's work goes on, as wx's own checks do after it,
// instead of ending or asking in a dialog. The tests fail on one.
void ReportAssert(wxString const& file, int line, wxString const& function,
                  wxString const& condition, wxString const& message) {
  std::fprintf(stderr, "%s:%d: wx assertion in %s: %s %s\n", vemo::FromWx(file).c_str(), line,
               vemo::FromWx(function).c_str(), vemo::FromWx(condition).c_str(),
               vemo::FromWx(message).c_str());
}

class VemoMain : public vemo::VemoApp {
 public:
  VemoMain() {
    wxSetAssertHandler(ReportAssert);
    vemo::RegisterStopTimetableWindow();
    vemo::RegisterConnectionWindow();
    vemo::RegisterTimetableWindows();
  }

  // Without a display GTK cannot start; say so in one line, with the
  // command that gives the program a virtual display.
  bool Initialize(int& argc, wxChar** argv) override {
    std::string command = "xvfb-run -a";
    for (int i = 0; i < argc; ++i) command += " " + Quoted(vemo::FromWx(argv[i]));
    {
      wxLogNull quiet;
      if (vemo::VemoApp::Initialize(argc, argv)) return true;
    }
    std::fprintf(stderr, "Vemo needs a display; without one, run it on a virtual display: %s\n",
                 command.c_str());
    return false;
  }

 private:
  // As a shell reads it back.
  static std::string Quoted(std::string const& arg) {
    if (arg.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"
                              "/._-+:,=@%") == std::string::npos &&
        !arg.empty())
      return arg;
    std::string quoted = "'";
    for (char ch : arg) quoted += ch == '\'' ? std::string("'\\''") : std::string(1, ch);
    return quoted + "'";
  }
};

}  // namespace

wxIMPLEMENT_APP(VemoMain);
