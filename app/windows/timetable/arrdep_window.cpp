/*
 * Runs the window that lists a station's arrivals or departures, with its input form, the board
 * and the panes that follow the selected train. CArrDepView keeps the request in doc_ and the
 * result in model_; the controls are views of these two, so code that changes doc_ calls
 * ShowPlaces or WriteDateText afterwards. Search takes the typed date and places, lets the model
 * compute and ends in AfterBoardChanged, which Refresh and the arrivals toggle share. CArrDepFrame
 * adds the menu and title, and passes program events and the closing of the window on to the view.
 */
#include "arrdep_window.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/generic/stattextg.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/statusbr.h>
#include <wx/utils.h>

#include "doc/window_services.h"
#include "windows/print/print_job_ui.h"
#include "shell/command_ids.h"
#include "shell/program_dates.h"
#include "shell/selection.h"
#include "shell/string_table.h"
#include "shell/timetable_kinds.h"
#include "find_train_dialog.h"
#include "stop_timetable_window.h"
#include "models/timetable/timetable_print.h"
#include "trains_window.h"
#include "windows/common/app_events.h"
#include "windows/common/calendar.h"
#include "windows/common/command_art.h"
#include "windows/common/conn_option_sheets.h"
#include "windows/common/object_stations_dialog.h"
#include "windows/common/place_dialogs.h"
#include "windows/common/place_input.h"
#include "windows/common/quick_select.h"
#include "windows/common/small_controls.h"
#include "windows/common/vemo_app.h"
#include "windows/common/wx_messages.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

constexpr int kArrDepParameters = 4051, kArrDepHistory = 4050, kArrDepDate = 4061;
// The first two are string ids whose texts name the section and the value under which the arrivals
// switch is kept in the profile.
constexpr int kArrDepWindow = 4047, kArrivalsValue = 4052;
// Counted up and down by the constructor and destructor of CArrDepFrame, over all windows of this
// kind.
int open_count = 0;

// The timetable a window shows: the one it was opened for, else the one
// chosen last in any window, else the first.
int WindowTimetable(DocContext const& context, int timetable) {
  if (timetable >= 0) return timetable;
  return context.current_timetable >= 0 ? context.current_timetable : 0;
}

}  // namespace

// ---- CArrDepView ----

CArrDepView::CArrDepView(DocumentFrame* frame, int timetable) : CTimetableView(frame) {
  VemoApp& app = App();
  DocContext& context = app.window_services().context();
  doc_ = std::make_unique<CConnDoc>(context, kArrDepParameters, kArrDepHistory, kArrDepDate,
                                    WindowTimetable(context, timetable));
  // The model works on *doc_, so the document has to exist first; BuildForm then needs both.
  model_ = std::make_unique<ArrDepModel>(*doc_, *messages_);
  model_->arrivals = app.profile().GetInt(std::string(LoadResString(kArrDepWindow)),
                                          std::string(LoadResString(kArrivalsValue)), 0) != 0;
  BuildForm();
  BindCommands();
}

CArrDepView::~CArrDepView() {
  if (calendar_) calendar_->Destroy();
}

