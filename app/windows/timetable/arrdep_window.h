#pragma once
// The arrivals/departures window: a form of From, To and the date above
// the board of the place with the route and remarks of the selected train.
// The view holds the window's search state and the board's model; what it
// decides is in models/timetable/board_model.h.
#include <wx/panel.h>
#include <wx/timer.h>

#include <memory>

#include "doc/conn_doc.h"
#include "models/timetable/board_model.h"
#include "models/timetable/trains_model.h"
#include "timetable_lists.h"
#include "timetable_pane.h"
#include "timetable_view.h"
#include "windows/common/document_frame.h"

class wxButton;
class wxComboBox;
class wxSpinButton;
class wxSpinEvent;

namespace vemo {

class CDateFr;
class CEditDbl;
class CComboObj;
class CPanel;

class CArrDepView : public CTimetableView {
 public:
  CArrDepView(DocumentFrame* frame, int timetable);
  ~CArrDepView() override;

  CConnDoc& doc() { return *doc_; }
  ArrDepModel& model() { return *model_; }
  CListAD* board() const { return board_; }
  CTimetablePane* pane() const { return pane_; }
  CComboObj* from_input() const { return from_; }
  CComboObj* to_input() const { return to_; }
  CPanel* popup() const { return popup_; }
  CEditDbl* date_input() const { return date_; }

  // The board of a selected station from another window; with `every_day`
  // by day type 3. The given train is selected on the board.
  void ShowStationBoard(SelectedObject const& selection, bool every_day);
  // The date of another window: its last search (`result`) or its query,
  // `days` later.
  void CopyDateFrom(CConnDoc const& other, bool result, int days = 0);
  // The search command with the form as it is.
  void Search();
  // The board on show again (options, "Active only", "Hide nodes", a new
  // day); nothing without one.
  void Refresh();
  // The time changed (a new day): with "Active only" the trains that run
  // no more are marked again, and the board is computed again.
  void TimeChanged() override;
  // Print (dialog always), the toolbar's print, copy.
  void PrintBoard(bool from_toolbar, bool to_clipboard);

  void SaveState();

 private:
  void BuildForm();
  void BindCommands();
  void AfterBoardChanged();
  void WriteDateText();
  void TakeDateText();
  void ShowPlaces();
  void ShowTrainInTrainsWindow();
  // The stop-timetable window of a city timetable, on this board's date,
  // at the selected row's train and stop.
  void ShowAsStopTimetable();
  // From (0) or To (1) in the place-selection dialog.
  void ChoosePlace(int field);
  void ShowOptions();
  void SelectTimetable(int timetable);
  void Reset(bool keep_items);

  std::unique_ptr<CConnDoc> doc_;
  std::unique_ptr<ArrDepModel> model_;
  CComboObj* from_ = nullptr;
  CComboObj* to_ = nullptr;
  CPanel* popup_ = nullptr;
  CEditDbl* date_ = nullptr;
  wxSpinButton* spin_ = nullptr;
  wxButton* search_ = nullptr;
  CTimetablePane* pane_ = nullptr;
  CListAD* board_ = nullptr;
  CDateFr* calendar_ = nullptr;
};

class CArrDepFrame : public CTimetableFrame {
 public:
  CArrDepFrame(int timetable, FrameContext const& context, bool random_place);
  ~CArrDepFrame() override;

  CArrDepView* view() const { return view_; }
  void ShowStationBoard(SelectedObject const& selection) override;
  CConnDoc* search_state() override { return view_ ? &view_->doc() : nullptr; }
  // The view's name (the board's places, the train) and suffix, or the
  // program's name and the kind's suffix without them.
  void UpdateTitle() override;
  std::string GetDocumentName() const override;
  void ShowIdleStatus() override;

  static int GetOpenCount();

 private:
  CArrDepView* view_ = nullptr;
};

}  // namespace vemo
