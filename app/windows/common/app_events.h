#pragma once
// What the application tells its windows when a program-wide option
// changes, and how it asks them for their selection. The remark, tooltip
// and colour changes go to every window inside every frame; the others to
// each frame itself.
#include <wx/event.h>

class wxWindow;

namespace vemo {

wxDECLARE_EVENT(EVT_REMARKS_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(EVT_TOOLTIPS_CHANGED, wxCommandEvent);
// The colours dialog changed the display colours: every window redraws.
wxDECLARE_EVENT(EVT_COLORS_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(EVT_ACTIVE_ONLY_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(EVT_NODES_CHANGED, wxCommandEvent);
wxDECLARE_EVENT(EVT_LOW_DECK_CHANGED, wxCommandEvent);

// Asks the windows of the main frame for their selection: GetInt() is 1
// for arrivals, 0 for departures; GetClientData() is the SelectedObject a
// window with a selection fills.
wxDECLARE_EVENT(EVT_GET_SELECTED_OBJECT, wxCommandEvent);

// A copy of the event to every window inside the window (not to the window
// itself), each handled there alone: a window that does not take it passes
// it on to no parent, which hears it once, from here.
void SendToDescendants(wxWindow* window, wxCommandEvent const& event);

}  // namespace vemo
