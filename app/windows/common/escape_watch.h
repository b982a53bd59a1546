#pragma once
// Esc during a print job. While a watch lives, Esc pressed in any window of
// the program but a modal dialog (which closes with it) marks the job to
// stop. Poll lets the program handle the
// events that wait meanwhile, so that its windows repaint and the key
// arrives at all. The frames are disabled during a job and GTK sends them
// no key, so on X Poll also asks whether Esc is down while the program is
// the active one; on Wayland only a window that is enabled sees the key.
#include <wx/eventfilter.h>

namespace vemo {

class EscapeWatch : public wxEventFilter {
 public:
  EscapeWatch();
  ~EscapeWatch() override;
  EscapeWatch(EscapeWatch const&) = delete;
  EscapeWatch& operator=(EscapeWatch const&) = delete;

  int FilterEvent(wxEvent& event) override;
  // Handles the waiting events; true once Esc was pressed.
  bool Poll();
  // The innermost watch's Poll; false while no watch lives (no job runs).
  static bool PollCurrent();

 private:
  bool pressed_ = false;
  EscapeWatch* outer_;
};

}  // namespace vemo
