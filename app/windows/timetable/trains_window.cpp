/*
 * Runs a window over one timetable's trains: a list, a pane that shows the selected train's route
 * and remarks, and a frame with the menus and title. The document owned by the view is the shared
 * state; list, pane, printing and title read it. A change therefore goes to the document first,
 * then to the columns and toolbar, and Refill comes last to make the rows and renew the title.
 * Commands reach the view through actions bound once in its constructor, while the frame passes on
 * closing and the "Active only" change.
 */
#include "trains_window.h"

#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "doc/window_services.h"
#include "windows/print/print_job_ui.h"
#include "shell/command_ids.h"
#include "shell/program_dates.h"
#include "shell/string_table.h"
#include "shell/timetable_kinds.h"
#include "arrdep_window.h"
#include "find_train_dialog.h"
#include "models/timetable/timetable_print.h"
#include "windows/common/app_events.h"
#include "windows/common/conn_option_sheets.h"
#include "windows/common/vemo_app.h"
#include "windows/common/wx_messages.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

constexpr int kTrainsParameters = 4056, kConnectionDate = 4009, kTrainsWindow = 4055;
// Frames alive now: the frame's constructor adds one and its destructor takes it away.
int open_count = 0;

}  // namespace

// ---- CTrainsView ----

CTrainsView::CTrainsView(DocumentFrame* frame, int timetable) : CTimetableView(frame) {
  VemoApp& app = App();
  DocContext& context = app.window_services().context();
  // A negative timetable means no choice by the caller: with -1 and a current timetable of 2 it
  // becomes 2, and with both negative it becomes 0.
  if (timetable < 0) timetable = context.current_timetable >= 0 ? context.current_timetable : 0;
  doc_ = std::make_unique<CConnDoc>(context, kTrainsParameters, 0, kConnectionDate, timetable);

  auto* sizer = new wxBoxSizer(wxVERTICAL);
  pane_ = new CTimetablePane(this, *doc_, FollowerList::kTrainsPane, kTrainsWindow, 1666);
  list_ = new CListTrains(pane_, *doc_);
  // Columns depend on the timetable's kind and on its having marks, so SelectTimetable repeats
  // this call after each switch.
  list_->SetupColumns(TrainsColumnSpecId(doc_->current_kind()),
                      HasMarksColumn(doc_->kernel(), doc_->current_timetable()));
  list_->SetAltLineColour(app.settings().alt_line_colour);
  list_->SetFollowers(pane_->route(), pane_->remarks());
  pane_->SetSource(list_, TrainsColumnSpecId(doc_->current_kind()));
  SetList(list_, IsAir());
  pane_->remarks()->SetRefillNotice([this] { frame_->UpdateTitle(); });
  sizer->Add(pane_, 1, wxEXPAND | wxTOP, 4);
  SetSizer(sizer);
  BindCommands();
  // The frame's view_ is still null here, so the title this sets names no train; the frame's
  // constructor sets it again at its end.
  Refill();
}

CTrainsView::~CTrainsView() = default;

bool CTrainsView::IsAir() const {
  return doc_->kernel().QoTrCategory(doc_->current_timetable(), nullptr) == kKindAir;
}

void CTrainsView::BindCommands() {
  auto on = [this](int command, std::function<void()> action) { OnCommand(command, action); };
  auto enable = [this](int command, std::function<bool()> when) { EnableWhen(command, when); };
  auto selected = [this] { return list_->GetSelectedTrain() >= 0; };
  auto lines = [this] {
    int kind = list_->rows().kind();
    return kind == kKindBus || kind == kKindCity;
  };
  on(cmd::kNextLine, [this] {
    wxBusyCursor busy;
    if (!list_->JumpLine(true)) messages().Beep();
  });
  // The conditions are captured by copy because the local lambdas are gone when the command's
  // state is asked for.
  enable(cmd::kNextLine, [=] { return lines() && selected(); });
  on(cmd::kPreviousLine, [this] {
    wxBusyCursor busy;
    if (!list_->JumpLine(false)) messages().Beep();
  });
  // A row above is needed, so row 0 disables the command and row 1 enables it.
  enable(cmd::kPreviousLine, [=, this] { return lines() && list_->GetSelectedItem() > 0; });
  on(cmd::kPrint, [this] { PrintTrain(false, false); });
  on(cmd::kPrintFromToolbar, [this] { PrintTrain(true, false); });
  on(cmd::kCopy, [this] { PrintTrain(false, true); });
  for (int command : {cmd::kPrint, cmd::kPrintFromToolbar, cmd::kCopy}) enable(command, selected);
  for (int command : {cmd::kOptions, cmd::kOptionsChanged}) on(command, [this] { ShowOptions(); });
  OnTimetableChoice([this](int timetable) { SelectTimetable(timetable); },
                    [this] { return doc_->current_timetable(); });
  on(cmd::kContextMenuKey, [this] {
    if (list_->HasListFocus()) list_->OnContextMenuKey();
  });
}

