/*
 * Runs the connection search window: its form, the search with a modal progress dialog, the
 * commands on the found connections, and the frame around them. The form's values go into the
 * document; StartSearch takes a job from it, starts the worker and then blocks in the dialog. The
 * worker's callback stores the outcome and queues an event, on which OnSearchDone joins the
 * thread, hands the outcome to the document, refills the list and ends the dialog. searching_,
 * job_ and outcome_ carry one search through these steps, so outcome_ may be read only after the
 * join. The map, the print job and the follow-up queries work from the document's found
 * connections.
 */
#include "conn_window.h"

#include <wx/app.h>
#include <wx/button.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/radiobut.h>
#include <wx/sizer.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>

#include "conn_list.h"
#include "conn_print.h"
#include "doc/window_services.h"
#include "windows/map/map_frame.h"
#include "windows/print/print_job_ui.h"
#include "shell/command_ids.h"
#include "shell/program_dates.h"
#include "shell/string_table.h"
#include "shell/text_formats.h"
#include "shell/timetable_kinds.h"
#include "windows/timetable/arrdep_window.h"
#include "windows/timetable/remarks_list.h"
#include "windows/timetable/stop_timetable_window.h"
#include "windows/timetable/trains_window.h"
#include "windows/common/calendar.h"
#include "windows/common/command_art.h"
#include "windows/common/conn_option_sheets.h"
#include "windows/common/object_stations_dialog.h"
#include "windows/common/pane_status_bar.h"
#include "windows/common/place_dialogs.h"
#include "windows/common/place_input.h"
#include "windows/common/quick_select.h"
#include "windows/common/small_controls.h"
#include "windows/common/vemo_app.h"
#include "windows/common/wx_messages.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

std::string Text(int id) { return std::string(LoadResString(id)); }

// Brings the end of a search from the worker's callback into the window's event loop, where the
// controls may be touched.
wxDEFINE_EVENT(EVT_SEARCH_DONE, wxThreadEvent);

constexpr int kParameterSection = 4017, kHistorySection = 4033, kDateSection = 4009;
constexpr int kViaPassText = 143, kViaChangeText = 144, kAirTimeText = 183, kSearchingText = 176;
constexpr int kFillingText = 292, kExceptionText = 302;
// kPlaceCaption is the caption for the first place field; ChoosePlace adds the field number, so
// the second one takes 163.
constexpr int kPlaceCaption = 162, kFareTextId = 1047;

namespace conn_cmd = cmd::conn;

// Raised by the frame's constructor and lowered by its destructor; GetOpenCount reports it.
int frame_count = 0;

// The frames' enabled state follows the searches of every window.
void EnableDocumentFrames(bool enable) {
  // The cast picks out document frames, so the search dialog, itself a top-level window, is left
  // enabled.
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* frame = dynamic_cast<DocumentFrame*>(window)) frame->Enable(enable);
}

}  // namespace

// What the map asks of its connection window.
class ConnMapHost : public IMapHost {
 public:
  explicit ConnMapHost(CConnView* view) : view_(view) {}
  // The index gives the direction and not the target: with connection 2 selected, 3 and 5 alike
  // ask the list for the next one. An index that is not greater asks for the previous one.
  void SelectConnection(int index) override {
    if (index > view_->list()->GetSelectedConnection())
      view_->list()->SelectNextConnection();
    else
      view_->list()->SelectPreviousConnection();
  }
  // StartSearch drops the call when a search already runs, so the map need not test for that.
  void SearchLater() override { view_->StartSearch(SearchMode::kLater); }
  void SearchEarlier() override { view_->StartSearch(SearchMode::kEarlier); }
  std::string FromText() const override { return from_; }
  std::string ToText() const override { return to_; }
  void MapClosed() override { closed(); }
  // Copies of the view's texts of the last successful new search, set in OpenMap and renewed in
  // OnSearchDone.
  std::string from_, to_;
  // Must be set before a map can report its closing, as calling an empty std::function throws.
  // OpenMap sets it, and the view's destructor swaps it for one that does nothing.
  std::function<void()> closed;

 private:
  CConnView* view_;
};

// ---- Queries for another window ----

namespace {

// The found query's places and day, asked again by departure at `minute`
// of the day `days` after the found one.
ConnQuery QueryFromFound(LastQuery const& searched, int minute, int days) {
  ConnQuery query;
  query.from = searched.from;
  query.to = searched.to;
  query.via = searched.via;
  query.via_list = searched.via_list;
  query.time = minute;
  query.by_departure = true;
  query.date = searched.date;
  query.day_type = searched.day_type;
  query.weekday_mask = searched.weekday_mask;
  query.day_type_mode = searched.day_type_mode;
  // Outside day-type mode -1 is passed in place of the day type, so that a value left over in the
  // found query is not handed on.
  ShiftSearchDay(&query.date, query.day_type_mode ? query.day_type : -1, &query.weekday_mask,
                 query.day_type_mode, days);
  return query;
}

}  // namespace

// Asks for the way back from the moment the last leg arrives: an arrival at minute 1030 on day 1
// gives a departure from 17:10 on the day after the found one. With a bad index or a connection
// without legs it asks from 0:00 of the found day.
ConnQuery ReturnQuery(CConnDoc const& doc, int index) {
  CConn const* conn =
      index >= 0 && index < doc.connection_count() ? doc.connections()[index].get() : nullptr;
  CONNLEG_REC const* last = conn && !conn->legs.empty() ? &conn->legs.back().leg : nullptr;
  ConnQuery query =
      QueryFromFound(doc.last_query(), last ? last->arrival : 0, last ? last->arrival_day : 0);
  // The order of the via places turns with the direction: A over B and C to D becomes D over C and
  // B to A.
  std::swap(query.from, query.to);
  std::reverse(query.via_list.begin(), query.via_list.end());
  return query;
}

// Asks for a later continuation from the station where the given leg starts, towards the found
// query's destination. The first leg is refused, as its start is no change. On false *query is
// left as it was.
bool OnwardQuery(CConnDoc& doc, int index, int leg, ConnQuery* query) {
  if (index < 0 || index >= doc.connection_count()) return false;
  CConn const& conn = *doc.connections()[index];
  if (leg <= 0 || leg >= static_cast<int>(conn.legs.size())) return false;
  CONNLEG_REC const& boarding = conn.legs[leg].leg;
  IKernel& kernel = doc.kernel();
  int list = -1;
  // The leg knows its station by the timetable's own number, while a place needs a list and an
  // item in it; a negative item means there is no such entry.
  int item = kernel.QoMapStation(boarding.timetable, boarding.from, &list);
  if (item < 0) {
    kernel.QoError();
    return false;
  }
  // Starts a minute after the leg leaves, so that its own departure lies before the asked time. A
  // leg leaving at 1439 gives 1440, which becomes 0:00 with one more day.
  int minute = boarding.departure + 1;
  int days = boarding.departure_day;
  if (minute > 1439) {
    minute -= 1440;
    ++days;
  }
  *query = QueryFromFound(doc.last_query(), minute, days);
  // A place keeps its timetable and list as single bytes, hence the casts. A list number still at
  // -1 becomes 0, as the cast would turn it into 255.
  query->from = Place{static_cast<unsigned char>(boarding.timetable),
                      static_cast<unsigned char>(std::max(list, 0)), item};
  // The number of via places already behind the traveller at the end of the leg before. The kernel
  // is asked just for connections with kept_from 0; for others 0 leaves the via places as they
  // were.
  int passed =
      conn.kept_from == 0 ? kernel.QoGetLevelVia(doc.handle(), conn.KernelRef(), leg - 1) : 0;
  int count = static_cast<int>(query->via_list.size());
  if (count > 0) {
    // With the whole list behind the leg nothing is left to pass through, so the single place goes
    // too.
    if (passed >= count) query->via = kNoPlace;
    // The clamp keeps the erased range inside the list: of three places, a count of 5 erases three
    // and a count of -1 none.
    query->via_list.erase(query->via_list.begin(),
                          query->via_list.begin() + std::min(std::max(passed, 0), count));
    // A list shorter than two is not kept. Of three places with two passed one would remain, so
    // the list is emptied and query->via stays as it was found.
    if (query->via_list.size() < 2) query->via_list.clear();
  } else if (passed > 0) {
    // The one Via lies behind the leg already.
    query->via = kNoPlace;
  }
  return true;
}

