/*
 * Takes a line, a direction and a date from a form and shows the stop timetable in a pane of three
 * lists with optional week-day tabs. The frame holds the view, and the view holds the document,
 * the form and the pane. A search rebuilds the directions, takes a snapshot of the query and gives
 * the chosen direction to the stop list, whose model calls back into the pane to settle the tabs.
 * Title and status are then drawn from that model. Layout and choices are stored per kind and area
 * of timetable, so they must be saved before the document changes its timetable and loaded
 * afterwards.
 */
#include "stop_timetable_window.h"

#include <wx/button.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/generic/stattextg.h>
#include <wx/utils.h>
#include <wx/weakref.h>

#include <algorithm>

#include "doc/window_services.h"
#include "print/print_engine.h"
#include "windows/print/print_job_ui.h"
#include "shell/command_ids.h"
#include "shell/profile.h"
#include "shell/program_dates.h"
#include "shell/string_table.h"
#include "shell/timetable_kinds.h"
#include "arrdep_window.h"
#include "models/timetable/stop_timetable_print.h"
#include "windows/common/app_events.h"
#include "windows/common/calendar.h"
#include "windows/common/conn_option_sheets.h"
#include "windows/common/pane_status_bar.h"
#include "windows/common/small_controls.h"
#include "windows/common/vemo_app.h"
#include "windows/common/wx_messages.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

constexpr int kWindowSection = 4083;  // "ZJR\Window"
constexpr int kParameters = 4086, kHistory = 4050, kDate = 4085;
constexpr int kOptionsCaption = 307, kTooManyGroups = 313, kLineSuffix = 305, kProduct = 57344;
// This bit is masked out of a train's type before the type is compared with the allowed ones or
// added to them.
constexpr unsigned kLeaveTypeBit = 1u << 26;
// Counts the living frames: the frame's constructor raises it and the destructor lowers it.
int open_count = 0;

std::string Section() { return std::string(LoadResString(kWindowSection)); }

// A value of the window's section kept per kind and area of timetable.
std::string KindAreaKey(CConnDoc const& doc, const char* name) {
  // For kind 2 and area 3 the name "SplitH" becomes "SplitH_2_3".
  return std::string(name) + "_" + std::to_string(doc.current_kind()) + "_" +
         std::to_string(doc.current_area());
}

// The stop list's ColumnSpec and the times list's, as the default share of
// the vertical splitter.
int DefaultSplitV(int area) {
  // The lengths of the column texts stand in for the widths of the lists. With 60 and 20
  // characters the result is 60 * 10000 / 80 = 7500, three quarters for the stops.
  int stops = static_cast<int>(LoadResString(area == 3 ? 1013 : 1014).size());
  int times = static_cast<int>(LoadResString(1015).size());
  return stops * 10000 / (stops + times);
}

// The empty page of a week-day tab: the tabs choose, the page shows
// nothing and never takes the focus from the lists.
class TabPage : public wxPanel {
 public:
  explicit TabPage(wxWindow* parent) : wxPanel(parent) {}
  bool AcceptsFocus() const override { return false; }
};

}  // namespace

// ---- The pane ----

CPanelZJR::CPanelZJR(wxWindow* parent, CConnDoc& doc, bool week)
    : wxPanel(parent, wxID_ANY), doc_(doc), tabs_shown_(week) {
  tabs_ = new wxNotebook(this, wxID_ANY);
  stops_ = new CListZJR(this, wxID_ANY, doc_);
  times_ = new CListZJRT(this, wxID_ANY, stops_);
  remarks_ = new CListZJRR(this, wxID_ANY, stops_);
  // The lists refer to one another, so the links are made once all three exist.
  stops_->SetFollowers(times_, remarks_);
  times_->set_remarks(remarks_);
  remarks_->set_times(times_);
  stops_->SetupList();
  times_->SetupList();
  remarks_->SetupList();
  // The model calls this to bring the tabs in line with its groups and to learn which group is
  // selected.
  stops_->model().set_update_tabs([this] { return UpdateTabs(); });

  horizontal_ = new CSplit(true);
  horizontal_->Create(this, wxID_ANY);
  horizontal_->SetRange(3333, 0);
  vertical_ = new CSplit(false);
  vertical_->Create(this, wxID_ANY);
  vertical_->SetRange(1666, 0);
  // Both bars send the same event; its source tells which of the two ratios the new value
  // replaces.
  Bind(EVT_SPLIT_MOVED, [this](wxCommandEvent& event) {
    (event.GetEventObject() == horizontal_ ? ratio_h_ : ratio_v_) = event.GetInt();
    LayoutChildren();
  });

  // The strip's height: of one tab, measured once.
  EmptyTabs();
  // EmptyTabs has just put in a placeholder page, so the strip has a tab to measure even before
  // the first search.
  tab_height_ = tabs_->GetBestSize().y;
  tabs_->Show(tabs_shown_);
  tabs_->Bind(wxEVT_NOTEBOOK_PAGE_CHANGED, [this](wxBookCtrlEvent& event) {
    // Page changes that come from filling the strip are ignored here, otherwise they would count
    // as the user's choice of a tab.
    if (!filling_tabs_) OnTabChanged(event.GetSelection());
  });
  // The stored column widths are applied to columns that SetupList has already loaded.
  LoadLayout();
  Bind(wxEVT_SIZE, &CPanelZJR::OnSize, this);
}

