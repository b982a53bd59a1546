#pragma once
// The connection window: the frame, its view with the search form (From,
// To and Via, date or day type, time, departure or arrival) above the
// result pane, the progress dialog of a running search and the fare
// dialog. A search runs on a worker thread (doc/search_run.h); the view
// starts it with a job taken from its search state, shows the progress
// modally, and finishes it on the GUI thread when the worker's outcome
// comes (OnSearchDone).
#include <wx/dialog.h>
#include <wx/panel.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "doc/conn_doc.h"
#include "doc/conn_list_model.h"
#include "doc/search_run.h"
#include "shell/frame_menus.h"
#include "windows/common/document_frame.h"

class wxButton;
class wxComboBox;
class wxGauge;
class wxRadioButton;
class wxSpinButton;
class wxStaticText;
class wxTextCtrl;

namespace vemo {

class CComboObj;
class CConnFrame;
class CDateFr;
class CGICache;
class CListConn;
class CMapFrm;
class ConnMapHost;
class CPanel;
class CPanelC;
class IMessages;

// What a connection view sends another for a return journey or an
// onward search.
struct ConnQuery {
  Place from = kNoPlace, to = kNoPlace, via = kNoPlace;
  std::vector<Place> via_list;
  int time = 0;
  bool by_departure = true;
  int date = 0, day_type = 0, weekday_mask = 0;
  bool day_type_mode = false;
};
// The return journey of the connection at `index`: back from its To to its
// From through its vias in reverse, from its arrival, on the result's own
// days (never the form's, which may have been edited since).
ConnQuery ReturnQuery(CConnDoc const& doc, int index);
// The onward search from leg `leg` (above 0) of the connection: false when
// its boarding station stands for no place.
bool OnwardQuery(CConnDoc& doc, int index, int leg, ConnQuery* query);

class CSearchDlg : public wxDialog {
 public:
  CSearchDlg(wxWindow* parent, IKernel& kernel);

  // Shows the dialog and runs its modal loop until StopProgress.
  void StartProgress();
  void StopProgress();
  void SetPhaseText(int string_id);
  wxButton* storno() const { return storno_; }
  wxStaticText* phase() const { return phase_; }

 private:
  void OnTimer(wxTimerEvent& event);
  void OnStorno();

  IKernel& kernel_;
  wxStaticText* phase_;
  wxGauge* gauge_;
  wxButton* storno_;
  wxTimer timer_;
  int phase_id_ = 0;
  bool running_ = false;  // between the start and the end of the modal loop
};

class CConnView : public wxPanel {
 public:
  CConnView(CConnFrame* frame, DocContext& context, CGICache& global_index, Profile* profile);
  ~CConnView() override;

  CConnDoc& doc() { return doc_; }
  CListConn* list() const;
  CPanelC* pane() const { return pane_; }
  CSearchDlg* progress() const { return progress_; }
  // 0 From, 1 To, 2 Via.
  CComboObj* place_input(int field) const;
  CPanel* popup() const { return popup_; }
  wxStaticText* via_label() const { return via_label_; }
  wxTextCtrl* date_edit() const { return date_edit_; }
  wxTextCtrl* time_edit() const { return time_edit_; }
  wxSpinButton* date_spin() const { return date_spin_; }
  wxButton* search_button() const { return search_; }
  bool searching() const { return searching_; }

  // The form's check, then a new search.
  void OnSearch();
  // Starts a search (nothing when one runs here): the worker takes the
  // job, and the progress dialog's modal loop runs until the worker's
  // outcome has come and OnSearchDone has finished the search, so that
  // this returns once the search is over.
  void StartSearch(SearchMode mode);
  // "From->To" of the last new search; empty without rows.
  std::string GetTitleText() const;
  // The frame's status line at rest.
  std::string IdleStatus();
  void LoadQuery(ConnQuery const& query);
  void ResetAll();
  // The field that has the focus back to its start, as the reset of all
  // sets it; false when no field of the form has the focus.
  bool ResetFocusedField(bool dry_run = false);
  void SaveLayout();
  // Tests record what the window tells.
  void set_messages(IMessages* messages) { messages_ = messages; }
  // How another connection window is opened (return and onward search).
  static std::function<CConnFrame*()>& window_opener();
  // The window's map: opened, or brought to the front, showing the
  // selected connection; none while closed.
  void OpenMap();
  CMapFrm* map() const { return map_; }
  // The selected leg's station board, stop timetable or train in its
  // window (a new one with Ctrl held).
  SelectedLeg GetSelectedLeg() const;
  bool CanOpenForLeg(LegCommand command) const;
  void OpenForLeg(LegCommand command);