// ---- CSearchDlg ----

CSearchDlg::CSearchDlg(wxWindow* parent, IKernel& kernel)
    : wxDialog(parent, wxID_ANY, U8("Vyhledání spojení")), kernel_(kernel), timer_(this) {
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // The fixed width without autoresize keeps the dialog's layout still while phase texts of
  // different lengths follow each other.
  phase_ = new wxStaticText(this, wxID_ANY, U8(Text(kPreparingSearchText)), wxDefaultPosition,
                            wxSize(300, -1), wxST_NO_AUTORESIZE);
  gauge_ = new wxGauge(this, wxID_ANY, 100, wxDefaultPosition, wxSize(300, -1));
  storno_ = new wxButton(this, wxID_CANCEL, U8("Storno"));
  sizer->Add(phase_, 0, wxALL | wxEXPAND, 10);
  sizer->Add(gauge_, 0, wxLEFT | wxRIGHT | wxEXPAND, 10);
  sizer->Add(storno_, 0, wxALL | wxALIGN_CENTER_HORIZONTAL, 10);
  SetSizerAndFit(sizer);
  Bind(wxEVT_TIMER, &CSearchDlg::OnTimer, this);
  // GTK shows a window the first time only once the window manager has
  // answered; when a quick search has ended before that (a busy desktop),
  // the late answer comes after the dialog was hidden, and wx counts the
  // dialog as shown again though nothing is on the screen. Such a show is
  // taken back: the dialog is shown only while its search runs.
  Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    event.Skip();
    // Hiding waits until the show event has been handled, and running_ is asked again then, since
    // a new search may have started in between.
    if (event.IsShown() && !running_)
      CallAfter([this] {
        if (!running_) Hide();
      });
  });
  // Enter, Esc and the close box ask the search to stop; the dialog stays
  // until the search has ended.
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnStorno(); }, wxID_CANCEL);
  Bind(
      wxEVT_BUTTON, [this](wxCommandEvent&) { OnStorno(); }, wxID_OK);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    // A close that cannot be vetoed still asks the search to stop.
    if (event.CanVeto()) event.Veto();
    OnStorno();
  });
  // The hook sees keys before the focused control does. Other keys must be skipped on, or they
  // would be lost to the dialog.
  Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
    int key = event.GetKeyCode();
    if (key == WXK_ESCAPE || key == WXK_RETURN || key == WXK_NUMPAD_ENTER)
      OnStorno();
    else
      event.Skip();
  });
}

// Blocks in the modal loop until StopProgress ends it. The caller starts the worker first, as
// nothing after ShowModal runs while the search does.
void CSearchDlg::StartProgress() {
  // Forgets the last phase, so that SetPhaseText does not take the preparing text for one already
  // shown.
  phase_id_ = 0;
  SetPhaseText(kPreparingSearchText);
  gauge_->SetValue(0);
  // OnStorno disabled the button if the search before was stopped.
  storno_->Enable();
  if (GetParent()) CentreOnParent();
  timer_.Start(200);
  Enable();
  // Has to be set before ShowModal, because the show handler hides a dialog that appears while
  // this is false.
  running_ = true;
  ShowModal();
  // However the loop ended, the dialog is gone with it.
  running_ = false;
  timer_.Stop();
  Hide();
}

// EndModal is allowed only for a dialog that is modal, hence the test. StartProgress then returns
// from ShowModal and stops and hides once more, which does no harm.
void CSearchDlg::StopProgress() {
  timer_.Stop();
  if (IsModal()) EndModal(0);
  Hide();
}

void CSearchDlg::SetPhaseText(int string_id) {
  // The timer comes every 200 ms; the label is set again only when the phase text changes.
  if (string_id == phase_id_) return;
  phase_id_ = string_id;
  phase_->SetLabel(U8(Text(string_id)));
}

void CSearchDlg::OnTimer(wxTimerEvent&) {
  SearchProgress progress = ReadProgress(kernel_.QoGetSearchProgress());
  // Phase 0 has nothing to show yet, so the preparing text and the gauge stay.
  if (progress.phase == 0) return;
  // Only the low 16 bits are the number of steps: 0x00030064 gives a range of 100. A range of 0
  // leaves the gauge alone.
  int range = progress.steps_total & 0xFFFF;
  if (range > 0) {
    gauge_->SetRange(range);
    gauge_->SetValue(std::clamp(progress.steps_done, 0, range));
  }
  // A text id of 0 keeps the label of the phase before.
  if (int text = PhaseTextId(progress.phase)) SetPhaseText(text);
}

void CSearchDlg::OnStorno() {
  // The disabled button doubles as the mark that a stop was asked for, so repeated Esc, Enter or
  // clicks reach the kernel once a search.
  if (!storno_->IsEnabled()) return;
  kernel_.QoStopSearch();
  storno_->Disable();
}

// ---- CConnView ----

std::function<CConnFrame*()>& CConnView::window_opener() {
  // Made on first use and empty until RegisterConnectionWindow fills it; RunQueryInNewWindow tests
  // for that.
  static std::function<CConnFrame*()> opener;
  return opener;
}

CConnView::CConnView(CConnFrame* frame, DocContext& context, CGICache& global_index,
                     Profile* profile)
    : wxPanel(frame, wxID_ANY),
      frame_(frame),
      doc_(context, kParameterSection, kHistorySection, kDateSection, -1),
      profile_(profile),
      global_index_(global_index) {
  // An empty status message brings back the idle text, so the status line does not go blank.
  own_messages_ = std::make_unique<WxMessages>(frame_, [this](std::string const& text) {
    frame_->SetStatusText(U8(text.empty() ? IdleStatus() : text), 0);
  });
  // Comes after own_messages_, which the quick selection made here is given through messages().
  // The calendar does not exist yet at this point, which is why ShowDate tests for it.
  BuildForm();
  BindCommands();
  progress_ = new CSearchDlg(frame_, doc_.kernel());
  calendar_ = new CDateFr(doc_, CDateFr::kConnectionCalendar, this, false);
  Bind(EVT_SEARCH_DONE, [this](wxThreadEvent&) { OnSearchDone(); });
  Bind(EVT_DATE_CHANGED, [this](wxCommandEvent&) {
    // The change came from the calendar, so ShowDate must not post it back while the flag is off.
    notify_calendar_ = false;
    ShowDate();
    date_edit_->SelectAll();
    notify_calendar_ = true;
  });
  Bind(EVT_DATE_DONE, [this](wxCommandEvent&) { date_edit_->SetFocus(); });
}

CConnView::~CConnView() {
  if (map_) {
    // The usual handler would change map_ and the list while the view is being destroyed. Its work
    // of removing the follower is done on the next line, while the map still exists.
    map_host_->closed = [] {};
    list()->RemoveFollower(map_->view()->follower());
    map_->Close(true);
  }
  // A window closed without a veto while its search ran (the program
  // ends): the worker is waited for, and only its handle is kept, for
  // freeing; no connections are built for a window that goes.
  if (searching_) {
    worker_.Join();
    SearchOutcome handle_only;
    handle_only.handle = outcome_.handle;
    doc_.TakeSearchOutcome(job_, handle_only);
    if (EndSearch()) EnableDocumentFrames(true);
  }
  worker_.Join();
}

// A message target set from outside goes before the window's own.
IMessages& CConnView::messages() { return messages_ ? *messages_ : *own_messages_; }

CListConn* CConnView::list() const { return pane_->list(); }

// The order is that of CConnDoc::PlaceField, to which the field numbers 0 to 2 are cast elsewhere.
// Other numbers give null.
CComboObj* CConnView::place_input(int field) const {
  CComboObj* fields[] = {from_, to_, via_};
  return field >= 0 && field < 3 ? fields[field] : nullptr;
}

