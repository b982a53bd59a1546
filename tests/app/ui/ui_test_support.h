#pragma once
// Shared by the window tests: a temporary directory, the answer to a modal
// dialog that a test expects, and waiting for what the windows do.
#include <wx/app.h>
#include <wx/init.h>

#include <functional>
#include <string>

#include "temp_dir.h"
#include "test_deadline.h"

class wxDialog;
class wxWindow;

namespace vemo {
class CListCtr2;
}

namespace vemo::test {

// Answers the next modal dialog instead of failing the test: it gets the
// dialog before it is shown and returns the dialog's result, or wxID_NONE
// to let it run modally (the test then ends it).
inline std::function<int(wxDialog*)> expected_modal;

// Runs the program's events until `done` holds; false only when the test's
// own time is nearly up (test_deadline.h): a busy machine may take long, and
// nothing waits for a fixed time.
bool WaitFor(std::function<bool()> const& done);

// Until every shown top-level window is on the screen and every closed one
// is gone.
bool WaitForWindows();

// Gives the window the keyboard focus and waits until keys the test
// presses reach it: the program's own idea of the focus comes at once, but
// simulated keys go where the window manager put the focus, which follows
// later on a busy machine.
bool FocusForKeys(wxWindow* window);
// The same for a report list, whose keys go to its body.
bool FocusForKeys(CListCtr2* list);

// Raises the window's top-level window and waits until the window manager
// has made it the active one, so that the pointer and keys of the test
// reach it and no other window lies over it (for clicks, and for windows
// that take no focus themselves, such as a toolbar).
bool ActivateForInput(wxWindow* window);

// The window as the screen shows it, kept as a PNG in the folder CI keeps
// (the review pictures); the file's path, empty when it was not written.
std::string SaveScreenshot(wxWindow* window, std::string const& name);

}  // namespace vemo::test