void CArrDepView::BuildForm() {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  auto* form = new wxBoxSizer(wxHORIZONTAL);
  // Labels take clicks: GTK gives a plain static text no mouse.
  auto label = [&](char const* text, int command) {
    auto* l = new wxGenericStaticText(this, wxID_ANY, U8(text));
    // A click on a label sends the same event as the menu item, so one handler from BindCommands
    // serves both.
    l->Bind(wxEVT_LEFT_DOWN, [this, command](wxMouseEvent&) {
      wxCommandEvent event(wxEVT_MENU, cmd::ToWxId(command));
      event.SetEventObject(this);
      ProcessWindowEvent(event);
    });
    form->Add(l, 0, wxALIGN_CENTER_VERTICAL | wxLEFT | wxRIGHT, 4);
  };
  label("&Z:", cmd::conn::kChooseFrom);
  from_ = new CComboObj(this, wxID_ANY, *doc_, CConnDoc::PlaceField::kFrom);
  form->Add(from_, 2, wxALIGN_CENTER_VERTICAL);
  label("&Do:", cmd::conn::kChooseTo);
  to_ = new CComboObj(this, wxID_ANY, *doc_, CConnDoc::PlaceField::kTo);
  form->Add(to_, 2, wxALIGN_CENTER_VERTICAL);
  label("Da&tum:", cmd::kCalendar);
  date_ = new CEditDbl(this, wxID_ANY);
  form->Add(date_, 1, wxALIGN_CENTER_VERTICAL);
  spin_ = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  // The range reaches to both sides of 0, where the button rests, so that it can move either way.
  spin_->SetRange(-1000000, 1000000);
  form->Add(spin_, 0, wxALIGN_CENTER_VERTICAL);
  auto* calendar_button = new wxBitmapButton(this, wxID_ANY, CommandBitmap(cmd::kCalendar));
  form->Add(calendar_button, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 4);
  search_ = new wxButton(this, wxID_ANY, U8("V&yhledat"));
  form->Add(search_, 0, wxALIGN_CENTER_VERTICAL | wxLEFT, 8);
  sizer->Add(form, 0, wxEXPAND | wxALL, 6);

  pane_ = new CTimetablePane(this, *doc_, FollowerList::kArrDepPane, kArrDepWindow, 0);
  // The board is a child of the pane, so the pane is made first and receives the board as its
  // source afterwards.
  board_ = new CListAD(pane_, *doc_, *model_);
  board_->SetupColumns(BoardColumnSpecId(doc_->current_kind()),
                       HasMarksColumn(doc_->kernel(), doc_->current_timetable()));
  board_->SetAltLineColour(App().settings().alt_line_colour);
  // The board gets the pane's route and remarks lists, which show details of the train selected in
  // it.
  board_->SetFollowers(pane_->route(), pane_->remarks());
  pane_->SetSource(board_, BoardColumnSpecId(doc_->current_kind()));
  SetList(board_, model_->IsAir());
  sizer->Add(pane_, 1, wxEXPAND);
  SetSizer(sizer);

  // The quick selection lies over the board while a place input has the
  // focus.
  popup_ = new CPanel(this, *doc_, messages(), App().window_services().global_index());
  // Both inputs share a single popup, which therefore has to exist before they are wired.
  for (CComboObj* input : {from_, to_}) input->Wire(popup_);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    // The sizer lays out the pane only after this handler has returned, so its rectangle is read
    // later, when it is up to date.
    CallAfter([this] {
      wxRect board = pane_->GetRect();
      popup_->Reposition(board.x, board.y, board.GetRight());
    });
  });

  calendar_ = new CDateFr(*doc_, CDateFr::kArrDepCalendar, this, false);
  search_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { Search(); });
  calendar_button->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    wxCommandEvent show(wxEVT_MENU, cmd::ToWxId(cmd::kCalendar));
    ProcessWindowEvent(show);
  });
  spin_->Bind(wxEVT_SPIN, [this](wxSpinEvent& event) {
    // Up is the next day.
    int delta = event.GetPosition() > 0 ? 1 : -1;
    // Only the sign of the position counts. A click up from 0 gives 1 and steps one day on;
    // returning to 0 makes the next click start from the middle again, so no end of the range is
    // ever reached.
    spin_->SetValue(0);
    doc_->StepDate(delta);
    WriteDateText();
    date_->SelectAll();
  });
  // Typed text counts as entered when the field is left. The event is skipped so that the
  // control's own focus handling still runs.
  date_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    event.Skip();
    TakeDateText();
  });
  // Enter takes the typed date, Esc brings back the document's.
  date_->Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    // Enter and Esc are used up here and do not travel on to other handlers; the other keys are
    // skipped so that typing works.
    int key = event.GetKeyCode();
    if (key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
      TakeDateText();
    else if (key == WXK_ESCAPE)
      WriteDateText();
    else {
      event.Skip();
      return;
    }
    date_->SelectAll();
  });
  Bind(EVT_EDIT_DBLCLK, [this](wxCommandEvent&) {
    doc_->SetToday();
    WriteDateText();
    date_->SelectAll();
  });
  Bind(EVT_DATE_CHANGED, [this](wxCommandEvent&) {
    // Written directly, because WriteDateText would also post EVT_DATE_SYNC back to the calendar.
    date_->ChangeValue(U8(doc_->FormatDateText(0, false)));
    date_->SelectAll();
  });
  Bind(EVT_DATE_DONE, [this](wxCommandEvent&) { date_->SetFocus(); });
  WriteDateText();
  ShowPlaces();
}