std::string CPanelZJR::Key(const char* name) const { return KindAreaKey(doc_, name); }

void CPanelZJR::LoadLayout() {
  Profile* profile = doc_.context().profile;
  // The defaults are set first: they remain when there is no profile, and serve as the fallback
  // for values that were not stored.
  ratio_h_ = 7500;
  ratio_v_ = DefaultSplitV(doc_.current_area());
  if (!profile) return;
  ratio_h_ = profile->GetInt(Section(), Key("SplitH"), ratio_h_);
  ratio_v_ = profile->GetInt(Section(), Key("SplitV"), ratio_v_);
  stops_->LoadColumnWidths(*profile, kWindowSection, Key("Header"));
  times_->LoadColumnWidths(*profile, kWindowSection, Key("Route"));
}

// The keys follow the document's current kind and area, so this has to run before another
// timetable is selected.
void CPanelZJR::SaveLayout() {
  Profile* profile = doc_.context().profile;
  if (!profile) return;
  profile->WriteInt(Section(), Key("SplitH"), ratio_h_);
  profile->WriteInt(Section(), Key("SplitV"), ratio_v_);
  stops_->SaveColumnWidths(*profile, kWindowSection, Key("Header"));
  times_->SaveColumnWidths(*profile, kWindowSection, Key("Route"));
}

void CPanelZJR::OnSize(wxSizeEvent& event) {
  event.Skip();
  LayoutChildren();
}

void CPanelZJR::LayoutChildren() {
  wxSize size = GetClientSize();
  int sash = CSplit::kBarWidth;
  ZjrPaneRects rects =
      LayoutZjrPane(size.x, size.y, ratio_h_, ratio_v_, sash, sash, tabs_shown_ ? tab_height_ : 0);
  auto place = [](wxWindow* window, ZjrPaneRects::Rect const& rect) {
    // In a very small window a computed size can fall below zero, and wx reads -1 as a default
    // instead of a size, so negative values become 0.
    window->SetSize(rect.x, rect.y, std::max(rect.width, 0), std::max(rect.height, 0));
  };
  place(stops_, rects.stops);
  place(times_, rects.times);
  place(remarks_, rects.remarks);
  place(horizontal_, rects.horizontal);
  place(vertical_, rects.vertical);
  if (tabs_shown_) place(tabs_, rects.tabs);
  // Where the bars may be dragged, in screen coordinates.
  if (!IsShownOnScreen()) return;
  wxPoint origin = ClientToScreen(wxPoint(0, 0));
  // Both tracks begin at the top of the stops, which leaves the tab strip out. In a pane 600 high
  // with the stops starting at 30, the horizontal bar may move within 570, while the vertical one
  // is confined to the height of the stops.
  horizontal_->SetTrack(wxRect(origin.x, origin.y + rects.stops.y, size.x, size.y - rects.stops.y));
  vertical_->SetTrack(wxRect(origin.x, origin.y + rects.stops.y, size.x, rects.stops.height));
}

// Runs a change of the tabs with page events ignored, then returns the focus to the window that
// had it. The focus has to be read before the change, which may itself move it.
void CPanelZJR::KeepFocus(std::function<void()> const& change) {
  wxWindow* focus = FindFocus();
  filling_tabs_ = true;
  change();
  filling_tabs_ = false;
  // GTK hands the focus to the page it shows, at once or once it is shown:
  // the lists keep it.
  if (!focus || focus == tabs_ || focus->GetParent() == tabs_) return;
  // The second restore runs later, when the window may already be gone; the weak reference is then
  // null and nothing is done.
  wxWeakRef<wxWindow> kept(focus);
  auto restore = [this, kept] {
    wxWindow* now = FindFocus();
    // The focus is taken back from a tab page alone, so a window the user has moved to in the
    // meantime keeps it.
    if (kept && now && now->GetParent() == tabs_) kept->SetFocus();
  };
  restore();
  CallAfter(restore);
}

