/*
 * Defines the event types and walks the window tree to hand one event to all windows below a given
 * one, each parent before its own children.
 */
#include "app_events.h"

#include <wx/window.h>

namespace vemo {

wxDEFINE_EVENT(EVT_REMARKS_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(EVT_TOOLTIPS_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(EVT_COLORS_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(EVT_ACTIVE_ONLY_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(EVT_NODES_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(EVT_LOW_DECK_CHANGED, wxCommandEvent);
wxDEFINE_EVENT(EVT_GET_SELECTED_OBJECT, wxCommandEvent);

void SendToDescendants(wxWindow* window, wxCommandEvent const& event) {
  // Runs over the live child list, so a handler must not add or destroy children of the window
  // being walked.
  for (wxWindow* child : window->GetChildren()) {
    // A fresh copy for each window, so a Skip() in one handler does not carry over to the next.
    wxCommandEvent copy(event);
    child->ProcessWindowEventLocally(copy);
    SendToDescendants(child, event);
  }
}

}  // namespace vemo