 private:
  void BuildForm();
  void BindCommands();
  void ShowDate();
  void ShowTime();
  void TakeDate();
  void TakeTime();
  void ShowViaLabel();
  // Via as a place to pass (0) or a change station (1).
  void SetViaType(int type);
  void ShowPlaces();
  // The options changed which timetables take part.
  void TimetablesChanged();
  void Focus(FormVerdict::Field field);
  // The worker's outcome: the state takes it and the list is filled (the
  // gate still held), the progress dialog ends, and the window tells what
  // the search found.
  void OnSearchDone();
  void Report(SearchMode mode, SearchOutcome const& outcome);
  void ChoosePlace(int field);
  void OnFare();
  void OnReturnJourney();
  void OnOnwardSearch();
  // Item `choice` of the context menu's change stations.
  void MoveChange(int choice);
  void RunQueryInNewWindow(ConnQuery const& query);
  // A loaded timetable's kind (1 rail ... 4 air), 0 for none.
  int KindOf(int timetable) const;
  void Print(bool from_toolbar, bool to_clipboard);
  IMessages& messages();

  CConnFrame* frame_;
  CConnDoc doc_;
  Profile* profile_;
  std::unique_ptr<IMessages> own_messages_;
  IMessages* messages_ = nullptr;
  CGICache& global_index_;
  CComboObj *from_ = nullptr, *to_ = nullptr, *via_ = nullptr;
  CPanel* popup_ = nullptr;
  wxStaticText* via_label_ = nullptr;
  wxStaticText* time_label_ = nullptr;
  wxTextCtrl* date_edit_ = nullptr;
  wxTextCtrl* time_edit_ = nullptr;
  wxSpinButton *date_spin_ = nullptr, *time_spin_ = nullptr;
  // Whether the selected connection has a map, as last asked.
  struct MapAsked {
    int connection = -1;
    void* handle = nullptr;
    size_t count = 0;
    bool has_map = false;
  } map_asked_;
  wxRadioButton *departure_ = nullptr, *arrival_ = nullptr;
  wxButton* search_ = nullptr;
  CPanelC* pane_ = nullptr;
  CSearchDlg* progress_ = nullptr;
  CDateFr* calendar_ = nullptr;
  bool notify_calendar_ = true;

  std::string from_text_, to_text_;
  // At most one map window; it tells the view when it closes.
  CMapFrm* map_ = nullptr;
  std::unique_ptr<ConnMapHost> map_host_;
  // The map shows nothing until the list's next selection (a new list or
  // a deleted connection).
  void ClearMap();
  bool searching_ = false;
  SearchJob job_;
  SearchWorker worker_;
  // Written by the worker; read once it is joined.
  SearchOutcome outcome_;
};

class CConnFrame : public DocumentFrame {
 public:
  CConnFrame(FrameContext const& frame_context, DocContext& context, CGICache& global_index,
             bool random_place);
  ~CConnFrame() override;

  CConnView* view() const { return view_; }
  CConnDoc* search_state() override { return view_ ? &view_->doc() : nullptr; }
  std::string GetDocumentName() const override;
  void SelectOptionsTab(int pane_id) override;
  void ShowIdleStatus() override;
  static int GetOpenCount();
  // The panes that show the search settings, as they are now.
  void UpdateSettingsPanes();

 private:
  CConnView* view_ = nullptr;
  // What the setting panes show now.
  struct ShownPanes {
    SearchSettingsPanes settings;
    int timetables = 0;
  };
  std::optional<ShownPanes> shown_panes_;
};

// The application opens connection windows of this kind from now on.
void RegisterConnectionWindow();

}  // namespace vemo