void CPanelZJR::SetTabs(std::vector<std::string> const& texts) {
  // The pages are renamed in place and only the surplus added or removed:
  // a strip without pages, even for a moment, is one GTK cannot draw.
  KeepFocus([&] {
    size_t count = texts.size();
    // Going from three pages to two renames pages 0 and 1 and deletes page 2. An empty list of
    // texts deletes nothing, because the strip must keep a page.
    for (size_t i = 0; i < count; ++i) {
      if (i < tabs_->GetPageCount())
        tabs_->SetPageText(i, U8(texts[i]));
      else
        tabs_->AddPage(new TabPage(tabs_), U8(texts[i]));
    }
    while (tabs_->GetPageCount() > count && count > 0) tabs_->DeletePage(tabs_->GetPageCount() - 1);
  });
}

void CPanelZJR::EmptyTabs() {
  // The next groups make their tabs anew, though they were shown before.
  tabs_model_.SetGroups({}, -1, 0);
  // A single placeholder page stands for "no groups", since the strip may not be left without
  // pages.
  SetTabs({" ... "});
}

// Matches the strip to the model's groups and returns the index of the selected one. Outside the
// whole-week mode the tabs are left as they are and the result is 0.
int CPanelZJR::UpdateTabs() {
  StopListModel const& model = stops_->model();
  int selected = 0;
  if (model.week()) {
    // The date of the query is passed when a change was marked, otherwise -1; the tab selected now
    // goes along in both cases.
    WeekDayTabsModel::Change change = tabs_model_.SetGroups(
        model.table().group_days, changed_ ? doc_.last_query().date : -1, tabs_->GetSelection());
    if (change.rebuilt) {
      if (tabs_model_.count() == 0)
        EmptyTabs();
      else
        SetTabs(tabs_model_.texts());
    }
    selected = change.selected;
    // The index is checked against the real pages, as the placeholder does not stand for a group.
    // ChangeSelection sends no page event, so the model is not called back from here.
    if (tabs_model_.count() > 0 && selected < static_cast<int>(tabs_->GetPageCount()) &&
        tabs_->GetSelection() != selected)
      KeepFocus([&] { tabs_->ChangeSelection(selected); });
  }
  // The mark serves one update and is cleared in both modes, so the next search on the same date
  // does not pass the date again.
  changed_ = false;
  // The layout reserves height for the strip when it is shown, so the children are placed anew
  // when the mode changes.
  if (model.week() != tabs_shown_) {
    tabs_shown_ = model.week();
    tabs_->Show(tabs_shown_);
    LayoutChildren();
  }
  return selected;
}

void CPanelZJR::OnTabChanged(int tab) { stops_->SelectGroup(tab); }

void CPanelZJR::NextTab(bool forward) {
  int current = tabs_->GetSelection();
  int next = forward ? tabs_model_.NextTab(current) : tabs_model_.PreviousTab(current);
  // A negative index means there is no tab to go to.
  if (next < 0) return;
  KeepFocus([&] { tabs_->ChangeSelection(next); });
  // ChangeSelection raises no event, so the handler that a click would reach is called by hand.
  OnTabChanged(next);
}

// ---- The view ----

CZJRView::CZJRView(DocumentFrame* frame, int timetable)
    : wxPanel(frame, wxID_ANY),
      frame_(frame),
      doc_(std::make_unique<CConnDoc>(App().window_services().context(), kParameters, kHistory,
                                      kDate,
                                      timetable >= 0 ? timetable : CConnDoc::kCurrentTimetable)),
      choice_(*doc_) {
  // The settings come before the form: BuildForm passes week_ to the pane, and FillLineCombo works
  // with the stored line and direction.
  LoadSettings();
  BuildForm();
  FillLineCombo();
  UpdateDateText();
  calendar_ = new CDateFr(*doc_, CDateFr::kZjrCalendar, this, false);
  BindCommands();
}

CZJRView::~CZJRView() {
  if (calendar_) calendar_->Destroy();
}