// Shows the document's date in the field and has the calendar follow. ChangeValue raises no text
// event, and the sync event is queued, so the calendar handles it after the current handler is
// done.
void CArrDepView::WriteDateText() {
  date_->ChangeValue(U8(doc_->FormatDateText(0, false)));
  if (calendar_) {
    wxCommandEvent sync(EVT_DATE_SYNC);
    wxPostEvent(calendar_, sync);
  }
}

void CArrDepView::TakeDateText() {
  std::string text = FromWx(date_->GetValue());
  // Text that still matches the document's date is not parsed again, so calling this repeatedly,
  // from the focus event and from Search, does no harm.
  if (text == doc_->FormatDateText(0, false)) return;
  doc_->ParseDateText(text, false);
  // The field then shows the date in the document's own form, whatever way it was typed.
  WriteDateText();
}

// Copies the document's places into the two inputs. Needed after each change made in doc_
// directly, such as the swap.
void CArrDepView::ShowPlaces() {
  from_->input().UpdateText();
  to_->input().UpdateText();
}

void CArrDepView::BindCommands() {
  auto on = [this](int command, std::function<void()> action) { OnCommand(command, action); };
  auto enable = [this](int command, std::function<bool()> when) { EnableWhen(command, when); };
  auto has_rows = [this] { return model_->HasRows(); };
  on(cmd::kSearch, [this] { Search(); });
  // The argument 0 or 1 selects both the input and the PlaceField of the document.
  on(cmd::conn::kChooseFrom, [this] { ChoosePlace(0); });
  on(cmd::conn::kChooseTo, [this] { ChoosePlace(1); });
  on(cmd::conn::kSwap, [this] {
    doc_->SwapFromTo();
    ShowPlaces();
  });
  on(cmd::kReset, [this] { Reset(false); });
  on(cmd::kObjectStations, [this] { ShowFocusedPlaceStations(frame_, *doc_, {from_, to_}); });
  // Available only while the focused input holds a recognised place.
  enable(cmd::kObjectStations, [this] { return IsPlace(FocusedPlace({from_, to_})); });
  on(cmd::kShowTrain, [this] { ShowTrainInTrainsWindow(); });
  on(cmd::kShowAsZjr, [this] { ShowAsStopTimetable(); });
  enable(cmd::kShowAsZjr, [this] {
    return doc_->kernel().QoTrCategory(doc_->current_timetable(), nullptr) == kKindCity;
  });
  enable(cmd::kShowTrain, [this] { return board_->GetSelectedTrain() >= 0; });
  // Two command ids, for timetables with air and other traffic, share one action and one state.
  for (int command : {cmd::kToggleArrDep, cmd::kToggleArrDepAir}) {
    on(command, [this] {
      // A menu command need not take the focus from the date field, so the typed date is fetched
      // here.
      TakeDateText();
      model_->Toggle();
      AfterBoardChanged();
    });
    // EnableWhen covers only the enabled state; the check mark that shows the arrivals switch
    // needs a handler of its own.
    Bind(
        wxEVT_UPDATE_UI,
        [this](wxUpdateUIEvent& event) {
          event.Enable(model_->CanToggle());
          event.Check(model_->arrivals);
        },
        cmd::ToWxId(command));
  }
  on(cmd::kPrint, [this] { PrintBoard(false, false); });
  on(cmd::kPrintFromToolbar, [this] { PrintBoard(true, false); });
  on(cmd::kCopy, [this] { PrintBoard(false, true); });
  for (int command : {cmd::kPrint, cmd::kPrintFromToolbar, cmd::kCopy}) enable(command, has_rows);
  for (int command : {cmd::kOptions, cmd::kOptionsChanged}) on(command, [this] { ShowOptions(); });
  on(cmd::kCalendar, [this] {
    calendar_->Show();
    calendar_->Raise();
    calendar_->ShowSelectedPage();
  });
  // The first function switches the timetable, the second tells which one is current.
  OnTimetableChoice([this](int timetable) { SelectTimetable(timetable); },
                    [this] { return doc_->current_timetable(); });
  on(cmd::kContextMenuKey, [this] {
    if (board_->HasListFocus()) board_->OnContextMenuKey();
  });
}

