#pragma once
// What the arrivals/departures and trains windows share. Their frames: the
// toolbar's buttons that follow the timetable on show and its parameters.
// Their views: the window's messages with the list's position as the idle
// status, commands bound to actions and their enabling, the find commands
// over the window's list, and the minute timer that notices a new day.
#include <wx/panel.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <string>

#include "models/timetable/trains_model.h"
#include "base/messages.h"
#include "windows/common/document_frame.h"

namespace vemo {

class CTrainSourceList;

// The buttons follow the view's search state (search_state()): they are
// made once the derived frame has made its view and calls
// UpdateToolbarButtons.
class CTimetableFrame : public DocumentFrame {
 protected:
  CTimetableFrame(WindowKind kind, int timetable, FrameContext const& context, bool random_place);
  // The timetable on show and whether its parameters are the defaults.
  ToolbarChoice ToolbarChoiceOf() override;
};

class CTimetableView : public wxPanel {
 public:
  ~CTimetableView() override;

  // The time changed (a new day); the views compute again what "Active
  // only" hides.
  virtual void TimeChanged() = 0;
  // The list's position in the status line, as when nothing else is said.
  void ShowIdleStatus() { messages().Status(""); }

 protected:
  explicit CTimetableView(DocumentFrame* frame);

  // The window's list, once it is made: the find commands search it and
  // its position is the idle status.
  void SetList(CTrainSourceList* list, bool air);
  void OnCommand(int command, std::function<void()> action);
  void EnableWhen(int command, std::function<bool()> when);
  // The commands 40100 + i of the timetable menu and drop-down: `select`
  // switches to timetable i; the entry of `current` is checked.
  void OnTimetableChoice(std::function<void(int)> select, std::function<int()> current);
  void ShowStatus(std::string const& text);
  IMessages& messages() { return *messages_; }
  // The find dialog (with the typed character when one opened it), then
  // the search from the first row.
  void Find(wxString const& typed);
  void FindNext();

  DocumentFrame* frame_;
  std::unique_ptr<IMessages> messages_;

 private:
  CTrainSourceList* list_ = nullptr;
  bool air_ = false;
  std::string find_mask_;
  bool found_ = false;
  wxTimer day_timer_;
  std::unique_ptr<DayWatch> day_watch_;
};

}  // namespace vemo
