#include "escape_watch.h"

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/evtloop.h>
#include <wx/utils.h>

namespace vemo {
namespace {

EscapeWatch* current = nullptr;

}  // namespace

EscapeWatch::EscapeWatch() : outer_(current) {
  current = this;
  wxEvtHandler::AddFilter(this);
}

EscapeWatch::~EscapeWatch() {
  wxEvtHandler::RemoveFilter(this);
  current = outer_;
}

int EscapeWatch::FilterEvent(wxEvent& event) {
  wxEventType type = event.GetEventType();
  if ((type == wxEVT_KEY_DOWN || type == wxEVT_CHAR_HOOK) &&
      static_cast<wxKeyEvent&>(event).GetKeyCode() == WXK_ESCAPE) {
    // A message the job shows (no printer, a file that cannot be written)
    // closes with the key as always.
    if (auto* window = dynamic_cast<wxWindow*>(event.GetEventObject())) {
      auto* dialog = dynamic_cast<wxDialog*>(wxGetTopLevelParent(window));
      if (dialog && dialog->IsModal()) return Event_Skip;
    }
    pressed_ = true;
    // The key stops the job and nothing else.
    return Event_Processed;
  }
  return Event_Skip;
}

bool EscapeWatch::Poll() {
  if (pressed_) return true;
  if (wxEventLoopBase* loop = wxEventLoopBase::GetActive())
    loop->YieldFor(wxEVT_CATEGORY_UI | wxEVT_CATEGORY_USER_INPUT);
  // GTK gives no key to a disabled frame, and every frame is disabled while
  // a job runs; on X the key's state is there to ask all the same.
  if (!pressed_ && wxTheApp && wxTheApp->IsActive() && wxGetDisplayInfo().type == wxDisplayX11 &&
      wxGetKeyState(WXK_ESCAPE))
    pressed_ = true;
  return pressed_;
}

bool EscapeWatch::PollCurrent() { return current && current->Poll(); }

}  // namespace vemo