void CZJRView::BuildForm() {
  auto* form = new wxBoxSizer(wxHORIZONTAL);
  auto label = [&](const char* text) {
    form->Add(new wxStaticText(this, wxID_ANY, U8(text)), 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
  };
  label("&Linka:");
  line_combo_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(160, -1));
  form->Add(line_combo_, 0, wxALL, 4);
  label("S&měr:");
  direction_combo_ = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxSize(260, -1));
  form->Add(direction_combo_, 1, wxALL, 4);
  // A label that opens the calendar: GTK gives a plain one no clicks.
  auto* date_label = new wxGenericStaticText(this, wxID_ANY, U8("Da&tum:"));
  date_label->Bind(wxEVT_LEFT_DOWN, [this](wxMouseEvent&) { OnCalendar(); });
  form->Add(date_label, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 6);
  date_edit_ = new CEditDbl(this, wxID_ANY);
  form->Add(date_edit_, 0, wxALL, 4);
  date_spin_ = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  // The date lives in the document and the control's own value is not read; the range just leaves
  // room for steps both ways.
  date_spin_->SetRange(-1000, 1000);
  form->Add(date_spin_, 0, wxTOP | wxBOTTOM, 4);
  auto* search = new wxButton(this, wxID_ANY, U8("V&yhledat"));
  form->Add(search, 0, wxALL, 4);

  pane_ = new CPanelZJR(this, *doc_, week_);
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(form, 0, wxEXPAND);
  column->Add(pane_, 1, wxEXPAND | wxLEFT | wxRIGHT | wxBOTTOM, 4);
  SetSizer(column);

  line_combo_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    // The choice has to know the new line before OnLineChange rebuilds the directions from it.
    choice_.SelectLine(line_combo_->GetSelection());
    OnLineChange();
  });
  direction_combo_->Bind(wxEVT_CHOICE, [this](wxCommandEvent&) {
    // A new direction is just remembered; the lists keep their rows until the next search.
    choice_.set_direction(direction_combo_->GetSelection());
  });
  search->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSearch(); });
  date_edit_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    // wx needs focus events to go on to the native control, so the event is skipped before the
    // date is handled.
    event.Skip();
    OnDateKillFocus();
  });
  Bind(EVT_EDIT_DBLCLK, [this](wxCommandEvent&) {
    doc_->SetToday();
    UpdateDateText();
    date_edit_->SelectAll();
  });
  date_spin_->Bind(wxEVT_SPIN_UP, [this](wxSpinEvent&) { StepDate(1); });
  date_spin_->Bind(wxEVT_SPIN_DOWN, [this](wxSpinEvent&) { StepDate(-1); });
  Bind(EVT_DATE_CHANGED, [this](wxCommandEvent&) { OnDateChanged(); });
  Bind(EVT_DATE_DONE, [this](wxCommandEvent&) { date_edit_->SetFocus(); });
  Bind(EVT_REMARKS_CHANGED, [this](wxCommandEvent&) {
    // Searching again makes sense when there is a result to refresh; on an empty window OnSearch
    // could beep without the user having asked for anything.
    if (pane_->stops()->GetItemCount() > 0) OnSearch();
  });
  // The hook gets keys before the focused child does, which lets OnCharHook take them from the
  // date field and the line combo.
  Bind(wxEVT_CHAR_HOOK, &CZJRView::OnCharHook, this);

  CListZJR* stops = pane_->stops();
  stops->set_title_notice([this] { UpdateFrame(); });
  stops->SetSelectionNotice([this] {
    // The view knows its frame by the base class, so the cast finds out whether the status
    // function is there.
    if (auto* frame = dynamic_cast<CZJRFrame*>(frame_)) frame->ShowIdleStatus();
  });
}

void CZJRView::BindCommands() {
  auto on = [this](int command, std::function<void()> action) {
    Bind(
        wxEVT_MENU, [action](wxCommandEvent&) { action(); }, cmd::ToWxId(command));
  };
  on(cmd::kSearch, [this] { OnSearch(); });
  on(cmd::kReset, [this] { OnReset(); });
  on(cmd::kOptions, [this] { OnOptions(); });
  on(cmd::kOptionsChanged, [this] { OnOptions(); });
  on(cmd::kShowAsDepartures, [this] { OnShowAsDepartures(); });
  on(cmd::kWholeWeek, [this] { OnWholeWeek(); });
  on(cmd::kCalendar, [this] { OnCalendar(); });
  // The three commands share one path; the command number later tells Print whether to copy and
  // whether the toolbar asked.
  for (int command : {cmd::kPrint, cmd::kPrintFromToolbar, cmd::kCopy})
    on(command, [this, command] { Print(command); });
  auto has_rows = [this](wxUpdateUIEvent& event) {
    // Printing and copying work on the rows shown, so they are disabled while the stop list is
    // empty.
    event.Enable(pane_->stops()->GetItemCount() > 0);
  };
  for (int command : {cmd::kPrint, cmd::kPrintFromToolbar, cmd::kCopy})
    Bind(wxEVT_UPDATE_UI, has_rows, cmd::ToWxId(command));
  Bind(
      wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(week_); },
      cmd::ToWxId(cmd::kWholeWeek));
  // The timetables take a block of menu ids, and the offset in it is the timetable's number: the
  // id first + 3 selects timetable 3.
  int first = cmd::ToWxId(cmd::kSettingsTimetableBase);
  Bind(
      wxEVT_MENU,
      [this, first](wxCommandEvent& event) { OnSelectTimetable(event.GetId() - first); }, first,
      first + cmd::kRangeSize - 1);
  Bind(
      wxEVT_UPDATE_UI,
      [this, first](wxUpdateUIEvent& event) {
        int timetable = event.GetId() - first;
        int area = 0;
        // The window handles city timetables, so entries of another kind are disabled.
        event.Enable(doc_->kernel().QoTrCategory(timetable, &area) == kKindCity);
        event.Check(timetable == doc_->current_timetable());
      },
      first, first + cmd::kRangeSize - 1);
}