// Computes a new board from what the form holds. The focus leaves the inputs and the popup is
// hidden before the work starts, and the typed date is taken outright, without waiting for the
// focus event.
void CArrDepView::Search() {
  search_->SetFocus();
  popup_->Hide();
  TakeDateText();
  ArrDepModel::Searched searched;
  {
    wxBusyCursor busy;
    // Whether departures are listed follows from the two places together with the arrivals switch,
    // and it decides which status text is shown.
    bool departures = BoardListsDepartures(doc_->from(), doc_->to(), model_->arrivals);
    ShowStatus(std::string(LoadResString(departures ? 301 : 300)));
    // frame_ is the window left out: the other top-level windows are disabled. The block's end
    // undoes this and the busy cursor, before the result is handled.
    wxWindowDisabler disabled(frame_);
    searched = model_->Search(from_->GetText(), to_->GetText(), App().options().required_from_to);
  }
  // The inputs are refilled from the history whatever the outcome of the search.
  from_->input().FillFromHistory();
  to_->input().FillFromHistory();
  // The focus goes to the second input if the document has a place there, otherwise to the first.
  if (searched == ArrDepModel::Searched::kKernelError) {
    (IsPlace(doc_->to()) ? to_ : from_)->SetFocus();
    return;
  }
  // Any other outcome leaves the board on screen as it is.
  if (searched != ArrDepModel::Searched::kShown) return;
  AfterBoardChanged();
}

// Computes the existing board again after a change of options or data. Without a board there is
// nothing to do, so it can be called at any time.
void CArrDepView::Refresh() {
  if (!model_->HasBoard()) return;
  {
    wxBusyCursor busy;
    // Takes the places and direction stored with the board, because the form may have been edited
    // since the search.
    bool departures = BoardListsDepartures(model_->stored_from(), model_->stored_to(),
                                           !model_->stored_departures());
    ShowStatus(std::string(LoadResString(departures ? 301 : 300)));
    wxWindowDisabler disabled(frame_);
    model_->Refresh();
  }
  AfterBoardChanged();
}

// The common last step after the model has changed: brings the list, the following panes, the
// title and the status line in step with it. Without rows, the list and the panes are emptied so
// that nothing of the previous board remains.
void CArrDepView::AfterBoardChanged() {
  if (model_->HasRows()) {
    pane_->ForgetFollowers();
    board_->Fill();
  } else {
    board_->Empty();
    pane_->ClearFollowers();
  }
  frame_->UpdateTitle();
  messages().Status("");
}

void CArrDepView::TimeChanged() {
  // The passing of time changes the board only when the display is limited to active trains.
  if (!App().settings().active_only) return;
  // Done before Refresh, so that the recalculation does not start from what was remembered for the
  // earlier time.
  App().window_services().ForgetInvalidTrains(doc_->current_timetable());
  Refresh();
}

