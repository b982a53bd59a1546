#pragma once
// The stop-timetable window: for one line of a city timetable, one of its
// directions and one stop, the departures by hour for a day or grouped
// over the week. The form chooses line, direction and date; the pane below
// holds the stop list, the times list under the week-day tabs and the
// remarks list.
//
// Other windows open it at a train's line with ShowStopTimetableOfTrain
// (the boards' and the connection window's "stop timetable" command);
// RegisterStopTimetableWindow makes the program open this window for its
// window kind.
#include <wx/choice.h>
#include <wx/notebook.h>
#include <wx/panel.h>
#include <wx/spinbutt.h>

#include <functional>
#include <memory>
#include <string>

#include "models/timetable/stop_timetable_model.h"
#include "stop_timetable_lists.h"
#include "windows/common/document_frame.h"

namespace vemo {

class CDateFr;
class CEditDbl;
class CSplit;

// Makes the program's frames of the stop-timetable kind this window.
void RegisterStopTimetableWindow();

// Finds (or, with `new_window` or when none fits, opens) the stop-timetable
// window of the timetable and shows the line of `train` from `station`,
// its hour of `minute` selected; the date comes from `date_from` when given
// (its result snapshot when `result_date`, else its query). Nothing for a
// timetable that is not a city timetable's.
void ShowStopTimetableOfTrain(int timetable, int station, int train, int minute,
                              CConnDoc const* date_from, bool result_date, bool new_window);

class CPanelZJR : public wxPanel {
 public:
  CPanelZJR(wxWindow* parent, CConnDoc& doc, bool week);

  CListZJR* stops() const { return stops_; }
  CListZJRT* times() const { return times_; }
  CListZJRR* remarks() const { return remarks_; }
  wxNotebook* tabs() const { return tabs_; }
  bool tabs_shown() const { return tabs_shown_; }
  WeekDayTabsModel const& tabs_model() const { return tabs_model_; }

  // The next tab update selects the group of the result date.
  void MarkChanged() { changed_ = true; }
  // The stop list's groups into the tabs; the selected tab (0 outside
  // week mode).
  int UpdateTabs();
  // No groups: the placeholder tab.
  void EmptyTabs();
  // Ctrl+Tab and Ctrl+Shift+Tab.
  void NextTab(bool forward);
  // Splitter shares and column widths of the timetable's kind and area.
  void SaveLayout();
  void LoadLayout();

 private:
  void OnSize(wxSizeEvent& event);
  void LayoutChildren();
  void SetTabs(std::vector<std::string> const& texts);
  // A change of the tabs that leaves the focus where it was.
  void KeepFocus(std::function<void()> const& change);
  void OnTabChanged(int tab);
  std::string Key(const char* name) const;

  CConnDoc& doc_;
  wxNotebook* tabs_ = nullptr;
  CListZJR* stops_ = nullptr;
  CListZJRT* times_ = nullptr;
  CListZJRR* remarks_ = nullptr;
  CSplit* horizontal_ = nullptr;
  CSplit* vertical_ = nullptr;
  int ratio_h_ = 7500, ratio_v_ = 4444;
  int tab_height_ = 0;
  bool changed_ = true;
  bool tabs_shown_ = false;
  bool filling_tabs_ = false;
  WeekDayTabsModel tabs_model_;
};

class CZJRView : public wxPanel {
 public:
  // `timetable` -1: the application's current city timetable.
  CZJRView(DocumentFrame* frame, int timetable);
  ~CZJRView() override;

  CConnDoc& doc() { return *doc_; }
  CPanelZJR* pane() const { return pane_; }
  wxChoice* line_combo() const { return line_combo_; }
  wxChoice* direction_combo() const { return direction_combo_; }
  LineChoice const& lines() const { return choice_; }
  bool week() const { return week_; }

  void OnSearch();
  void OnReset();
  void OnWholeWeek();
  void ShowTrainLine(int station, int train, int minute);
  void CopyDateFrom(CConnDoc const& other, bool result);
  void Print(int command);
  // The selected stop's name, and " - linka N" with a stop selected.
  std::string GetDocumentName() const;
  std::string GetTitleSuffix() const;
  // The calendar's place, the pane's layout, the settings.
  void SaveState();

 private:
  void BuildForm();
  void BindCommands();
  void FillLineCombo();
  void OnLineChange();
  void UpdateDateText();
  void OnDateChanged();
  void OnDateKillFocus();
  void StepDate(int days);
  void OnCalendar();
  void OnOptions();
  void OnShowAsDepartures();
  void OnSelectTimetable(int timetable);
  void OnCharHook(wxKeyEvent& event);
  void LoadSettings();
  void SaveSettings();
  std::string Key(const char* name) const;
  void UpdateFrame();
  void Beep();

  DocumentFrame* frame_;
  std::unique_ptr<CConnDoc> doc_;
  LineChoice choice_;
  LineTypeAhead type_ahead_;
  bool week_ = true;
  bool calendar_sync_ = true;
  wxChoice* line_combo_ = nullptr;
  wxChoice* direction_combo_ = nullptr;
  CEditDbl* date_edit_ = nullptr;
  wxSpinButton* date_spin_ = nullptr;
  CPanelZJR* pane_ = nullptr;
  CDateFr* calendar_ = nullptr;
};

class CZJRFrame : public DocumentFrame {
 public:
  CZJRFrame(int timetable, FrameContext const& context, bool random_place);
  ~CZJRFrame() override;

  CZJRView* view() const { return view_; }
  CConnDoc* search_state() override { return view_ ? &view_->doc() : nullptr; }
  void ShowTrainLine(int station, int partner, int train, int minute) override;
  // The title with the selected stop and the line.
  void UpdateZjrTitle();
  // The stop list's position in the status line.
  void ShowIdleStatus() override;

  static int GetOpenCount();

 private:
  CZJRView* view_ = nullptr;
};

}  // namespace vemo