std::string CZJRView::Key(const char* name) const { return KindAreaKey(*doc_, name); }

void CZJRView::LoadSettings() {
  Profile* profile = doc_->context().profile;
  if (!profile) return;
  choice_.set_line_name(profile->GetString(Section(), Key("Line"), ""));
  choice_.set_direction_text(profile->GetString(Section(), Key("Direction"), ""));
  // A value that was not stored counts as 1, so the whole week is the default.
  week_ = profile->GetInt(Section(), Key("Whole week"), 1) != 0;
}

void CZJRView::SaveSettings() {
  // The current direction text is handed to the choice before its remembered direction is written
  // below.
  choice_.set_direction_text(choice_.direction_text());
  Profile* profile = doc_->context().profile;
  if (!profile) return;
  profile->WriteString(Section(), Key("Line"), choice_.line_name());
  profile->WriteString(Section(), Key("Direction"), choice_.remembered_direction());
  profile->WriteInt(Section(), Key("Whole week"), week_ ? 1 : 0);
}

void CZJRView::SaveState() {
  if (calendar_) calendar_->SaveWindowState();
  pane_->SaveLayout();
  SaveSettings();
  doc_->SaveSettings();
}

void CZJRView::FillLineCombo() {
  wxBusyCursor busy;
  choice_.FillLines();
  line_combo_->Clear();
  for (LineItem const& line : choice_.lines()) line_combo_->Append(U8(line.text));
  // A negative line means that none was found, and the combo then stays without a selection.
  if (choice_.line() >= 0) line_combo_->SetSelection(choice_.line());
  OnLineChange();
}

// Rebuilds the directions for the chosen line and the current date and mode. Without a line it
// returns early and leaves the direction combo alone.
void CZJRView::OnLineChange() {
  if (choice_.line() < 0) return;
  // The combo's selection is read back before the rebuild, so the direction shown there is the one
  // the choice starts from. Code that sets a direction must therefore set the combo too.
  choice_.set_direction(direction_combo_->GetSelection());
  choice_.OnLineChange(week_);
  direction_combo_->Clear();
  for (std::string const& text : choice_.direction_texts()) direction_combo_->Append(U8(text));
  if (choice_.direction() >= 0) direction_combo_->SetSelection(choice_.direction());
}

void CZJRView::Beep() { wxBell(); }

void CZJRView::OnSearch() {
  // The date or the options may have changed since the directions were filled, so they are rebuilt
  // before one is used.
  OnLineChange();
  CListZJR* stops = pane_->stops();
  if (choice_.line() < 0 || choice_.direction() < 0) {
    // With no line or direction to show, the old result goes away. If there is a line and the
    // whole week is on, the strip still appears with its placeholder.
    stops->DeleteAllRows();
    if (choice_.line() >= 0 && week_) {
      stops->model().set_week(true);
      pane_->EmptyTabs();
    }
    UpdateFrame();
    Beep();
    return;
  }
  // The comparison needs the date of the previous search, so it must come before the snapshot
  // replaces it. A new date marks the change that lets UpdateTabs pass the date on.
  if (doc_->last_query().date != doc_->date()) pane_->MarkChanged();
  doc_->SnapshotQuery();
  stops->SetDirection(choice_.directions()[choice_.direction()], choice_.line_train(),
                      doc_->GetTypeMask(false), week_, choice_.line_name());
}

void CZJRView::OnReset() {
  pane_->EmptyTabs();
  pane_->stops()->DeleteAllRows();
  // The mark makes the next search pass its date to the tabs, even if that date equals the
  // previous one.
  pane_->MarkChanged();
  doc_->SetToday();
  UpdateDateText();
  date_edit_->SelectAll();
  line_combo_->SetFocus();
  UpdateFrame();
}

void CZJRView::OnWholeWeek() {
  // The mark is set before the search below, whose tab update uses it up.
  pane_->MarkChanged();
  week_ = !week_;
  // The whole week and the day-type mode exclude each other, so turning the first on ends the
  // second and the date text is written again.
  if (week_ && doc_->day_type_mode()) {
    doc_->SetDayTypeMode(false);
    UpdateDateText();
  }
  OnLineChange();
  if (pane_->stops()->GetItemCount() > 0) {
    OnSearch();
  } else {
    // Without a result there is nothing to search again, but the strip still has to appear or
    // vanish with the mode.
    pane_->stops()->model().set_week(week_);
    pane_->UpdateTabs();
  }
}