void CConnView::BuildForm() {
  auto* form = new wxFlexGridSizer(3, 5, 6);
  form->AddGrowableCol(1);
  // Pointers to the members, so that the loop can create the three inputs and store them in one
  // pass.
  CComboObj** inputs[] = {&from_, &to_, &via_};
  const char* labels[] = {"&Z:", "&Do:", "Př&es:"};
  for (int field = 0; field < 3; ++field) {
    // A click on the label opens the place's selection dialog.
    auto* text = new wxStaticText(this, wxID_ANY, U8(labels[field]));
    // The field number is captured by value, as the loop is long over when the click comes.
    text->Bind(wxEVT_LEFT_DOWN, [this, field](wxMouseEvent&) { ChoosePlace(field); });
    if (field == 2) via_label_ = text;
    form->Add(text, 0, wxALIGN_CENTER_VERTICAL);
    *inputs[field] = new CComboObj(this, wxID_ANY, doc_, static_cast<CConnDoc::PlaceField>(field));
    form->Add(*inputs[field], 1, wxEXPAND);
    form->AddSpacer(0);
  }

  auto* when = new wxBoxSizer(wxHORIZONTAL);
  when->Add(new wxStaticText(this, wxID_ANY, U8("Da&tum:")), 0, wxALIGN_CENTER_VERTICAL);
  date_edit_ = new CEditDbl(this, wxID_ANY, wxString(), wxSize(150, -1), wxTE_PROCESS_ENTER);
  date_spin_ = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  auto* calendar =
      new wxButton(this, wxID_ANY, U8("..."), wxDefaultPosition, wxDefaultSize, wxBU_EXACTFIT);
  time_label_ = new wxStaticText(this, wxID_ANY,
                                 U8(doc_.IsAirOnly() ? Text(kAirTimeText) : std::string("Č&as:")));
  time_edit_ = new CEditDbl(this, wxID_ANY, wxString(), wxSize(70, -1), wxTE_PROCESS_ENTER);
  time_spin_ = new wxSpinButton(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, wxSP_VERTICAL);
  // wxRB_GROUP opens a group which the next radio button joins, so arrival_ has to be created
  // right after this one.
  departure_ = new wxRadioButton(this, wxID_ANY, U8("od&jezd"), wxDefaultPosition, wxDefaultSize,
                                 wxRB_GROUP);
  arrival_ = new wxRadioButton(this, wxID_ANY, U8("&příjezd"));
  search_ = new wxButton(this, wxID_ANY, U8("V&yhledat"));
  when->Add(date_edit_, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
  when->Add(date_spin_, 0, wxALIGN_CENTER_VERTICAL);
  when->Add(calendar, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 2);
  when->Add(time_label_, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 12);
  when->Add(time_edit_, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
  when->Add(time_spin_, 0, wxALIGN_CENTER_VERTICAL);
  when->Add(departure_, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 12);
  when->Add(arrival_, 0, wxLEFT | wxALIGN_CENTER_VERTICAL, 4);
  when->AddStretchSpacer();
  when->Add(search_, 0, wxALIGN_CENTER_VERTICAL);

  pane_ = new CPanelC(this, doc_, profile_, doc_.IsAirOnly());
  pane_->list()->beep = [this] { messages().Beep(); };
  // While a search runs the status line keeps its searching text, whatever happens to the
  // selection.
  pane_->list()->SetSelectionNotice([this] {
    if (!searching_) frame_->SetStatusText(U8(IdleStatus()), 0);
  });
  // Called with the list's context menu to add what the selected connection and row allow. Without
  // a selection nothing is added.
  pane_->list()->prepare_menu = [this](wxMenu* menu) {
    int e = list()->GetSelectedConnection();
    if (e < 0) return;
    CConn const& conn = *doc_.connections()[e];
    auto add = [&](int command, const char* text) { menu->Append(cmd::ToWxId(command), U8(text)); };
    // The two strategy entries exclude each other: the document's state decides which one is
    // offered. Neither appears after a direct-only search, which has no changes to take a strategy
    // from.
    if (conn.kept_from == 0 && !doc_.last_query().direct_only) {
      if (!doc_.change_strategy()) add(conn_cmd::kStrategy, "Použít strategii pro &hledání");
      if (doc_.change_strategy()) add(conn_cmd::kNoStrategy, "Zrušit strategii pro &hledání");
    }
    // The same status test stands in OnFare, so the entry is not offered where the command would
    // do nothing.
    if (conn.fare_status != 2) add(conn_cmd::kFare, "&Jízdné ...");
    add(conn_cmd::kReturn, "&Zpáteční cesta");
    if (HasConnectionMap(doc_, e)) add(conn_cmd::kMap, "&Mapa");
    SelectedLeg target = GetSelectedLeg();
    if (target.found) {
      auto text = [&](int command, std::string const& label) {
        menu->Append(cmd::ToWxId(command), U8(label));
      };
      const int kind = KindOf(target.timetable);
      if (LegCommandEnabled(target, LegCommand::kTrain, kind))
        text(cmd::kShowTrain, LegTrainMenuText(doc_, target));
      if (LegCommandEnabled(target, LegCommand::kDepartures, kind))
        text(conn_cmd::kDepartures, LegDeparturesMenuText(doc_.kernel(), target, kind));
      if (LegCommandEnabled(target, LegCommand::kStopTimetable, kind))
        add(cmd::kZjrForSelection, "Zastávkový jízdní řád");
    }
    int in = 0;
    list()->GetSelectedConnection(&in);
    int leg_row = 0;
    // With the legs hidden no row belongs to a leg, and -1 drops the onward entry.
    int leg = conn.show_legs ? conn.GetLegOfRow(in, &leg_row) : -1;
    // Leg 0 is left out because OnwardQuery refuses it: onward travel starts at a change.
    if (leg > 0) {
      int timetable = conn.legs[leg].leg.timetable, station = conn.legs[leg].leg.from;
      int list_index = -1;
      // The entry appears only if the station can be turned into a place, the condition
      // OnwardQuery needs as well.
      if (doc_.kernel().QoMapStation(timetable, station, &list_index) >= 0)
        menu->Append(cmd::ToWxId(conn_cmd::kOnward),
                     U8(OnwardMenuText(doc_.kernel(), timetable, station)));
      doc_.kernel().QoError();
    }
    std::vector<ChangeStationItem> const changes = ChangeStationMenu(conn, leg, leg_row);
    if (!changes.empty()) {
      auto* stations = new wxMenu;
      // Only kRangeSize command ids are bound for these entries, so further stations are cut off.
      for (size_t k = 0; k < changes.size() && k < size_t{cmd::kRangeSize}; ++k) {
        // GTK shows what follows a tab only when it names a key: the
        // minutes stay in the label.
        std::string label = changes[k].text;
        if (size_t tab = label.find('\t'); tab != std::string::npos) label.replace(tab, 1, "  ");
        stations
            ->AppendCheckItem(cmd::ToWxId(cmd::kChangeStationBase + static_cast<int>(k)), U8(label))
            ->Check(changes[k].checked);
        // The position here equals the command's offset from kChangeStationBase, by which
        // MoveChange finds the station again.
        list()->change_choices.push_back(changes[k].station);
      }
      menu->AppendSubMenu(stations, U8("Přest&up"));
    }
    // The web pages of what the row shows; those the timetable has no page
    // for go again.
    menu->AppendSeparator();
    add(cmd::kStationPage, "Stanice %s");
    add(cmd::kTownPage, "Obec %s");
    add(cmd::kTrainFormation, "Řazení vlaku %s");
    // The page entries above are first appended with their placeholders; the request gathered from
    // the row then decides what becomes of them.
    InfoPageRequest pages = InfoPageRequestOf(conn, in);
    FitInfoPageItems(menu, pages.timetable, pages.train, pages.station, pages.date);
    menu->AppendSeparator();
    menu->AppendCheckItem(cmd::ToWxId(conn_cmd::kMark), U8("&Označit pro tisk\tMezerník"))
        ->Check(conn.marked);
    menu->AppendCheckItem(cmd::ToWxId(conn_cmd::kLock), U8("Z&amknout\tInsert"))
        ->Check(conn.locked);
    add(conn_cmd::kDelete, "&Smazat\tDelete");
  };

  auto* top = new wxBoxSizer(wxVERTICAL);
  top->Add(form, 0, wxALL | wxEXPAND, 8);
  top->Add(when, 0, wxLEFT | wxRIGHT | wxBOTTOM | wxEXPAND, 8);
  top->Add(pane_, 1, wxEXPAND);
  SetSizer(top);

  // The quick selection lies over the results while a place input has the
  // focus.
  popup_ = new CPanel(this, doc_, messages(), global_index_);
  // The three inputs share one quick selection, so it can be wired only after it has been created.
  for (CComboObj* input : {from_, to_, via_}) input->Wire(popup_);
  Bind(wxEVT_SIZE, [this](wxSizeEvent& event) {
    event.Skip();
    // The sizer lays out the panes after this handler has skipped the event; read at once, the
    // rectangle would still be the old one.
    CallAfter([this] {
      wxRect results = pane_->GetRect();
      popup_->Reposition(results.x, results.y, results.GetRight());
    });
  });

  (doc_.by_departure() ? departure_ : arrival_)->SetValue(true);
  ShowDate();
  ShowTime();
  ShowViaLabel();

  search_->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) { OnSearch(); });
  calendar->Bind(wxEVT_BUTTON, [this](wxCommandEvent&) {
    // The calendar window is kept and reused, so a second click brings it to the front instead of
    // making another.
    if (!calendar_->IsShown()) calendar_->Show();
    calendar_->ShowSelectedPage();
    calendar_->Raise();
  });
  departure_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { doc_.SetByDeparture(true); });
  arrival_->Bind(wxEVT_RADIOBUTTON, [this](wxCommandEvent&) { doc_.SetByDeparture(false); });
  date_edit_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    // The control does its own work on losing the focus and must get the event too.
    event.Skip();
    TakeDate();
  });
  date_edit_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
    TakeDate();
    date_edit_->SelectAll();
  });
  time_edit_->Bind(wxEVT_KILL_FOCUS, [this](wxFocusEvent& event) {
    event.Skip();
    TakeTime();
  });
  time_edit_->Bind(wxEVT_TEXT_ENTER, [this](wxCommandEvent&) {
    TakeTime();
    time_edit_->SelectAll();
  });
  // In day-type mode the first turn of the arrows leaves the mode and shows
  // the date it had; the next ones move it.
  auto spin_date = [this](int delta) {
    doc_.StepDate(delta);
    ShowDate();
    date_edit_->SelectAll();
  };
  date_spin_->Bind(wxEVT_SPIN_UP, [spin_date](wxSpinEvent&) { spin_date(1); });
  date_spin_->Bind(wxEVT_SPIN_DOWN, [spin_date](wxSpinEvent&) { spin_date(-1); });
  auto spin_time = [this](int delta) {
    // Moves by whole hours and drops the minutes: from 14:35 (875) up gives 900, 15:00, and down
    // gives 780, 13:00. Past either end it wraps within the day, 23:10 up to 0:00 and 0:20 down to
    // 23:00, and the date stays.
    int time = (doc_.time() / 60 + delta) * 60;
    if (time < 0) time = 1380;
    if (time >= 1440) time = 0;
    doc_.SetTime(time);
    ShowTime();
    time_edit_->SelectAll();
  };
  time_spin_->Bind(wxEVT_SPIN_UP, [spin_time](wxSpinEvent&) { spin_time(1); });
  time_spin_->Bind(wxEVT_SPIN_DOWN, [spin_time](wxSpinEvent&) { spin_time(-1); });
  // A double-click puts in today or now.
  Bind(EVT_EDIT_DBLCLK, [this](wxCommandEvent& event) {
    // Both edits send the same event, so the sender decides which value is reset.
    if (event.GetEventObject() == date_edit_) {
      doc_.SetToday();
      ShowDate();
      date_edit_->SelectAll();
    } else if (event.GetEventObject() == time_edit_) {
      doc_.SetTimeNow();
      ShowTime();
      time_edit_->SelectAll();
    }
  });
}