// Fills the form from a selection made elsewhere and searches. The order counts: timetable,
// places, direction, filter and date must be set before Search, and the train can be selected only
// after it.
void CArrDepView::ShowStationBoard(SelectedObject const& selection, bool every_day) {
  // Comes first because SelectTimetable puts its own places into the document, which would
  // overwrite those set below.
  if (selection.timetable != doc_->current_timetable()) SelectTimetable(selection.timetable);
  IKernel& kernel = doc_->kernel();
  auto place_of = [&](int station) {
    // A negative number stands for no station; a selection without a partner thus leaves the
    // second place empty.
    if (station < 0) return kNoPlace;
    int list = 0;
    int item = kernel.QoMapStation(selection.timetable, station, &list);
    kernel.QoError();
    if (item < 0) return kNoPlace;
    return Place{static_cast<uint8_t>(selection.timetable), static_cast<uint8_t>(list), item};
  };
  doc_->SetPlace(CConnDoc::PlaceField::kFrom, place_of(selection.station));
  doc_->SetPlace(CConnDoc::PlaceField::kTo, place_of(selection.partner));
  // The field `reserved` carries the direction: 0 switches arrivals on, any other value switches
  // them off.
  model_->arrivals = selection.reserved == 0;
  // Search reads the texts of the inputs, so they must show the new places by then.
  ShowPlaces();
  // The filter takes the train's type for this request; the window's own
  // settings (in the profile) stay as the user set them.
  if (selection.train >= 0) AddTrainTypeToMask(*doc_, selection.train);
  frame_->UpdateToolbarButtons();
  // Sets the same day type as Reset does for a timetable that is not a city one; otherwise the
  // date stays.
  if (every_day) {
    doc_->SetDayTypeMode(true);
    doc_->SetDayType(3);
    WriteDateText();
  }
  Search();
  // Works on the rows the search has just filled in.
  if (selection.train >= 0) board_->SelectTrain(selection.train);
}

void CArrDepView::CopyDateFrom(CConnDoc const& other, bool result, int days) {
  doc_->CopyDateFrom(other, result, days);
  WriteDateText();
}

void CArrDepView::ChoosePlace(int field) {
  constexpr int kPlaceCaption = 162;
  auto which = static_cast<CConnDoc::PlaceField>(field);
  CComboObj* input = field == 0 ? from_ : to_;
  // The dialog changes this local copy and the list id, so cancelling it leaves the document
  // untouched.
  Place result = doc_->place(which);
  int list_id = doc_->list_id(which);
  // The opposite place is passed along with the edited one, and the caption is string 162 for the
  // first field and 163 for the second.
  CSelObj dialog(frame_, *doc_, App().window_services().global_index(), messages(), &result,
                 &list_id, field == 0 ? &doc_->to() : &doc_->from(), field == 1,
                 kPlaceCaption + field);
  if (dialog.ShowModal() != wxID_OK) return;
  doc_->SetListId(which, list_id);
  input->input().SetPlace(result, true);
  input->SetFocus();
}

void CArrDepView::ShowTrainInTrainsWindow() {
  int train = board_->GetSelectedTrain();
  if (train < 0) return;
  DocumentFrame* frame =
      App().FindOrOpen(WindowKind::kTrains, doc_->current_timetable(), wxGetKeyState(WXK_CONTROL));
  // The cast also covers a null result and a frame of another type; both end without showing the
  // train.
  if (auto* trains = dynamic_cast<CTrainsFrame*>(frame))
    trains->view()->ShowTrain(doc_->current_timetable(), train);
}

// Opens the stop timetable for the selected row. Without a valid row it still goes on, with
// station and train -1 and minute 0.
void CArrDepView::ShowAsStopTimetable() {
  int timetable = doc_->current_timetable();
  int row = board_->GetSelectedItem();
  BoardRows const& rows = model_->rows();
  int station = -1, train = -1, minute = 0;
  if (row >= 0 && row < rows.count()) {
    // Only the lower 11 bits of the record's minute are used: 2648 (0xA58) masked with 0x7FF gives
    // 600.
    ARRDEP_REC const& entry = rows.records()[row];
    station = entry.station;
    train = entry.train;
    // An arrival's minute is not the one the stop's departures list.
    minute = entry.minute & 0x7FF;
    if (model_->arrivals) {
      // For arrivals the departure minute of the same train at this station is looked up in its
      // route.
      std::span<const ROUTE2_REC> route = doc_->kernel().QoTrainRoute(timetable, train);
      minute = DepartureMinuteAt(route, station);
    }
  }
  ShowStopTimetableOfTrain(timetable, station, train, minute, doc_.get(), model_->HasRows(),
                           wxGetKeyState(WXK_CONTROL));
}