void CTrainsView::Refill() {
  bool rows = false;
  {
    // The inner block gives the normal cursor back before the empty list is dealt with.
    wxBusyCursor busy;
    pane_->ClearFollowers();
    rows = list_->Fill();
  }
  if (!rows) {
    pane_->ClearFollowers();
    // An ended timetable says so itself while "Active only" hides it all.
    TimetableInfo info =
        doc_->kernel().QoQoInfo(doc_->current_timetable()).value_or(TimetableInfo{});
    int last = DmyToDayNumber(info.last_day.day, info.last_day.month, info.last_day.year);
    int today = doc_->Today();
    // Text 227 needs a known last day before today: with last 500 it is chosen on day 501 but not
    // on day 500, which still counts as valid.
    int id = App().settings().active_only && last > 0 && last < today ? 227 : 226;
    // Deferred so that the refill, which may be running inside the constructor, finishes and the
    // title is set before the modal box opens. The id is copied, as the local is gone by then.
    CallAfter([this, id] {
      messages().Box(id, std::string(LoadResString(id)), MessageIcon::kExclamation);
    });
  }
  frame_->UpdateTitle();
}

void CTrainsView::TimeChanged() {
  // Without "Active only" a new day hides or reveals no train, so the list and its selection are
  // left alone.
  if (!App().settings().active_only) return;
  App().window_services().ForgetInvalidTrains(doc_->current_timetable());
  Refill();
}

void CTrainsView::ShowTrain(int timetable, int train) {
  // The timetable goes first, because the train number is looked up in the document's current one.
  if (timetable != doc_->current_timetable()) SelectTimetable(timetable);
  // The filter takes the train's type for this request; the window's own
  // settings (in the profile) stay as the user set them.
  if (train >= 0 && AddTrainTypeToMask(*doc_, train)) {
    frame_->UpdateToolbarButtons();
    Refill();
  }
  // Reached with or without a refill; the status text chosen on failure depends on whether "Active
  // only" may be what hides the train.
  if (!list_->SelectTrain(train)) {
    messages().Beep();
    messages().Status(std::string(LoadResString(App().settings().active_only ? 298 : 299)));
  }
  list_->SetFocus();
}

void CTrainsView::SelectTimetable(int timetable) {
  // With three timetables, -1 and 3 are ignored, and so is the one already on show, which saves a
  // needless refill.
  if (timetable == doc_->current_timetable() || timetable < 0 ||
      timetable >= doc_->kernel().QoQoCount())
    return;
  // Saved before the document switches, while the pane and the document still agree on the old
  // timetable.
  pane_->SaveState();
  doc_->SelectTimetable(timetable);
  list_->SetupColumns(TrainsColumnSpecId(doc_->current_kind()),
                      HasMarksColumn(doc_->kernel(), doc_->current_timetable()));
  pane_->OnTimetableChanged(TrainsColumnSpecId(doc_->current_kind()));
  frame_->UpdateToolbarButtons();
  Refill();
}

void CTrainsView::ShowOptions() {
  COptionsQoSingle sheet(*doc_, this, IsAir() ? 361 : 360,
                         {messages_.get(), &App().supports(), {}});
  // Leaving the sheet by anything but OK skips the refill, so the rows and selection stay.
  if (sheet.ShowModal() != wxID_OK) return;
  doc_->MarkSettingsChanged();
  frame_->UpdateToolbarButtons();
  Refill();
}