void CConnView::ShowDate() {
  // ChangeValue, unlike SetValue, sends no text event, so filling the field does not look like
  // typing.
  date_edit_->ChangeValue(U8(doc_.FormatDateText(0, false)));
  // The flag is off while a change made in the calendar is shown, and calendar_ is not there yet
  // on the first call from BuildForm.
  if (notify_calendar_ && calendar_) {
    wxCommandEvent sync(EVT_DATE_SYNC);
    wxPostEvent(calendar_, sync);
  }
}

void CConnView::ShowTime() { time_edit_->ChangeValue(U8(FormatTimeOfDay(doc_.time()))); }

void CConnView::TakeDate() {
  std::string text = FromWx(date_edit_->GetValue());
  // Runs on loss of focus, on Enter and again from OnSearch; text that was not edited must not be
  // parsed as a new entry.
  if (text == doc_.FormatDateText(0, false)) return;
  // Returns the day the user wrote, while the document keeps the day it will use. The two differ
  // when the written one had to be moved.
  int asked = doc_.ParseDateText(text, false);
  ShowDate();
  // A day outside the timetables is searched on the nearest they hold: the
  // user is told which.
  if (asked != doc_.date()) {
    auto dmy = [](int day) {
      Dmy d = DayNumberToDmy(day);
      return FormatText("%d.%d.%d", {int64_t{d.day}, int64_t{d.month}, int64_t{d.year}});
    };
    messages().Status(FormatText(
        "Datum %s leží mimo platnost jízdních řádů (%s - %s), použije se %s.",
        {dmy(asked), dmy(doc_.validity_start()), dmy(doc_.validity_end()), dmy(doc_.date())}));
  }
}

void CConnView::TakeTime() {
  std::string text = FromWx(time_edit_->GetValue());
  // An emptied field changes nothing in the document, which keeps its last time.
  if (text.empty()) return;
  // A negative result means unreadable text, which is replaced by the current time; ShowTime then
  // puts the field into its usual form.
  int minute = ParseTimeText(text);
  if (minute >= 0)
    doc_.SetTime(minute);
  else
    doc_.SetTimeNow();
  ShowTime();
}

void CConnView::ShowViaLabel() {
  via_label_->SetLabel(U8(Text(doc_.via_type() == 1 ? kViaChangeText : kViaPassText)));
}

void CConnView::TimetablesChanged() {
  doc_.UpdateValidityRange();
  ShowDate();
  // Other timetables offer other lists, with other places in them.
  doc_.LoadGlobalLists(true);
  popup_->UpdateListChooser();
  // The order matters: the histories are read again, their first entries become the places, and
  // only then are the inputs filled from them.
  doc_.ReloadHistories();
  doc_.TakeFirstHistoryEntries();
  for (CComboObj* input : {from_, to_, via_}) input->input().FillFromHistory();
}

void CConnView::SetViaType(int type) {
  doc_.SetViaType(type);
  ShowViaLabel();
  // Its entries and its text join the via places as the type has them.
  via_->input().FillFromHistory();
}

void CConnView::ShowPlaces() {
  for (CComboObj* input : {from_, to_, via_}) input->input().UpdateText();
}

// The dialog works on copies of the place and list number, so cancelling it leaves the document
// untouched.
void CConnView::ChoosePlace(int field) {
  auto which = static_cast<CConnDoc::PlaceField>(field);
  CComboObj* input = place_input(field);
  Place result = doc_.place(which);
  int list_id = doc_.list_id(which);
  std::unique_ptr<CSelObj> dialog;
  if (field == 2)
    dialog = std::make_unique<CSelObjVia>(frame_, doc_, global_index_, messages(), &result,
                                          &list_id, doc_.via_type(), &ViaListPartShown());
  else
    dialog = std::make_unique<CSelObj>(frame_, doc_, global_index_, messages(), &result, &list_id,
                                       field == 0 ? &doc_.to() : &doc_.from(), field == 1,
                                       kPlaceCaption + field);
  if (dialog->ShowModal() != wxID_OK) return;
  doc_.SetListId(which, list_id);
  input->input().SetPlace(result, field != 2);
  // The dialog's choice of via places or change places is the window's.
  if (auto* via = dynamic_cast<CSelObjVia*>(dialog.get());
      via && via->via().mode() != doc_.via_type())
    SetViaType(via->via().mode());
  input->SetFocus();
}

