#pragma once
// The few things of the windows that wx 3.2 does not tell on GTK, asked of
// the GTK that wx has loaded (bound by name, as no GTK headers are needed
// elsewhere). Each answers nothing when the call is not there.
#include <wx/gdicmn.h>

#include <optional>
#include <string>

class wxToolBar;
class wxTopLevelWindow;
class wxWindow;

namespace vemo {

// Call before the first Show of a frame with a menu or toolbar. Under a
// window manager wx realizes such a window before it shows it and leaves
// it a placeholder size of 2 x 1 pixels; GTK then lays the menu and toolbar
// out in that size (and warns), and the window manager puts the window at
// 0,0 instead of the place asked for. A real size before the first Show
// avoids both.
void PrepareFirstShow(wxTopLevelWindow* window);

// Once the window is on the screen: when the window manager has put its
// frame elsewhere than at `place` (its top-left corner, as asked before the
// first Show), asks for that place again. Under load the manager may take
// a window before GTK has told it the place asked for.
void KeepFirstPlace(wxTopLevelWindow* window, wxPoint place);

// Where the tool at a position of the bar is (separators count), in the
// bar's client coordinates.
std::optional<wxRect> ToolRect(wxToolBar* bar, int position);

// GTK tells of a right click beside the buttons of a toolbar only by a
// signal of its own; this passes it on as the bar's wxEVT_CONTEXT_MENU at
// the mouse, as a right click on a button comes.
void ForwardToolbarContextMenu(wxToolBar* bar);

// The drop-down arrow of a combo box takes no focus, by Tab or by a click:
// Tab goes from the box's text to the next field, as in any form.
void KeepArrowOutOfTabs(wxWindow* combo);

// The name typed into a save dialog of files (a wxFileDialog), without its
// folder; nullopt where GTK cannot tell. And the same name set.
std::optional<std::string> FileChooserName(wxWindow* dialog);
void SetFileChooserName(wxWindow* dialog, std::string const& name);

// True when the window is on the screen (GTK has mapped it).
bool IsMapped(wxWindow* window);

// The rectangle a top-level window takes on the screen with the frame the
// window manager drew around it, as GDK reports it; nullopt before the
// window is realized.
std::optional<wxRect> FrameExtents(wxTopLevelWindow* window);

}  // namespace vemo