void CArrDepView::ShowOptions() {
  VemoApp& app = App();
  COptionsQoSingle sheet(*doc_, this, model_->IsAir() ? 363 : 362,
                         {messages_.get(), &app.supports(), {}});
  // Cancelling the sheet skips the recalculation.
  if (sheet.ShowModal() != wxID_OK) return;
  doc_->MarkSettingsChanged();
  frame_->UpdateToolbarButtons();
  // Refresh, not Search: the new options apply to the board's stored places, and text being typed
  // in the form is left alone.
  Refresh();
}

void CArrDepView::SelectTimetable(int timetable) {
  // Choosing the current timetable again would throw away its board, so this is ignored like a
  // number out of range.
  if (timetable == doc_->current_timetable() || timetable < 0 ||
      timetable >= doc_->kernel().QoQoCount())
    return;
  // Saved while the old timetable is still current in the document.
  pane_->SaveState();
  doc_->SelectTimetable(timetable);
  doc_->UpdateValidityRange();
  WriteDateText();
  // Clears the board but not the places and date; the places are replaced below, once lists and
  // histories of the new timetable are loaded.
  Reset(true);
  doc_->LoadGlobalLists(true);
  doc_->ReloadHistories();
  doc_->TakeFirstBoardPlaces();
  ShowPlaces();
  // The columns depend on the kind of timetable, so the board and then the pane are set up for the
  // new one.
  board_->SetupColumns(BoardColumnSpecId(doc_->current_kind()),
                       HasMarksColumn(doc_->kernel(), doc_->current_timetable()));
  pane_->OnTimetableChanged(BoardColumnSpecId(doc_->current_kind()));
  frame_->UpdateToolbarButtons();
  (IsPlace(doc_->from()) ? to_ : from_)->SetFocus();
}

// With keep_items only the board is cleared. Otherwise the places and the date start anew too:
// today for a city timetable, day type mode for the others.
void CArrDepView::Reset(bool keep_items) {
  if (!keep_items) {
    doc_->ResetFrom();
    doc_->EmptyPlace(CConnDoc::PlaceField::kTo);
    if (doc_->kernel().QoTrCategory(doc_->current_timetable(), nullptr) == kKindCity) {
      doc_->SetToday();
    } else {
      doc_->SetDayTypeMode(true);
      doc_->SetDayType(3);
    }
    WriteDateText();
    ShowPlaces();
  }
  (IsPlace(doc_->from()) ? to_ : from_)->SetFocus();
  model_->Clear();
  board_->Empty();
  pane_->ClearFollowers();
  // The title is built from the model's board name, so it is renewed after the model has been
  // cleared.
  frame_->UpdateTitle();
}

// Printing and copying share one source and differ just in the flags of the command. The source is
// a local, which is enough because the job is over when the call returns.
void CArrDepView::PrintBoard(bool from_toolbar, bool to_clipboard) {
  BoardPrintSource source(*model_, *doc_);
  PrintCommand command;
  command.from_toolbar = from_toolbar;
  command.to_clipboard = to_clipboard;
  RunWindowPrintJob(frame_, source, command);
}

void CArrDepView::SaveState() {
  if (calendar_) calendar_->SaveWindowState();
  pane_->SaveState();
  // The window may be closed with the focus still in the date field, so a typed date is taken
  // here.
  TakeDateText();
  // The constructor reads this value back, so the next window opens with the same direction.
  App().profile().WriteInt(std::string(LoadResString(kArrDepWindow)),
                           std::string(LoadResString(kArrivalsValue)), model_->arrivals ? 1 : 0);
}

// ---- CArrDepFrame ----