// Printing and copying share one job and differ only in the command's flags. The bound commands
// are enabled only with a train selected; other callers must see to that themselves.
void CTrainsView::PrintTrain(bool from_toolbar, bool to_clipboard) {
  TrainPrintSource source(*doc_, list_->GetSelectedTrain());
  PrintCommand command;
  command.from_toolbar = from_toolbar;
  command.to_clipboard = to_clipboard;
  RunWindowPrintJob(frame_, source, command);
}

void CTrainsView::SaveState() { pane_->SaveState(); }

std::string CTrainsView::TrainTitle() const {
  // An empty list has no row to ask for a title; the empty result makes GetDocumentName fall back
  // to the base class's name.
  if (list_->rows().count() == 0) return {};
  return list_->rows().Title(list_->GetSelectedItem());
}

// ---- CTrainsFrame ----

CTrainsFrame::CTrainsFrame(int timetable, FrameContext const& context, bool random_place)
    : CTimetableFrame(WindowKind::kTrains, timetable, context, random_place) {
  ++open_count;
  view_ = new CTrainsView(this, timetable);
  SetView(view_);
  std::vector<MenuItem> search = {
      {ItemType::kCommand, cmd::kFind, "&Hledat ...\tCtrl+F", {}},
      {ItemType::kCommand, cmd::kFindNext, "Hledat &další \tF3", {}},
      {ItemType::kCommand, cmd::kPreviousLine, "&Předchozí linka\tCtrl+Up", {}},
      {ItemType::kCommand, cmd::kNextLine, "D&alší linka\tCtrl+Down", {}},
      {ItemType::kSeparator, 0, "", {}},
      {ItemType::kCommand, cmd::kPrint, "&Tisk ...\tCtrl+P", {}},
      {ItemType::kCommand, cmd::kCopy, "K&opírovat\tCtrl+Shift+C", {}},
      {ItemType::kSeparator, 0, "", {}},
      {ItemType::kCommand, cmd::kOptions, "&Možnosti ...\tF9", {}}};
  // Without a bus or city timetable there are no lines to jump between.
  bool lines = false;
  for (LoadedTimetable const& t : context.timetables)
    lines |= t.kind == kKindBus || t.kind == kKindCity;
  // Removes entries 2 and 3, the two line jumps, as the end position is not included. Entries
  // added before them must shift these numbers.
  if (!lines) search.erase(search.begin() + 2, search.begin() + 4);
  GetMenuBar()->Insert(1, MakeMenu(search, context), U8("Vy&hledat"));
  Bind(EVT_ACTIVE_ONLY_CHANGED, [this](wxCommandEvent& event) {
    event.Skip();
    view_->Refill();
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    // The state is saved while the pane still exists; Skip then lets the default handling close
    // the window.
    view_->SaveState();
    event.Skip();
  });
  UpdateToolbarButtons();
  UpdateTitle();
}

CTrainsFrame::~CTrainsFrame() { --open_count; }

int CTrainsFrame::GetOpenCount() { return open_count; }

void CTrainsFrame::ShowIdleStatus() {
  if (view_) view_->ShowIdleStatus();
}

std::string CTrainsFrame::GetDocumentName() const {
  std::string name = view_ ? view_->TrainTitle() : std::string();
  return name.empty() ? DocumentFrame::GetDocumentName() : name;
}

void CTrainsFrame::UpdateTitle() {
  bool air = view_ && view_->doc().kernel().QoTrCategory(view_->doc().current_timetable(),
                                                         nullptr) == kKindAir;
  SetWindowTitle(this, view_ ? view_->TrainTitle() : std::string(),
                 air ? std::string(LoadResString(5022)) : std::string());
}

void RegisterTimetableWindows() {
  SetFrameMaker(WindowKind::kArrDep, [](int timetable, FrameContext const& context, bool random) {
    return new CArrDepFrame(timetable, context, random);
  });
  SetFrameMaker(WindowKind::kTrains, [](int timetable, FrameContext const& context, bool random) {
    return new CTrainsFrame(timetable, context, random);
  });
}

}  // namespace vemo