void CConnView::Focus(FormVerdict::Field field) {
  switch (field) {
    case FormVerdict::kFrom:
      from_->SetFocus();
      break;
    case FormVerdict::kTo:
      to_->SetFocus();
      break;
    case FormVerdict::kVia:
      via_->SetFocus();
      break;
    case FormVerdict::kNone:
      break;
  }
}

// Uses the texts of the last new search that found something, not what the form holds now: after
// Praha to Brno the title stays "Praha->Brno" while other places are typed. An empty list gives no
// title.
std::string CConnView::GetTitleText() const {
  if (pane_->list()->GetItemCount() == 0) return {};
  return from_text_ + "->" + to_text_;
}

std::string CConnView::IdleStatus() {
  if (searching_) return Text(kSearchingText);
  return pane_->list()->GetStatusText();
}

void CConnView::OnSearch() {
  // Takes the focus from the edits, so that an entry still being typed is finished.
  search_->SetFocus();
  // Taken explicitly too, since F2 can start a search with the cursor still in a field. An
  // unchanged text returns at once, so doing it twice costs nothing.
  TakeDate();
  TakeTime();
  std::string required;
  // Under another application object the required places stay empty.
  if (auto* app = dynamic_cast<VemoApp*>(wxTheApp)) required = app->options().required_from_to;
  FormVerdict verdict =
      CheckSearchForm(doc_, required, FromWx(from_->GetValue()), FromWx(to_->GetValue()));
  // A missing required place gets a message box; other faults of the form only a beep, a status
  // text and the focus on the field concerned.
  if (!verdict.required_box.empty()) {
    messages().Box(0, verdict.required_box, MessageIcon::kExclamation);
    return;
  }
  if (!verdict.ok) {
    messages().Beep();
    messages().Status(Text(verdict.message_id));
    Focus(verdict.focus);
    return;
  }
  doc_.SetByDeparture(departure_->GetValue());
  StartSearch(SearchMode::kNew);
}

void CConnView::StartSearch(SearchMode mode) {
  // Later and earlier searches come from the menu and from the map, so a second start has to be
  // turned away here. The dialog can still be modal for a moment after a search ended.
  if (searching_ || progress_->IsModal()) return;
  searching_ = true;
  // From here on the search works from the job, whose mode and texts OnSearchDone reads when it is
  // over.
  job_ = doc_.TakeSearchJob(mode);
  // A new search takes its texts from the inputs. The other modes carry on from the found query,
  // so what was typed since must not name their results.
  if (mode == SearchMode::kNew) {
    job_.from_text = FromWx(from_->GetValue());
    job_.to_text = FromWx(to_->GetValue());
  } else {
    job_.from_text = from_text_;
    job_.to_text = to_text_;
  }
  // A strategy search is tied to the first departure of the selected connection; without a
  // selection the job's own reference minute stays.
  if (mode == SearchMode::kStrategy) {
    int e = list()->GetSelectedConnection();
    if (e >= 0) job_.reference_minute = FirstDepartureMinute(*doc_.connections()[e]);
  }
  // The record is reset before the worker starts, so that the dialog never
  // shows the phase of a search before.
  if (SearchGate::Instance().pending() == 0) ResetProgress(doc_.kernel().QoGetSearchProgress());
  EnableDocumentFrames(false);
  // Started before the modal loop. Should the search end first, its event waits in the queue until
  // the loop runs and handles it.
  worker_.Start(doc_.kernel(), job_, [this](SearchOutcome outcome) {
    // Written before the event is queued; read after the thread is joined.
    outcome_ = outcome;
    wxQueueEvent(this, new wxThreadEvent(EVT_SEARCH_DONE));
  });
  frame_->SetStatusText(U8(Text(kSearchingText)), 0);
  // Modal until OnSearchDone has finished the search.
  progress_->StartProgress();
}

// Ends the search in a fixed order: join, results, dialog, enabled windows, searching_, then the
// messages. A message box opened earlier would stand over a progress dialog that is still modal
// and frames that are still disabled.
void CConnView::OnSearchDone() {
  worker_.Join();
  // On false the results shown before stay, list and map included.
  if (doc_.TakeSearchOutcome(job_, outcome_)) {
    progress_->SetPhaseText(kFillingText);
    // The map may still show one of the connections that have just been replaced.
    ClearMap();
    list()->Fill(-1, 1, false);
  }
  progress_->StopProgress();
  // The windows stay disabled while another window's search is pending.
  if (EndSearch()) EnableDocumentFrames(true);

  // This window's search is over.
  searching_ = false;
  // Has to follow the reset of searching_, or IdleStatus would return the searching text again.
  frame_->SetStatusText(U8(IdleStatus()), 0);
  Report(job_.mode, outcome_);
  if (list()->GetItemCount() > 0) list()->FocusList();
  // Later, earlier and strategy searches keep the places of the query they continue, so only a new
  // search with results renews the title, the history and the map's texts.
  if (outcome_.found > 0 && job_.mode == SearchMode::kNew) {
    from_text_ = job_.from_text;
    to_text_ = job_.to_text;
    doc_.AddPlacesToHistory();
    for (CComboObj* input : {from_, to_, via_}) input->input().FillFromHistory();
    if (map_) {
      map_host_->from_ = from_text_;
      map_host_->to_ = to_text_;
      map_->UpdateMapTitle();
    }
  }
  frame_->UpdateTitle();
}

void CConnView::Report(SearchMode mode, SearchOutcome const& outcome) {
  SearchReport report = ReportOf(mode, outcome);
  switch (report.kind) {
    case SearchReport::kNothing:
      break;
    case SearchReport::kBox:
      messages().Box(report.message_id, Text(report.message_id), MessageIcon::kExclamation);
      // Sends the user to the via input if a via place or list was given, as that can be removed;
      // otherwise to the destination.
      if (report.focus_via && (IsPlace(doc_.via()) || !doc_.via_list().empty()))
        via_->SetFocus();
      else if (report.focus_via)
        to_->SetFocus();
      break;
    case SearchReport::kKernelError:
      messages().Beep();
      ReportKernelError(messages(), doc_.kernel(), report.error, doc_.context().language_letter);
      break;
    case SearchReport::kException:
      messages().Box(kExceptionText,
                     FormatResString(kExceptionText, {int64_t{outcome.exception_code}}),
                     MessageIcon::kStop);
      break;
  }
}

// Fills the document first and the controls from it, and starts nothing. The radio buttons must
// follow too, because OnSearch reads the direction back from them.
void CConnView::LoadQuery(ConnQuery const& query) {
  doc_.SetPlace(CConnDoc::PlaceField::kFrom, query.from);
  doc_.SetPlace(CConnDoc::PlaceField::kTo, query.to);
  doc_.SetPlace(CConnDoc::PlaceField::kVia, query.via);
  doc_.SetViaList(query.via_list);
  doc_.SetByDeparture(query.by_departure);
  doc_.SetTime(query.time);
  doc_.RestoreDay(query.date, query.day_type, query.weekday_mask, query.day_type_mode);
  (doc_.by_departure() ? departure_ : arrival_)->SetValue(true);
  ShowPlaces();
  ShowTime();
  ShowDate();
}

void CConnView::ClearMap() {
  if (map_) map_->view()->ClearConnection();
}

void CConnView::OpenMap() {
  int selected = list()->GetSelectedConnection();
  if (!map_host_) {
    map_host_ = std::make_unique<ConnMapHost>(this);
    // Runs when the map window closes. The follower has to go while map_ still points to the
    // window that holds it.
    map_host_->closed = [this] {
      if (map_) list()->RemoveFollower(map_->view()->follower());
      map_ = nullptr;
    };
  }
  map_host_->from_ = from_text_;
  map_host_->to_ = to_text_;
  // Remembered before ShowMapWindow, which gets the pointer's address and can fill it. The
  // follower is added once for each map window, not again when an open one is reused.
  bool opened = map_ == nullptr;
  ShowMapWindow(&map_, doc_, map_host_.get(), selected);
  if (opened && map_) list()->AddFollower(map_->view()->follower());
}

