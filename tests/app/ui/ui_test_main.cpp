// The window tests: a real wx application on the display that on_display.sh
// gives, and a failed wx assertion fails the test instead of opening a
// dialog. A warning or critical message of GTK (or GLib) fails the run: it
// tells of a fault the user would see in the terminal.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/types.h>
#include <wx/app.h>
#include <wx/debug.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/init.h>
#include <wx/modalhook.h>

#include <string>
#include <vector>

#include "shell/program_dates.h"
#include "ui/ui_test_support.h"
#include "windows/common/vemo_app.h"
#include "windows/common/wx_text.h"

namespace {

void FailOnAssert(wxString const& file, int line, wxString const& function,
                  wxString const& condition, wxString const& message) {
  ADD_FAILURE_AT(vemo::FromWx(file).c_str(), line)
      << "wx assertion in " << vemo::FromWx(function) << ": " << vemo::FromWx(condition) << " "
      << vemo::FromWx(message);
}

// A dialog would wait for a user who is not there: unless the test expects
// it, it fails the test and answers Cancel at once.
class NoModalDialogs : public wxModalDialogHook {
 protected:
  int Enter(wxDialog* dialog) override {
    // A dialog the test let run (answer wxID_NONE) may ask again as it
    // builds itself.
    if (dialog == running_) return wxID_NONE;
    if (vemo::test::expected_modal) {
      auto answer = std::move(vemo::test::expected_modal);
      vemo::test::expected_modal = nullptr;
      int result = answer(dialog);
      if (result == wxID_NONE) running_ = dialog;
      return result;
    }
    ADD_FAILURE() << "a modal dialog opened: " << vemo::FromWx(dialog->GetTitle()) << " "
                  << vemo::FromWx(dialog->GetLabel());
    return wxID_CANCEL;
  }
  void Exit(wxDialog* dialog) override {
    if (dialog == running_) running_ = nullptr;
  }

 private:
  wxDialog* running_ = nullptr;
};

// GLib's structured log, as its writer function receives it.
struct GLogField {
  const char* key;
  const void* value;
  ssize_t length;
};
constexpr int kLevelError = 1 << 2, kLevelCritical = 1 << 3, kLevelWarning = 1 << 4;
using Writer = int (*)(int, GLogField const*, size_t, void*);

std::vector<std::string> gtk_warnings;
Writer default_writer = nullptr;

// What GTK's printing says on a machine without the desktop's services it
// asks for colour profiles (colord over the system bus): a test machine
// lacks them, a user's desktop has them, and printing goes on without.
bool MissingDesktopService(std::string const& message) {
  for (const char* known : {"failed to contact colord", "Couldn't connect to D-Bus system bus"})
    if (message.rfind(known, 0) == 0) return true;
  return false;
}

int RecordWarnings(int level, GLogField const* fields, size_t count, void* data) {
  if (level & (kLevelError | kLevelCritical | kLevelWarning)) {
    std::string domain, message;
    for (size_t i = 0; i < count; ++i) {
      std::string key = fields[i].key;
      if (fields[i].length != -1) continue;  // binary fields
      if (key == "GLIB_DOMAIN") domain = static_cast<const char*>(fields[i].value);
      if (key == "MESSAGE") message = static_cast<const char*>(fields[i].value);
    }
    if (!MissingDesktopService(message)) gtk_warnings.push_back(domain + ": " + message);
  }
  return default_writer ? default_writer(level, fields, count, data) : 0;
}

void RecordGtkWarnings() {
  auto set_writer = reinterpret_cast<void (*)(Writer, void*, void (*)(void*))>(
      dlsym(RTLD_DEFAULT, "g_log_set_writer_func"));
  default_writer = reinterpret_cast<Writer>(dlsym(RTLD_DEFAULT, "g_log_writer_default"));
  if (set_writer && default_writer) set_writer(RecordWarnings, nullptr, nullptr);
}

}  // namespace

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  if (::testing::GTEST_FLAG(list_tests)) return RUN_ALL_TESTS();
  if (!getenv("DISPLAY")) {
    fprintf(stderr, "The window tests need a display: run them through on_display.sh.\n");
    return 1;
  }
  RecordGtkWarnings();
  // GTK keeps what its dialogs remember (the file dialog's folder and
  // size) in memory for the run: a test leaves the user's settings alone,
  // and a machine without a session bus has no dconf to write them to.
  setenv("GSETTINGS_BACKEND", "memory", 1);
  // The sample timetables are valid from 14.12.2025 to 12.12.2026: the
  // tests run on their last day, whatever the clock says.
  vemo::FixTodayForTesting(vemo::DmyToDayNumber(12, 12, 2026));
  // One application for the whole run, as in the program; the tests start
  // it on their timetables.
  wxApp::SetInstance(new vemo::VemoApp());
  int wx_argc = 1;
  char name[] = "app_ui_tests";
  char* wx_argv[] = {name, nullptr};
  if (!wxEntryStart(wx_argc, wx_argv)) return 1;
  wxSetAssertHandler(FailOnAssert);
  NoModalDialogs no_dialogs;
  no_dialogs.Register();
  int result;
  {
    // The loop the tests wait in.
    wxGUIEventLoop loop;
    wxEventLoopActivator active(&loop);
    result = RUN_ALL_TESTS();
  }
  wxEntryCleanup();
  if (!gtk_warnings.empty()) {
    fprintf(stderr, "GTK printed %zu warning(s) during the test; each is a fault:\n",
            gtk_warnings.size());
    for (std::string const& warning : gtk_warnings) fprintf(stderr, "  %s\n", warning.c_str());
    return 1;
  }
  return result;
}