void CZJRView::UpdateDateText() {
  // ChangeValue sends no text event, so writing the date does not look like typing.
  date_edit_->ChangeValue(U8(doc_->FormatDateText(0, false)));
  if (calendar_sync_ && calendar_) {
    // The calendar is told through a posted event, so it reads the new date after the current
    // handler has returned.
    wxCommandEvent sync(EVT_DATE_SYNC);
    wxPostEvent(calendar_, sync);
  }
  // The directions depend on the date.
  OnLineChange();
}

// Handles a date chosen in the calendar. Normally the calendar is not told about its own change,
// so calendar_sync_ is off during the update. If the day-type mode has to end because the whole
// week is on, the calendar is informed after all.
void CZJRView::OnDateChanged() {
  if (doc_->day_type_mode() && week_)
    doc_->SetDayTypeMode(false);
  else
    calendar_sync_ = false;
  UpdateDateText();
  date_edit_->SelectAll();
  calendar_sync_ = true;
}

void CZJRView::OnDateKillFocus() {
  std::string text = FromWx(date_edit_->GetValue());
  // Leaving the field without a change must not parse the text or rebuild the directions.
  if (text == doc_->FormatDateText(0, false)) return;
  doc_->ParseDateText(text, false);
  // The field is written again from the document, so it shows the date in the document's own form
  // and not as typed.
  UpdateDateText();
}

void CZJRView::StepDate(int days) {
  doc_->StepDate(days);
  UpdateDateText();
  date_edit_->SelectAll();
}

void CZJRView::OnCalendar() {
  if (!calendar_) return;
  if (!calendar_->IsShown()) calendar_->Show();
  calendar_->SetFocus();
  calendar_->ShowSelectedPage();
}

void CZJRView::OnOptions() {
  SheetServices services;
  services.messages = &App().messages();
  services.supports = &App().supports();
  COptionsQoSingle sheet(*doc_, this, kOptionsCaption, services);
  if (sheet.ShowModal() != wxID_OK) return;
  doc_->MarkSettingsChanged();
  // The options can change which lines are offered, so the combo is filled again even when no
  // result is shown.
  FillLineCombo();
  StopListModel const& model = pane_->stops()->model();
  if (pane_->stops()->GetItemCount() == 0) return;
  unsigned type =
      doc_->kernel().QoTrType(doc_->current_timetable(), model.train()) & ~kLeaveTypeBit;
  // The rows stay when all bits of the train's type are still allowed. For type 6 a mask of 7
  // gives 6 and keeps them; a mask of 2 gives 2, which differs from 6, and the rows go.
  if ((type & doc_->GetTypeMask(false)) != type) pane_->stops()->DeleteAllRows();
}

void CZJRView::OnShowAsDepartures() {
  StopListModel const& model = pane_->stops()->model();
  SelectedObject record = model.GetSelectedObject(pane_->times()->GetSelectedItem());
  // Noted before the fallback below, which also sets found. It tells the board whether the date
  // belongs to a shown stop timetable or to the form.
  bool stop_selected = record.found != 0;
  if (!record.found && choice_.direction() >= 0) {
    CDirectionRec const& direction = choice_.directions()[choice_.direction()];
    // With no stop selected, the first and last stations of the chosen direction are used.
    record = {
        1, doc_->current_timetable(), direction.stations.front(), direction.stations.back(), 0, -1};
  }
  // The board's word after the two stations asks for departures: those
  // from the stop towards the direction's end.
  record.reserved = 1;
  // Holding Ctrl asks for a new window instead of one that is already open.
  DocumentFrame* board =
      App().FindOrOpen(WindowKind::kArrDep, doc_->current_timetable(), wxGetKeyState(WXK_CONTROL));
  if (!board) return;
  // On this window's day: the one its stop timetable was made for.
  if (auto* arrdep = dynamic_cast<CArrDepFrame*>(board))
    arrdep->view()->CopyDateFrom(*doc_, stop_selected, 0);
  if (record.found) board->ShowStationBoard(record);
}