// With dry_run only tells whether a resettable field has the focus, which is what the update
// handler needs; otherwise it resets that field as well.
bool CConnView::ResetFocusedField(bool dry_run) {
  wxWindow* focus = wxWindow::FindFocus();
  // The focus may sit in a child control of a compound input, so the search climbs through the
  // parents.
  auto in = [focus](wxWindow* field) {
    for (wxWindow* window = focus; window; window = window->GetParent())
      if (window == field) return true;
    return false;
  };
  int field = in(from_)        ? 0
              : in(to_)        ? 1
              : in(via_)       ? 2
              : in(date_edit_) ? 3
              : in(time_edit_) ? 4
                               : -1;
  if (field < 0 || dry_run) return field >= 0;
  switch (field) {
    case 0:
      doc_.ResetFrom();
      break;
    case 1:
      doc_.EmptyPlace(CConnDoc::PlaceField::kTo);
      break;
    case 2:
      doc_.EmptyPlace(CConnDoc::PlaceField::kVia);
      break;
    // Date and time show themselves and return; the places leave the switch and are shown together
    // below.
    case 3:
      doc_.SetToday();
      ShowDate();
      date_edit_->SelectAll();
      return true;
    case 4:
      doc_.SetTimeNow();
      ShowTime();
      time_edit_->SelectAll();
      return true;
  }
  ShowPlaces();
  return true;
}

void CConnView::ResetAll() {
  // The map's connection goes before the list and its connections are cleared.
  if (map_) map_->view()->ClearConnection();
  list()->Clear();
  pane_->remarks()->DeleteAllRows();
  doc_.ResetFrom();
  doc_.EmptyPlace(CConnDoc::PlaceField::kTo);
  doc_.EmptyPlace(CConnDoc::PlaceField::kVia);
  doc_.SetToday();
  doc_.SetTimeNow();
  ShowPlaces();
  ShowDate();
  ShowTime();
  // Resetting the origin can leave a place in it; the cursor then goes straight to the
  // destination.
  Focus(IsPlace(doc_.from()) ? FormVerdict::kTo : FormVerdict::kFrom);
  frame_->UpdateTitle();
  frame_->SetStatusText(U8(IdleStatus()), 0);
}

void CConnView::SaveLayout() {
  pane_->SaveLayout();
  calendar_->SaveWindowState();
}

// The new window is reset first, so that nothing it opened with mixes with the query. OnSearch
// then checks the form as if the user had filled it in, and returns only when the search has
// ended. Without a window the query is dropped.
void CConnView::RunQueryInNewWindow(ConnQuery const& query) {
  CConnFrame* other = window_opener() ? window_opener()() : nullptr;
  if (!other) return;
  other->view()->ResetAll();
  other->view()->LoadQuery(query);
  other->view()->OnSearch();
}

void CConnView::OnReturnJourney() {
  int e = list()->GetSelectedConnection();
  if (e < 0) return;
  RunQueryInNewWindow(ReturnQuery(doc_, e));
}

void CConnView::OnOnwardSearch() {
  int in = 0;
  int e = list()->GetSelectedConnection(&in);
  if (e < 0) return;
  CConn const& conn = *doc_.connections()[e];
  // With the legs hidden the leg is -1, which OnwardQuery refuses.
  int leg = conn.show_legs ? conn.GetLegOfRow(in, nullptr) : -1;
  ConnQuery query;
  if (OnwardQuery(doc_, e, leg, &query)) RunQueryInNewWindow(query);
}

// The choice is an index into the stations noted when the context menu was built. Choice 2 takes
// the third of them; one outside the list is ignored.
void CConnView::MoveChange(int choice) {
  std::vector<int> const& choices = list()->change_choices;
  int in = 0;
  int e = list()->GetSelectedConnection(&in);
  if (choice < 0 || choice >= static_cast<int>(choices.size()) || e < 0) return;
  CConn const& conn = *doc_.connections()[e];
  int leg_row = 0;
  int leg = conn.show_legs ? conn.GetLegOfRow(in, &leg_row) : -1;
  // Only the first row of a leg stands for its change. If the document refuses the move, map and
  // list need no refresh.
  if (leg_row != 0 || !doc_.MoveChange(e, leg, choices[choice])) return;
  ClearMap();
  list()->ConnectionChanged(e, in);
}

void CConnView::OnFare() {
  int e = list()->GetSelectedConnection();
  // Repeats the menu's condition, because the command can also come from the menu bar.
  if (e < 0 || doc_.connections()[e]->fare_status == 2) return;
  wxDialog dialog(frame_, wxID_ANY, U8("Jízdné"), wxDefaultPosition, wxDefaultSize,
                  wxDEFAULT_DIALOG_STYLE | wxRESIZE_BORDER);
  wxIcon icon;
  icon.CopyFromBitmap(CommandBitmap(conn_cmd::kFare));
  dialog.SetIcon(icon);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  // Section by section: where, by which tariff, at what price.
  std::string fare = doc_.connections()[e]->FormatFareDescription();
  // Drops the carriage return of each pair, as the text control breaks lines at the line feed:
  // "a\r\nb" becomes "a\nb". The search goes on from the same position, where the line feed now
  // stands.
  for (size_t at = fare.find("\r\n"); at != std::string::npos; at = fare.find("\r\n", at))
    fare.erase(at, 1);
  auto* text = new wxTextCtrl(&dialog, kFareTextId, U8(fare), wxDefaultPosition, wxSize(420, 200),
                              wxTE_MULTILINE | wxTE_READONLY);
  sizer->Add(text, 1, wxALL | wxEXPAND, 8);
  sizer->Add(dialog.CreateButtonSizer(wxOK), 0, wxALL | wxALIGN_RIGHT, 8);
  dialog.SetSizerAndFit(sizer);
  // Getting the focus can select the whole text and scroll it. The selection is undone after the
  // control has finished its own handling.
  text->Bind(wxEVT_SET_FOCUS, [text](wxFocusEvent& event) {
    event.Skip();
    text->CallAfter([text] {
      text->SelectNone();
      text->ShowPosition(text->GetInsertionPoint());
    });
  });
  dialog.ShowModal();
}

SelectedLeg CConnView::GetSelectedLeg() const {
  CSelTrainRec record;
  list()->GetSelTrain(&record);
  return SelectedLegOf(record);
}

int CConnView::KindOf(int timetable) const {
  // The kinds the program loaded: no kernel call from an update handler.
  auto* app = dynamic_cast<VemoApp*>(wxTheApp);
  // Kind 0 stands in when the application or the timetable's entry is not there.
  if (!app) return 0;
  std::vector<LoadedTimetable> const& timetables = app->frame_context().timetables;
  return timetable >= 0 && timetable < static_cast<int>(timetables.size())
             ? timetables[timetable].kind
             : 0;
}

// Asked by the update handlers at idle; OpenForLeg makes the same test again, since the selection
// can change before the command arrives.
bool CConnView::CanOpenForLeg(LegCommand command) const {
  SelectedLeg leg = GetSelectedLeg();
  return LegCommandEnabled(leg, command, KindOf(leg.timetable));
}

void CConnView::OpenForLeg(LegCommand command) {
  SelectedLeg leg = GetSelectedLeg();
  if (!LegCommandEnabled(leg, command, KindOf(leg.timetable))) return;
  // Ctrl held down while the command runs asks for a new window instead of one already open.
  bool new_window = wxGetKeyState(WXK_CONTROL);
  switch (command) {
    case LegCommand::kDepartures:
      if (auto* frame = dynamic_cast<CArrDepFrame*>(
              App().FindOrOpen(WindowKind::kArrDep, leg.timetable, new_window))) {
        // The board of the day the leg leaves, so that its train is there.
        frame->view()->CopyDateFrom(doc_, true, leg.departure_day);
        frame->ShowStationBoard(BoardOfLeg(leg));
      }
      return;
    case LegCommand::kStopTimetable:
      ShowStopTimetableOfTrain(leg.timetable, leg.from, leg.dated_train, leg.departure, &doc_, true,
                               new_window);
      return;
    case LegCommand::kTrain:
      if (auto* frame = dynamic_cast<CTrainsFrame*>(
              App().FindOrOpen(WindowKind::kTrains, leg.timetable, new_window)))
        frame->view()->ShowTrain(leg.timetable, leg.train);
      return;
  }
}

