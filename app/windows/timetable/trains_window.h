#pragma once
// The trains window: every train of one timetable (or those its filter
// leaves) with the selected train's route and remarks, and the print of
// the selected train's route. What the list decides is in
// models/timetable/trains_model.h.
#include <wx/panel.h>
#include <wx/timer.h>

#include <memory>

#include "doc/conn_doc.h"
#include "models/timetable/trains_model.h"
#include "timetable_lists.h"
#include "timetable_pane.h"
#include "timetable_view.h"
#include "windows/common/document_frame.h"

namespace vemo {

class CTrainsView : public CTimetableView {
 public:
  CTrainsView(DocumentFrame* frame, int timetable);
  ~CTrainsView() override;

  CConnDoc& doc() { return *doc_; }
  CListTrains* list() const { return list_; }
  CTimetablePane* pane() const { return pane_; }

  // Another window asks for a train: its timetable is chosen, its type is
  // let through the filter, and it is selected (a beep and a status text
  // when it is not listed).
  void ShowTrain(int timetable, int train);
  void Refill();
  void TimeChanged() override;
  void PrintTrain(bool from_toolbar, bool to_clipboard);
  void SaveState();
  // The selected train's title, for the frame's.
  std::string TrainTitle() const;

 private:
  void BindCommands();
  void SelectTimetable(int timetable);
  void ShowOptions();
  bool IsAir() const;

  std::unique_ptr<CConnDoc> doc_;
  CTimetablePane* pane_ = nullptr;
  CListTrains* list_ = nullptr;
};

class CTrainsFrame : public CTimetableFrame {
 public:
  CTrainsFrame(int timetable, FrameContext const& context, bool random_place);
  ~CTrainsFrame() override;

  CTrainsView* view() const { return view_; }
  CConnDoc* search_state() override { return view_ ? &view_->doc() : nullptr; }
  // The view's name (the board's places, the train) and suffix, or the
  // program's name and the kind's suffix without them.
  void UpdateTitle() override;
  std::string GetDocumentName() const override;
  void ShowIdleStatus() override;
  static int GetOpenCount();

 private:
  CTrainsView* view_ = nullptr;
};

// The arrivals/departures and trains windows open with their views.
void RegisterTimetableWindows();

}  // namespace vemo
