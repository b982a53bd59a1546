/*
 * Gives the timetable windows their common behaviour: finding trains, status texts, the choice of
 * timetable and the watch for a new day. A derived view hands over its list with SetList, which
 * connects the find commands and the selection notice. Find and FindNext share the mask and the
 * result of the last search, and these also decide whether the next search is enabled.
 */
#include "timetable_view.h"

#include <wx/statusbr.h>
#include <wx/utils.h>

#include "doc/conn_doc.h"
#include "doc/window_services.h"
#include "shell/command_ids.h"
#include "shell/program_dates.h"
#include "shell/string_table.h"
#include "find_train_dialog.h"
#include "timetable_lists.h"
#include "windows/common/document_frame.h"
#include "windows/common/vemo_app.h"
#include "windows/common/wx_messages.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

// A new day is noticed about a minute late at most.
constexpr int kDayTimerMs = 60 * 1000;

}  // namespace

CTimetableFrame::CTimetableFrame(WindowKind kind, int timetable, FrameContext const& context,
                                 bool random_place)
    : DocumentFrame(kind, timetable, context, random_place, Tools::kWithView) {}

ToolbarChoice CTimetableFrame::ToolbarChoiceOf() {
  CConnDoc* doc = search_state();
  if (!doc) return {};
  return {doc->current_timetable(), doc->IsDefaultParameters()};
}

CTimetableView::CTimetableView(DocumentFrame* frame)
    : wxPanel(frame, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxTAB_TRAVERSAL | wxBORDER_THEME),
      frame_(frame),
      day_timer_(this) {
  // An empty text means idle: the line then shows the position of the selected row. Before SetList
  // there is no list, and the empty text is shown as it is.
  messages_ = std::make_unique<WxMessages>(frame, [this](std::string const& text) {
    ShowStatus(!text.empty() || !list_ ? text : list_->PositionText(list_->GetSelectedItem()));
  });
  DocContext& context = App().window_services().context();
  // A clock supplied by the context takes precedence over the program's own date.
  day_watch_ = std::make_unique<DayWatch>(
      context.today ? context.today : std::function<int()>([] { return TodayDayNumber(); }));
  Bind(wxEVT_TIMER, [this](wxTimerEvent&) {
    // The timer ticks each minute, but TimeChanged runs only when the watch reports another day.
    if (day_watch_->Changed()) TimeChanged();
  });
  day_timer_.Start(kDayTimerMs);
}

CTimetableView::~CTimetableView() { day_timer_.Stop(); }

void CTimetableView::SetList(CTrainSourceList* list, bool air) {
  list_ = list;
  air_ = air;
  list_->on_typed = [this](wxString const& typed) { Find(typed); };
  // An empty status on each new selection brings the position text up to date.
  list_->SetSelectionNotice([this] { messages().Status(""); });
  OnCommand(cmd::kFind, [this] { Find({}); });
  OnCommand(cmd::kFindNext, [this] { FindNext(); });
  EnableWhen(cmd::kFind, [this] { return list_->GetItemCount() > 0; });
  // The next search starts from the selected row, so it needs a selection as well as a mask that
  // was found last time.
  EnableWhen(cmd::kFindNext,
             [this] { return !find_mask_.empty() && found_ && list_->GetSelectedItem() >= 0; });
}

// The handler keeps its own copy of the action, so the caller's may be temporary; what the action
// captures has to outlive the view's bindings.
void CTimetableView::OnCommand(int command, std::function<void()> action) {
  Bind(
      wxEVT_MENU, [action](wxCommandEvent&) { action(); }, cmd::ToWxId(command));
}

void CTimetableView::EnableWhen(int command, std::function<bool()> when) {
  Bind(
      wxEVT_UPDATE_UI, [when](wxUpdateUIEvent& event) { event.Enable(when()); },
      cmd::ToWxId(command));
}

void CTimetableView::OnTimetableChoice(std::function<void(int)> select,
                                       std::function<int()> current) {
  // Menu ids map to timetable indexes by their distance from the first: first + 2 selects
  // timetable 2. Bind includes both ends of the range, hence the - 1 in the last id.
  int first = cmd::ToWxId(cmd::kSettingsTimetableBase);
  int last = first + cmd::kRangeSize - 1;
  Bind(
      wxEVT_MENU, [select, first](wxCommandEvent& event) { select(event.GetId() - first); }, first,
      last);
  Bind(
      wxEVT_UPDATE_UI,
      [current, first](wxUpdateUIEvent& event) { event.Check(event.GetId() - first == current()); },
      first, last);
}

void CTimetableView::ShowStatus(std::string const& text) {
  if (wxStatusBar* bar = frame_->GetStatusBar()) bar->SetStatusText(U8(text), 0);
}

void CTimetableView::Find(wxString const& typed) {
  bool caret = !typed.empty();
  // A typed character replaces the old mask; opened by command, the dialog starts with the mask of
  // the last search.
  if (caret) find_mask_ = FromWx(typed);
  RunFindDialog(this, air_, &find_mask_, caret, &found_, [this](std::string const& mask) {
    wxBusyCursor busy;
    ShowStatus(std::string(LoadResString(193)));
    // A search from the dialog starts at the top, whatever row is selected.
    bool found = list_->FindFrom(0, mask);
    // Cleared after the search, so the line shows the position of the row just found, and before
    // the message box, so no search text stands behind it.
    messages().Status("");
    if (!found) messages().Box(228, std::string(LoadResString(228)), MessageIcon::kExclamation);
    return found;
  });
}

void CTimetableView::FindNext() {
  wxBusyCursor busy;
  // With row 4 selected the search starts at row 5, so the same hit is not found again. A miss
  // clears found_, which disables the command until a search from the dialog succeeds.
  found_ = list_->FindFrom(list_->GetSelectedItem() + 1, find_mask_);
  messages().Status("");
  if (!found_) messages().Box(229, std::string(LoadResString(229)), MessageIcon::kExclamation);
}

}  // namespace vemo