void CConnView::Print(bool from_toolbar, bool to_clipboard) {
  // The source lives on the stack and points into the document, so the job has to be done with it
  // when the call returns.
  ConnPrintSource source(doc_, list()->GetSelectedConnection());
  RunWindowPrintJob(frame_, source, PrintCommand{to_clipboard, from_toolbar});
}

// Ties each command to its handler and, where its availability changes, to an update handler that
// wx calls at idle. Menus, keys and the list's context menu share these handlers through the
// command ids.
void CConnView::BindCommands() {
  auto on = [this](int command, std::function<void()> handler) {
    // The handler is copied into the bound function, as the parameter is gone when the command
    // comes.
    Bind(
        wxEVT_MENU, [handler](wxCommandEvent&) { handler(); }, cmd::ToWxId(command));
  };
  auto update = [this](int command, std::function<void(wxUpdateUIEvent&)> handler) {
    Bind(wxEVT_UPDATE_UI, handler, cmd::ToWxId(command));
  };
  auto selected = [this] { return list()->GetSelectedConnection() >= 0; };

  on(conn_cmd::kSearch, [this] { OnSearch(); });
  on(conn_cmd::kLater, [this] { StartSearch(SearchMode::kLater); });
  on(conn_cmd::kEarlier, [this] { StartSearch(SearchMode::kEarlier); });
  update(conn_cmd::kLater, [this](wxUpdateUIEvent& e) { e.Enable(doc_.later_allowed()); });
  update(conn_cmd::kEarlier, [this](wxUpdateUIEvent& e) { e.Enable(doc_.earlier_allowed()); });
  on(conn_cmd::kStrategy, [this] {
    // The change stations are taken from the selected connection before the search, which then
    // uses them. The command below starts the same mode without this step.
    TakeChangeStations(doc_, list()->GetSelectedConnection());
    StartSearch(SearchMode::kStrategy);
  });
  on(conn_cmd::kNoStrategy, [this] { StartSearch(SearchMode::kStrategy); });
  update(conn_cmd::kStrategy,
         [this, selected](wxUpdateUIEvent& e) { e.Enable(!doc_.change_strategy() && selected()); });
  update(conn_cmd::kNoStrategy,
         [this, selected](wxUpdateUIEvent& e) { e.Enable(doc_.change_strategy() && selected()); });
  on(cmd::kDirectOnly, [this] {
    // Turns the setting over: 0 becomes 1 and any other value 0.
    doc_.SetDirectOnly(doc_.direct_only() == 0);
    doc_.MarkSettingsChanged();
  });
  update(cmd::kDirectOnly, [this](wxUpdateUIEvent& e) { e.Check(doc_.direct_only() != 0); });
  on(conn_cmd::kSwap, [this] {
    doc_.SwapFromTo();
    ShowPlaces();
  });
  on(conn_cmd::kResetAll, [this] { ResetAll(); });
  on(cmd::kResetItem, [this] { ResetFocusedField(); });
  update(cmd::kResetItem, [this](wxUpdateUIEvent& e) { e.Enable(ResetFocusedField(true)); });
  for (int field = 0; field < 3; ++field)
    on(conn_cmd::kChooseFrom + field, [this, field] { ChoosePlace(field); });
  on(cmd::kCalendar, [this] {
    if (!calendar_->IsShown()) calendar_->Show();
    calendar_->ShowSelectedPage();
    calendar_->Raise();
  });
  auto options = [this] {
    SheetServices services;
    services.messages = &messages();
    if (auto* app = dynamic_cast<VemoApp*>(wxTheApp)) services.supports = &app->supports();
    COptionsConn sheet(doc_, frame_, services);
    // Leaving the sheet by cancel skips the reload of lists and histories, which is needed only
    // when the timetables changed.
    if (sheet.ShowModal() != wxID_OK) return;
    if (sheet.timetables_changed()) TimetablesChanged();
    frame_->UpdateTitle();
  };
  on(cmd::kOptions, options);
  on(cmd::kOptionsChanged, options);
  on(conn_cmd::kDetailsOn, [this] { list()->ExpandCollapse(true, false); });
  on(conn_cmd::kDetailsOff, [this] { list()->ExpandCollapse(false, false); });
  update(conn_cmd::kDetailsOn,
         [this](wxUpdateUIEvent& e) { e.Enable(list()->CanExpandCollapse(true)); });
  update(conn_cmd::kDetailsOff,
         [this](wxUpdateUIEvent& e) { e.Enable(list()->CanExpandCollapse(false)); });
  on(conn_cmd::kChangesOn, [this] { list()->ShowChangesForAll(true); });
  on(conn_cmd::kChangesOff, [this] { list()->ShowChangesForAll(false); });
  update(conn_cmd::kChangesOn,
         [this](wxUpdateUIEvent& e) { e.Enable(list()->DiffersFromState(true)); });
  update(conn_cmd::kChangesOff,
         [this](wxUpdateUIEvent& e) { e.Enable(list()->DiffersFromState(false)); });
  on(conn_cmd::kToggleDetails, [this] { list()->ToggleWholeConnection(); });
  on(conn_cmd::kMark, [this] { list()->TogglePrintMark(); });
  update(conn_cmd::kMark, [this](wxUpdateUIEvent& e) {
    int conn = list()->GetSelectedConnection();
    e.Enable(conn >= 0);
    e.Check(conn >= 0 && doc_.connections()[conn]->marked);
  });
  on(conn_cmd::kLock, [this] { list()->ToggleLock(); });
  update(conn_cmd::kLock, [this](wxUpdateUIEvent& e) {
    int conn = list()->GetSelectedConnection();
    e.Enable(conn >= 0);
    e.Check(conn >= 0 && doc_.connections()[conn]->locked);
  });
  on(conn_cmd::kDelete, [this] {
    // Cleared first, as the map may be showing the connection about to be deleted.
    ClearMap();
    list()->DeleteSelected();
  });
  on(conn_cmd::kMap, [this] { OpenMap(); });
  // Only a connection with map data has a map. The answer is kept for the
  // connection and search it was asked for: the menus ask at every idle.
  update(conn_cmd::kMap, [this](wxUpdateUIEvent& e) {
    int connection = list()->GetSelectedConnection();
    if (connection < 0) {
      e.Enable(false);
      return;
    }
    // The count is part of the key because a deletion moves the later connections up: with the
    // third of five deleted, index 2 names another connection, and only the count of 4 tells them
    // apart.
    if (map_asked_.connection != connection || map_asked_.handle != doc_.handle() ||
        map_asked_.count != doc_.connections().size()) {
      map_asked_ = {connection, doc_.handle(), doc_.connections().size(),
                    HasConnectionMap(doc_, connection)};
    }
    e.Enable(map_asked_.has_map);
  });
  on(cmd::kObjectStations, [this] { ShowFocusedPlaceStations(frame_, doc_, {from_, to_, via_}); });
  update(cmd::kObjectStations, [this](wxUpdateUIEvent& e) {
    e.Enable(IsPlace(FocusedPlace({from_, to_, via_})));
  });
  update(conn_cmd::kDelete, [selected](wxUpdateUIEvent& e) { e.Enable(selected()); });
  on(conn_cmd::kFare, [this] { OnFare(); });
  on(conn_cmd::kReturn, [this] { OnReturnJourney(); });
  on(conn_cmd::kOnward, [this] { OnOnwardSearch(); });
  // One handler serves the whole block of ids; the offset from the base is the choice, so base + 3
  // asks for the fourth station.
  Bind(
      wxEVT_MENU,
      [this](wxCommandEvent& event) {
        MoveChange(cmd::FromWxId(event.GetId()) - cmd::kChangeStationBase);
      },
      cmd::ToWxId(cmd::kChangeStationBase),
      cmd::ToWxId(cmd::kChangeStationBase + cmd::kRangeSize - 1));
  // Command and availability of each of the three use the same leg command, so they cannot drift
  // apart.
  for (auto [command, leg_command] : {std::pair{conn_cmd::kDepartures, LegCommand::kDepartures},
                                      std::pair{cmd::kZjrForSelection, LegCommand::kStopTimetable},
                                      std::pair{cmd::kShowTrain, LegCommand::kTrain}}) {
    on(command, [this, leg_command] { OpenForLeg(leg_command); });
    update(command,
           [this, leg_command](wxUpdateUIEvent& e) { e.Enable(CanOpenForLeg(leg_command)); });
  }
  on(conn_cmd::kViaPass, [this] { SetViaType(0); });
  on(conn_cmd::kViaChange, [this] { SetViaType(1); });
  // Switches between the two types, 0 to 1 and 1 to 0.
  on(conn_cmd::kViaToggle, [this] { SetViaType(1 - doc_.via_type()); });
  update(conn_cmd::kViaPass, [this](wxUpdateUIEvent& e) { e.Check(doc_.via_type() == 0); });
  update(conn_cmd::kViaChange, [this](wxUpdateUIEvent& e) { e.Check(doc_.via_type() == 1); });
  on(cmd::kPrint, [this] { Print(false, false); });
  on(cmd::kPrintFromToolbar, [this] { Print(true, false); });
  on(cmd::kCopy, [this] { Print(false, true); });
  auto printable = [this, selected](wxUpdateUIEvent& e) {
    // Agrees with ConnPrintSource, which takes the marked connections or else the selected one.
    e.Enable(selected() || doc_.CountMarked() > 0);
  };
  update(cmd::kPrint, printable);
  update(cmd::kPrintFromToolbar, printable);
  update(cmd::kCopy, printable);
}