// Finds the line and direction of a train and searches with the given stop and hour preselected.
// It returns early, without a search, when the line or the direction is not found.
void CZJRView::ShowTrainLine(int station, int train, int minute) {
  week_ = false;
  IKernel& kernel = doc_->kernel();
  int timetable = doc_->current_timetable();
  unsigned type = kernel.QoTrType(timetable, train) & ~kLeaveTypeBit;
  // The train's type may be excluded by the options. When AllowTypes reports a change, the lines
  // are filled again so that the train's line can be found.
  if (doc_->AllowTypes(type)) FillLineCombo();
  std::string number;
  // A language the timetable does not have gives a negative index, and the first language is used
  // instead.
  int language = std::max(0, kernel.QoGetLangIndex(timetable, doc_->context().language_letter));
  kernel.QoTrainInfo(timetable, language, train, &number, nullptr, nullptr);
  kernel.QoError();
  int line = choice_.FindLineOfNumber(number);
  if (line < 0) return;
  choice_.SelectLine(line);
  line_combo_->SetSelection(line);
  // OnLineChange reads the direction from this combo, so the previous line's selection is cleared
  // first.
  direction_combo_->SetSelection(wxNOT_FOUND);
  OnLineChange();
  std::span<const ROUTE2_REC> route = kernel.QoTrainRoute(timetable, train);
  std::vector<ROUTE2_REC> stops(route.begin(), route.end());
  int direction = choice_.FindDirectionOfRoute(stops);
  if (direction < 0) return;
  choice_.set_direction(direction);
  // OnSearch reads the direction back from the combo, so setting it in the choice alone would not
  // last.
  direction_combo_->SetSelection(direction);
  // Station and minute must be in place before the search: the stop is selected while the rows are
  // filled, and the hour at the next refill of the times.
  pane_->stops()->model().set_selected_station(station);
  pane_->times()->set_preselect_minute(minute);
  OnSearch();
}

void CZJRView::CopyDateFrom(CConnDoc const& other, bool result) {
  doc_->CopyDateFrom(other, result);
  UpdateDateText();
}

// Moves the window to another timetable. Layout and choices are saved under the old keys, the
// result is cleared, and after the switch the same names lead to the new keys. The current
// timetable is refused at the start, which spares a needless reset.
void CZJRView::OnSelectTimetable(int timetable) {
  if (timetable == doc_->current_timetable()) return;
  pane_->SaveLayout();
  SaveSettings();
  OnReset();
  doc_->SelectTimetable(timetable);
  // The date is written again when the new validity range calls for it.
  if (doc_->UpdateValidityRange()) UpdateDateText();
  LoadSettings();
  pane_->LoadLayout();
  FillLineCombo();
  UpdateFrame();
}

void CZJRView::Print(int command) {
  StopTimetablePrint source(*doc_, pane_->stops()->model());
  // The source is asked before the print job starts; with too many groups the user gets a message
  // and nothing is printed.
  if (source.TooManyGroups()) {
    WxMessages messages(this, {});
    messages.Box(kTooManyGroups, std::string(LoadResString(kTooManyGroups)), MessageIcon::kStop,
                 MessageButtons::kOk);
    return;
  }
  RunWindowPrintJob(frame_, source, {command == cmd::kCopy, command == cmd::kPrintFromToolbar});
}

void CZJRView::OnCharHook(wxKeyEvent& event) {
  int key = event.GetKeyCode();
  // Ctrl+Tab goes to the next tab, with Shift to the previous one. Returning without Skip keeps
  // the key from moving the focus.
  if (key == WXK_TAB && event.ControlDown()) {
    pane_->NextTab(!event.ShiftDown());
    return;
  }
  wxWindow* focus = FindFocus();
  // Enter accepts the typed date without starting a search, and Escape brings back the document's
  // date. In both cases the text ends up selected, ready for new typing.
  if (focus == date_edit_ && (key == WXK_RETURN || key == WXK_NUMPAD_ENTER || key == WXK_ESCAPE)) {
    if (key == WXK_ESCAPE)
      UpdateDateText();
    else
      OnDateKillFocus();
    date_edit_->SelectAll();
    return;
  }
  // The line combo chooses by the beginning of its items' texts, typed
  // within half a second; GTK's own search would look elsewhere.
  wxChar typed = event.GetUnicodeKey();
  // Characters below 32, such as Tab and Enter, and keys with Ctrl or Alt are left to the normal
  // handling.
  if (focus == line_combo_ && typed != WXK_NONE && typed >= 32 && !event.ControlDown() &&
      !event.AltDown()) {
    std::vector<std::string> items;
    for (LineItem const& line : choice_.lines()) items.push_back(line.text);
    int found = type_ahead_.OnChar(FromWx(wxString(typed)), event.GetTimestamp(), items,
                                   line_combo_->GetSelection());
    if (found >= 0) {
      line_combo_->SetSelection(found);
      choice_.SelectLine(found);
      OnLineChange();
    }
    // The key is used up even when no item matches, otherwise GTK's search would get it.
    return;
  }
  event.Skip();
}

// The model gives the stop and the end of the line together; the document's name uses the stop
// alone.
std::string CZJRView::GetDocumentName() const {
  std::string stop, end;
  pane_->stops()->model().GetStopAndEndNames(&stop, &end);
  return stop;
}

std::string CZJRView::GetTitleSuffix() const {
  StopListModel const& model = pane_->stops()->model();
  // Without rows or a selected stop the suffix is empty, and the frame then uses the name of its
  // window kind.
  if (model.row_count() == 0 || model.selected_stop() < 0) return {};
  std::string number;
  int language = std::max(
      0, doc_->kernel().QoGetLangIndex(doc_->current_timetable(), doc_->context().language_letter));
  doc_->kernel().QoTrainInfo(doc_->current_timetable(), language, model.train(), &number, nullptr,
                             nullptr);
  return FormatInserts(LoadResString(kLineSuffix), {number});
}