CArrDepFrame::CArrDepFrame(int timetable, FrameContext const& context, bool random_place)
    : CTimetableFrame(WindowKind::kArrDep, timetable, context, random_place) {
  ++open_count;
  // Made before the menu, whose captions and items depend on the view's model and document.
  view_ = new CArrDepView(this, timetable);
  SetView(view_);
  bool air = view_->model().IsAir();
  // The commands are handled by the view, mostly in BindCommands. The text after the tab in a
  // caption is the key that triggers the item.
  std::vector<MenuItem> search = {
      {ItemType::kCommand,
       cmd::kSearch,
       air ? "&Přílety / odlety\tF2" : "&Příjezdy / odjezdy\tF2",
       {}},
      {ItemType::kSeparator, 0, "", {}},
      {ItemType::kCommand, cmd::kFind, "&Hledat ...\tCtrl+F", {}},
      {ItemType::kCommand, cmd::kFindNext, "Hledat &další \tF3", {}},
      {ItemType::kSeparator, 0, "", {}},
      {ItemType::kCheck,
       air ? cmd::kToggleArrDepAir : cmd::kToggleArrDep,
       air ? "Přílety" : "Příjezdy",
       {}},
      {ItemType::kCommand, cmd::conn::kChooseFrom, "&Z ...\tCtrl+Z", {}},
      {ItemType::kCommand, cmd::conn::kChooseTo, "&Do ...\tCtrl+D", {}},
      {ItemType::kCommand, cmd::conn::kSwap, "&Zaměnit Z a Do\tF5", {}},
      {ItemType::kCommand, cmd::kReset, "&Nové zadání\tF6", {}},
      {ItemType::kCommand, cmd::kCalendar, "&Kalendář\tCtrl+K", {}},
      {ItemType::kCommand, cmd::kObjectStations, "Nastavení o&bjektu ...\tCtrl+I", {}},
      {ItemType::kSeparator, 0, "", {}},
      {ItemType::kCommand, cmd::kShowTrain, "&Vlak v okně vlaků", {}},
      {ItemType::kCommand, cmd::kShowAsZjr, "Zastávkový &jízdní řád", {}},
      {ItemType::kCommand, cmd::kPrint, "&Tisk ...\tCtrl+P", {}},
      {ItemType::kCommand, cmd::kCopy, "K&opírovat\tCtrl+Shift+C", {}},
      {ItemType::kSeparator, 0, "", {}},
      {ItemType::kCommand, cmd::kOptions, "&Možnosti ...\tF9", {}}};
  // Only a city timetable has stop timetables.
  if (!view_->doc().HasCityTimetable())
    std::erase_if(search, [](MenuItem const& item) { return item.command == cmd::kShowAsZjr; });
  GetMenuBar()->Insert(1, MakeMenu(search, context), U8("Vy&hledat"));
  Bind(EVT_ACTIVE_ONLY_CHANGED, [this](wxCommandEvent& event) {
    event.Skip();
    // Only a board in day type mode is recalculated by this event.
    if (view_->doc().day_type_mode()) view_->Refresh();
  });
  Bind(EVT_NODES_CHANGED, [this](wxCommandEvent& event) {
    event.Skip();
    view_->Refresh();
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    // Done on closing, while the controls still exist; skipping the event then lets the frame be
    // destroyed as usual.
    view_->SaveState();
    event.Skip();
  });
  UpdateToolbarButtons();
  UpdateTitle();
}

CArrDepFrame::~CArrDepFrame() { --open_count; }

int CArrDepFrame::GetOpenCount() { return open_count; }

void CArrDepFrame::ShowStationBoard(SelectedObject const& selection) {
  DocumentFrame::ShowStationBoard(selection);
  // Passing false keeps the date set in the window.
  view_->ShowStationBoard(selection, false);
}

void CArrDepFrame::ShowIdleStatus() {
  // view_ is null until the constructor of CArrDepView has returned, and the frame can be asked
  // for its status or title before that.
  if (view_) view_->ShowIdleStatus();
}

std::string CArrDepFrame::GetDocumentName() const {
  std::string name = view_ ? view_->model().BoardName() : std::string();
  // Without a board the model has no name to give, and the general name of the frame is used.
  return name.empty() ? DocumentFrame::GetDocumentName() : name;
}

void CArrDepFrame::UpdateTitle() {
  std::string name = view_ ? view_->model().BoardName() : std::string();
  std::string suffix = view_ ? view_->model().TitleSuffix() : std::string();
  SetWindowTitle(this, name, suffix);
}

}  // namespace vemo