// ---- CConnFrame ----

namespace {

// Only names the commands; what they do and when they are enabled is bound in the view by the same
// ids. The text after a tab is the shortcut.
std::vector<MenuItem> ConnectionMenu() {
  auto command = [](int id, const char* text) {
    return MenuItem{ItemType::kCommand, id, text, {}};
  };
  auto check = [](int id, const char* text) { return MenuItem{ItemType::kCheck, id, text, {}}; };
  MenuItem separator{ItemType::kSeparator, 0, {}, {}};
  return {command(conn_cmd::kSearch, "&Vyhledat\tF2"),
          command(conn_cmd::kLater, "&Pozdější spojení\tF3"),
          command(conn_cmd::kEarlier, "&Dřívější spojení\tShift+F3"),
          separator,
          check(cmd::kDirectOnly, "&Jen přímá spojení\tF8"),
          check(conn_cmd::kViaPass, "Přes jako &průjezd"),
          check(conn_cmd::kViaChange, "Přes jako pře&stup"),
          command(conn_cmd::kSwap, "Z&aměnit Z a Do"),
          command(conn_cmd::kResetAll, "&Nový dotaz"),
          command(cmd::kObjectStations, "Nastavení o&bjektu ...\tCtrl+I"),
          separator,
          command(conn_cmd::kFare, "&Jízdné ..."),
          command(conn_cmd::kReturn, "&Zpáteční cesta"),
          command(conn_cmd::kChangesOn, "Zobrazit př&estupy"),
          command(conn_cmd::kChangesOff, "Skrýt přes&tupy"),
          separator,
          command(cmd::kPrint, "&Tisk ...\tCtrl+P"),
          command(cmd::kCopy, "&Kopírovat\tCtrl+C"),
          command(cmd::kOptions, "&Možnosti ...\tF9")};
}

}  // namespace

CConnFrame::CConnFrame(FrameContext const& frame_context, DocContext& context,
                       CGICache& global_index, bool random_place)
    : DocumentFrame(WindowKind::kConnections, -1, frame_context, random_place) {
  ++frame_count;
  // Position 1 puts the menu second in the bar.
  if (wxMenuBar* bar = GetMenuBar())
    bar->Insert(1, MakeMenu(ConnectionMenu(), frame_context), U8("S&pojení"));
  view_ = new CConnView(this, context, global_index, frame_context.profile);
  SetView(view_);
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    // No window closes while a search runs: the worker writes into its
    // window's search state.
    if (SearchGate::Instance().pending() > 0 && event.CanVeto()) {
      event.Veto();
      return;
    }
    // The layout is read from the panes, so it must be saved while they still exist. A close that
    // cannot be vetoed gets here even during a search, and the view's destructor then waits for
    // the worker.
    view_->SaveLayout();
    event.Skip();
  });
  // The panes follow the settings however they change: options, presets,
  // F8, a reset.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
    event.Skip();
    UpdateSettingsPanes();
  });
  UpdateSettingsPanes();
  UpdateTitle();
}

void CConnFrame::UpdateSettingsPanes() {
  PaneStatusBar* bar = panes();
  // The view or the bar may not be there; the idle handler simply comes again.
  if (!view_ || !bar) return;
  CConnDoc& doc = view_->doc();
  CONNPARMS_REC const& rec = doc.parameters().rec();
  SearchSettingsPanes settings;
  settings.direct_only = doc.direct_only() != 0;
  settings.max_changes = rec.max_changes;
  settings.window_direct = rec.window_direct;
  settings.window_changes = rec.window_changes;
  settings.delta_type = rec.delta_max_type;
  settings.delta_percent = rec.delta_max_percent;
  settings.delta_metres = rec.delta_max_metres;
  // Negative if there is no single timetable. The change times are kept by timetable, so they are
  // filled in just for the single one and keep their defaults otherwise.
  int single = doc.GetSingleTimetable();
  settings.single_timetable = single >= 0;
  if (single >= 0) {
    // An array that is not there reads as 0 for the timetable.
    auto entry = [single](const int* array) { return array ? array[single] : 0; };
    settings.max_change_time = entry(rec.max_change_times);
    settings.min_change_time = entry(rec.min_change_times);
    settings.default_min_time = entry(rec.default_min_times) != 0;
    // A timetable beyond the stored masks counts as having the default mask, and so as allowing
    // every means of transport.
    unsigned type_mask = single < static_cast<int>(doc.type_masks().size())
                             ? doc.type_masks()[single]
                             : CConnDoc::kDefaultTypeMask;
    settings.every_means = type_mask == CConnDoc::kDefaultTypeMask;
  }
  int timetables = doc.CountEnabledTimetables();
  // Idle comes often; the texts are made again only when what they show
  // changed.
  if (shown_panes_ && shown_panes_->settings == settings && shown_panes_->timetables == timetables)
    return;
  shown_panes_ = ShownPanes{settings, timetables};
  auto show = [bar](int pane_id, PaneText const& pane) {
    // Leaves a pane alone when its text and tooltip are the same, even if another setting changed.
    if (bar->PaneTextOf(pane_id) != pane.text || bar->PaneTooltip(pane_id) != pane.tooltip)
      bar->SetPane(pane_id, pane.text, pane.tooltip);
  };
  for (int pane_id : {45000, 45002, 45005}) show(pane_id, SettingsPane(pane_id, settings));
  show(45007, TimetableCountPane(timetables));
}

CConnFrame::~CConnFrame() { --frame_count; }

int CConnFrame::GetOpenCount() { return frame_count; }

std::string CConnFrame::GetDocumentName() const {
  // The name can be asked for before the constructor has made the view.
  return view_ ? view_->GetTitleText() : std::string();
}

void CConnFrame::SelectOptionsTab(int pane_id) { COptionsConn::SetTabForIndicator(pane_id); }

void CConnFrame::ShowIdleStatus() {
  if (view_) SetStatusText(U8(view_->IdleStatus()), 0);
}

// Has to run before a connection window is opened, as it supplies both the maker of such frames
// and the opener used for return and onward queries.
void RegisterConnectionWindow() {
  SetFrameMaker(WindowKind::kConnections,
                [](int, FrameContext const& context, bool random_place) -> DocumentFrame* {
                  WindowServices& services = App().window_services();
                  return new CConnFrame(context, services.context(), services.global_index(),
                                        random_place);
                });
  CConnView::window_opener() = [] {
    // Gives null if no frame of this type came back, which RunQueryInNewWindow tests for.
    return dynamic_cast<CConnFrame*>(App().OpenFrame(WindowKind::kConnections, -1));
  };
}

}  // namespace vemo