void CZJRView::UpdateFrame() {
  if (auto* frame = dynamic_cast<CZJRFrame*>(frame_)) {
    frame->UpdateZjrTitle();
    frame->ShowIdleStatus();
  }
}

// ---- The frame ----

CZJRFrame::CZJRFrame(int timetable, FrameContext const& context, bool random_place)
    : DocumentFrame(WindowKind::kStopTimetables, timetable, context, random_place) {
  ++open_count;
  // The window's own commands, beside those every frame has.
  std::vector<MenuItem> items = {
      {ItemType::kCommand, cmd::kSearch, "&Vyhledat\tF2", {}},
      {ItemType::kCommand, cmd::kReset, "&Výchozí stav", {}},
      {ItemType::kCheck, cmd::kWholeWeek, "&Celý týden", {}},
      {ItemType::kCommand, cmd::kCalendar, "&Kalendář ...", {}},
      {ItemType::kCommand, cmd::kOptions, "&Možnosti ...\tF9", {}},
      {ItemType::kSeparator, 0, "", {}},
      {ItemType::kCommand, cmd::kShowAsDepartures, "&Odjezdy ze zastávky", {}},
      {ItemType::kSeparator, 0, "", {}},
      {ItemType::kCommand, cmd::kPrint, "&Tisk ...\tCtrl+P", {}},
      {ItemType::kCommand, cmd::kCopy, "&Kopírovat", {}}};
  // Position 1 puts this menu second in the bar.
  GetMenuBar()->Insert(1, MakeMenu(items, context), U8("&Jízdní řád"));
  view_ = new CZJRView(this, timetable);
  SetView(view_);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    // The state is saved while the view and its lists still exist; Skip then lets the frame close.
    view_->SaveState();
    event.Skip();
  });
  Bind(EVT_LOW_DECK_CHANGED, [this](wxCommandEvent&) {
    // The setting affects the rows, so a shown result is made again, while an empty window stays
    // as it is.
    if (view_->pane()->stops()->GetItemCount() > 0) view_->OnSearch();
  });
  UpdateZjrTitle();
}

CZJRFrame::~CZJRFrame() { --open_count; }

int CZJRFrame::GetOpenCount() { return open_count; }

void CZJRFrame::ShowTrainLine(int station, int partner, int train, int minute) {
  // The base class handles the call first; the view has no use for the partner station.
  DocumentFrame::ShowTrainLine(station, partner, train, minute);
  view_->ShowTrainLine(station, train, minute);
}

void CZJRFrame::UpdateZjrTitle() {
  std::string suffix = view_ ? view_->GetTitleSuffix() : std::string();
  if (suffix.empty()) suffix = LoadResString(static_cast<int>(kind()));
  std::string title = std::string(LoadResString(kProduct)) + suffix;
  std::string name = view_ ? view_->GetDocumentName() : std::string();
  // With a stop selected the title reads stop, " - ", product name and line suffix; without a name
  // it starts at the product.
  if (!name.empty()) title = name + " - " + title;
  // This runs after searches and stop changes alike, so an unchanged title is not set again.
  if (FromWx(GetTitle()) != title) SetTitle(U8(title));
}

void CZJRFrame::ShowIdleStatus() {
  // Either part can be absent while the frame is being set up, and there is then no status to
  // show.
  if (!view_ || !panes()) return;
  CListZJR* stops = view_->pane()->stops();
  panes()->SetPane(0, stops->model().GetStatusText(stops->GetSelectedItem()), {});
}

void RegisterStopTimetableWindow() {
  SetFrameMaker(WindowKind::kStopTimetables,
                [](int timetable, FrameContext const& context, bool random_place) {
                  return new CZJRFrame(timetable, context, random_place);
                });
}

// Opens or finds the window for a city timetable and, if given a train, shows its line at the
// station. Other kinds of timetable are ignored, and a negative train just brings up the window.
void ShowStopTimetableOfTrain(int timetable, int station, int train, int minute,
                              CConnDoc const* date_from, bool result_date, bool new_window) {
  int area = 0;
  if (App().window_services().kernel().QoTrCategory(timetable, &area) != kKindCity) return;
  auto* frame = dynamic_cast<CZJRFrame*>(
      App().FindOrOpen(WindowKind::kStopTimetables, timetable, new_window));
  if (!frame) return;
  // The date comes before the train, because the directions and the search both depend on it.
  if (date_from) frame->view()->CopyDateFrom(*date_from, result_date);
  if (train >= 0) frame->ShowTrainLine(station, -1, train, minute);
}

}  // namespace vemo
