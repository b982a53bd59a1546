// The arrivals/departures and trains windows in the program on the fixture
// timetables: a board of a station with the route and remarks following
// the selection, a board row opening its train in the trains window, the
// find dialog opened by typing, and a print of each window into a file.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/menu.h>
#include <wx/textctrl.h>
#include <wx/toolbar.h>
#include <wx/uiaction.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "fixtures/fixture_timetables.h"
#include "print/print_engine.h"
#include "shell/command_ids.h"
#include "shell/kernel_api.h"
#include "shell/program_dates.h"
#include "shell/timetable_kinds.h"
#include "windows/timetable/arrdep_window.h"
#include "windows/timetable/find_train_dialog.h"
#include "windows/timetable/route_list.h"
#include "windows/timetable/stop_timetable_window.h"
#include "windows/common/place_dialogs.h"
#include "windows/common/place_input.h"
#include "windows/common/quick_select.h"
#include "windows/timetable/trains_window.h"
#include "windows/common/app_events.h"
#include "ui/object_stations_keys.h"
#include "ui/ui_test_support.h"
#include "windows/common/vemo_app.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

void Command(wxWindow* frame, int command) {
  wxCommandEvent event(wxEVT_MENU, cmd::ToWxId(command));
  event.SetEventObject(frame);
  frame->GetEventHandler()->ProcessEvent(event);
}

// A key as the focused window gets it.
void Key(int code, wxChar unicode = WXK_NONE) {
  wxWindow* focus = wxWindow::FindFocus();
  ASSERT_NE(focus, nullptr);
  wxKeyEvent key(wxEVT_KEY_DOWN);
  key.m_keyCode = code;
  key.m_uniChar = unicode;
  key.SetEventObject(focus);
  focus->GetEventHandler()->ProcessEvent(key);
}

// A place typed into an input and taken from the quick selection.
void PickPlace(CArrDepView* view, CComboObj* input, std::string const& text, Place const* place,
               std::string const& name) {
  ASSERT_TRUE(test::FocusForKeys(input));
  ASSERT_TRUE(
      test::WaitFor([&] { return view->popup()->IsShown() && view->popup()->timers_idle(); }));
  wxUIActionSimulator keys;
  keys.Text(text.c_str());
  ASSERT_TRUE(test::WaitFor([&] {
    return (IsPlace(*place) && FromWx(input->GetValue()) == name) ||
           view->popup()->model().search_text() == text;
  }));
  if (!(IsPlace(*place) && FromWx(input->GetValue()) == name)) keys.Char('1');
  ASSERT_TRUE(test::WaitFor([&] { return IsPlace(*place) && FromWx(input->GetValue()) == name; }))
      << FromWx(input->GetValue());
}

std::string ReadCp1250(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  return Cp1250ToUtf8(bytes.str());
}

class TimetableWindowsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    RegisterTimetableWindows();
    test::FixtureFiles files = test::WriteFixtureTimetables(dir_);
    // Ashford has a station page and a town page.
    std::filesystem::create_directory(dir_ / "C1");
    std::ofstream(dir_ / "C1/S7101.htm") << "Ashford";
    std::ofstream(dir_ / "C1/C9001.htm") << "Ashford";
    ASSERT_TRUE(App().Start({files.rail, files.city}));
    ASSERT_TRUE(test::WaitForWindows());
    for (int t = 0; t < App().kernel().QoQoCount(); ++t)
      if (App().kernel().QoTrCategory(t, nullptr) == 1) rail_ = t;
    ASSERT_GE(rail_, 0);
    PrintSettings& print = App().print_engine().settings();
    print.mode = kModeFile;
    print.hide_from_toolbar = true;
    print.auto_open = false;
  }
  void TearDown() override {
    App().CloseAllFrames();
    test::WaitForWindows();
    // The other window tests of the run meet the bare frames they expect.
    SetFrameMaker(WindowKind::kArrDep, nullptr);
    SetFrameMaker(WindowKind::kTrains, nullptr);
    SetFrameMaker(WindowKind::kStopTimetables, nullptr);
    if (void* kernel = dlopen("libQo.so", RTLD_NOW | RTLD_NOLOAD)) {
      reinterpret_cast<void (*)()>(dlsym(kernel, "QoCloseData"))();
      dlclose(kernel);
    }
  }

  // An arrivals/departures window of the timetable, in front.
  CArrDepFrame* OpenBoardWindow(int timetable) {
    auto* frame = dynamic_cast<CArrDepFrame*>(App().OpenFrame(WindowKind::kArrDep, timetable));
    EXPECT_NE(frame, nullptr);
    if (!frame) return nullptr;
    EXPECT_TRUE(test::WaitForWindows());
    frame->Raise();
    EXPECT_TRUE(test::WaitForWindows());
    return frame;
  }

  // The departures of Bexley on the fixture's Monday.
  CArrDepFrame* OpenBoard() {
    CArrDepFrame* frame = OpenBoardWindow(rail_);
    if (!frame) return nullptr;
    CArrDepView* view = frame->view();
    view->date_input()->ChangeValue(U8("2.3.2026"));
    PickPlace(view, view->from_input(), "Bex", &view->doc().from(), "Bexley");
    Command(frame, cmd::kSearch);
    EXPECT_TRUE(test::WaitFor([&] { return view->board()->GetItemCount() > 0; }));
    return frame;
  }

  test::TempDir config_, dir_;
  int rail_ = -1;
};

// Ctrl+I in a place input shows the stations of its place, the first place
// of its list too.
TEST_F(TimetableWindowsTest, CtrlIShowsTheStationsOfTheFocusedPlace) {
  CArrDepFrame* frame = OpenBoardWindow(rail_);
  ASSERT_NE(frame, nullptr);
  CArrDepView* view = frame->view();
  PickPlace(view, view->from_input(), "Ash", &view->doc().from(), "Ashford");
  EXPECT_EQ(int{view->doc().from().item}, 0);
  EXPECT_EQ(test::PlaceStationsOnCtrlI(view->from_input()), "Ashford");
}

// The board of the city timetable shows its selected departure as a stop
// timetable: the board's date, the train's line, its stop and hour; a rail
// board has none.
TEST_F(TimetableWindowsTest, ACityBoardShowsItsRowAsAStopTimetable) {
  RegisterStopTimetableWindow();
  auto stop_timetable = [] {
    for (DocumentFrame* frame : App().Frames())
      if (auto* found = dynamic_cast<CZJRFrame*>(frame)) return found;
    return static_cast<CZJRFrame*>(nullptr);
  };
  CArrDepFrame* rail = OpenBoard();
  ASSERT_NE(rail, nullptr);
  Command(rail, cmd::kShowAsZjr);
  EXPECT_EQ(stop_timetable(), nullptr);

  int city = -1;
  for (int t = 0; t < App().kernel().QoQoCount(); ++t)
    if (App().kernel().QoTrCategory(t, nullptr) == kKindCity) city = t;
  ASSERT_GE(city, 0);
  CArrDepFrame* frame = OpenBoardWindow(city);
  ASSERT_NE(frame, nullptr);
  CArrDepView* view = frame->view();
  view->date_input()->ChangeValue(U8("3.3.2026"));
  PickPlace(view, view->from_input(), "Mark", &view->doc().from(), "Market Square");
  Command(frame, cmd::kSearch);
  ASSERT_TRUE(test::WaitFor([&] { return view->board()->GetItemCount() > 2; }));
  view->board()->SelectItem(2, 0, false);
  ARRDEP_REC const entry = view->model().rows().records()[2];

  Command(frame, cmd::kShowAsZjr);
  ASSERT_TRUE(test::WaitForWindows());
  CZJRFrame* stops = stop_timetable();
  ASSERT_NE(stops, nullptr);
  CZJRView* stops_view = stops->view();
  EXPECT_EQ(stops_view->doc().date(), view->doc().last_query().date);
  EXPECT_EQ(stops_view->lines().line_name(), "1");
  int selected = stops_view->pane()->stops()->GetSelectedItem();
  ASSERT_GE(selected, 0);
  EXPECT_EQ(stops_view->lines().directions()[stops_view->lines().direction()].stations[selected],
            int{entry.station});
  EXPECT_TRUE(test::WaitFor([&] {
    return stops_view->pane()->times()->GetSelectedItem() == (entry.minute & 0x7FF) / 60;
  }));
}

// "Odjezdy ze zastávky" of a stop timetable: the departures of its stop
// towards the direction's end, on the stop timetable's day.
TEST_F(TimetableWindowsTest, AStopTimetablesStopShowsItsDepartures) {
  RegisterStopTimetableWindow();
  int city = -1;
  for (int t = 0; t < App().kernel().QoQoCount(); ++t)
    if (App().kernel().QoTrCategory(t, nullptr) == kKindCity) city = t;
  ASSERT_GE(city, 0);
  auto* stops = dynamic_cast<CZJRFrame*>(App().OpenFrame(WindowKind::kStopTimetables, city));
  ASSERT_NE(stops, nullptr);
  ASSERT_TRUE(test::WaitForWindows());
  CZJRView* view = stops->view();
  view->doc().SetDate(DmyToDayNumber(4, 3, 2026));
  view->doc().SetDayTypeMode(false);
  view->OnSearch();
  CListZJR* stop_list = view->pane()->stops();
  ASSERT_TRUE(test::WaitFor([&] { return stop_list->GetItemCount() == 3; }));
  stop_list->SelectItem(1, 0, false);
  Command(stops, cmd::kShowAsDepartures);
  ASSERT_TRUE(test::WaitForWindows());
  CArrDepFrame* board = nullptr;
  for (DocumentFrame* frame : App().Frames())
    if (auto* found = dynamic_cast<CArrDepFrame*>(frame)) board = found;
  ASSERT_NE(board, nullptr);
  CArrDepView* board_view = board->view();
  ASSERT_TRUE(test::WaitFor([&] { return board_view->board()->GetItemCount() > 0; }));
  EXPECT_EQ(FromWx(board->GetTitle()), "Market Square->Ashford Station - odjezdy");
  EXPECT_TRUE(board_view->model().rows().departures());
  EXPECT_EQ(board_view->doc().last_query().date, DmyToDayNumber(4, 3, 2026));
  EXPECT_FALSE(board_view->doc().last_query().day_type_mode);
  // Every tram leaves Market Square at 4 past.
  EXPECT_EQ(board_view->board()->GetItemText(0, 1), "7:34");
}

TEST_F(TimetableWindowsTest, RouteAndRemarksFollowTheBoard) {
  CArrDepFrame* frame = OpenBoard();
  ASSERT_NE(frame, nullptr);
  CArrDepView* view = frame->view();
  CListAD* board = view->board();
  CListRoute* route = view->pane()->route();
  CListRem* remarks = view->pane()->remarks();
  EXPECT_EQ(board->GetItemCount(), view->model().rows().count());
  EXPECT_EQ(board->GetSelectedItem(), 0);
  EXPECT_EQ(FromWx(frame->GetTitle()), "Bexley - odjezdy");
  EXPECT_EQ(view->doc().date(), test::FixtureDay());
  EXPECT_FALSE(view->doc().day_type_mode());
  EXPECT_EQ(board->GetItemText(0, 1), "8:16");
  EXPECT_EQ(board->GetItemText(0, 3), "1001");

  // The first row's train: Ashford, Bexley (its stop, selected), Carlton.
  auto shows = [&](FollowerList* list, int train) {
    return list->follower().shown().valid == 1 && list->follower().shown().train == train;
  };
  ASSERT_TRUE(test::WaitFor([&] { return shows(route, board->GetSelectedTrain()); }));
  ASSERT_EQ(route->GetItemCount(), 3);
  EXPECT_EQ(route->GetSelectedItem(), 1);
  EXPECT_EQ(route->GetItemText(1, 0).substr(0, 6), "Bexley");
  ASSERT_TRUE(test::WaitFor([&] { return shows(remarks, board->GetSelectedTrain()); }));
  EXPECT_GT(remarks->GetItemCount(), 0);

  // Down: the next train, and both followers with it.
  frame->Raise();
  board->FocusList();
  ASSERT_TRUE(test::WaitFor([&] { return board->HasListFocus(); }));
  Key(WXK_DOWN);
  ASSERT_EQ(board->GetSelectedItem(), 1);
  int second = board->GetSelectedTrain();
  ASSERT_TRUE(test::WaitFor([&] { return shows(route, second) && shows(remarks, second); }));
  EXPECT_EQ(route->GetItemCount(), 2);  // Bexley - Elmstead
  EXPECT_EQ(FromWx(frame->GetStatusBar()->GetStatusText(0)),
            "Odjezd 2 z " + std::to_string(board->GetItemCount()));

  // A narrower board replaces the rows, the list's count follows them, and
  // the train selected stays where it is still listed; the route list
  // names the other station.
  Key(WXK_UP);
  int first = board->GetSelectedTrain();
  int rows = board->GetItemCount();
  PickPlace(view, view->to_input(), "Carl", &view->doc().to(), "Carlton");
  Command(frame, cmd::kSearch);
  ASSERT_TRUE(test::WaitFor([&] { return board->GetItemCount() < rows; }));
  EXPECT_EQ(board->GetItemCount(), view->model().rows().count());
  EXPECT_EQ(board->GetSelectedTrain(), first);
  EXPECT_EQ(FromWx(frame->GetTitle()), "Bexley->Carlton - odjezdy");
  // The toggle turns it round: arrivals at Carlton.
  Command(frame, cmd::kToggleArrDep);
  EXPECT_EQ(FromWx(frame->GetTitle()), "Bexley->Carlton - příjezdy");
  EXPECT_EQ(board->GetItemCount(), view->model().rows().count());
  EXPECT_EQ(board->GetItemText(0, 1), "8:40");
  int arriving = board->GetSelectedTrain();
  ASSERT_TRUE(test::WaitFor([&] { return shows(route, arriving) && shows(remarks, arriving); }));
  frame->Refresh();
  frame->Update();
  test::SaveScreenshot(frame, "arrdep_window.png");

  // Ctrl+D: To in the place-selection dialog; Storno leaves the board.
  bool chosen = false;
  test::expected_modal = [&](wxDialog* dialog) {
    chosen = dynamic_cast<CSelObj*>(dialog) != nullptr;
    EXPECT_EQ(FromWx(dialog->GetTitle()), "Nastavení Do");
    return wxID_CANCEL;
  };
  Command(frame, cmd::conn::kChooseTo);
  EXPECT_TRUE(chosen);
  EXPECT_EQ(board->GetItemCount(), view->model().rows().count());
}

// The route list's "Příjezdy do" and "Odjezdy z" of a stop show that
// stop's arrivals and its departures.
TEST_F(TimetableWindowsTest, TheRouteListsStopShowsItsArrivalsAndDepartures) {
  CArrDepFrame* frame = OpenBoard();
  ASSERT_NE(frame, nullptr);
  CArrDepView* view = frame->view();
  CListRoute* route = view->pane()->route();
  int train = view->board()->GetSelectedTrain();
  ASSERT_TRUE(test::WaitFor([&] {
    return route->follower().shown().valid == 1 && route->follower().shown().train == train;
  }));
  // Ashford, Bexley, Carlton: Carlton is the last.
  ASSERT_EQ(route->GetItemCount(), 3);
  route->SelectItem(2, 0, false);
  ASSERT_EQ(route->GetItemText(2, 0).substr(0, 7), "Carlton");
  Command(frame, cmd::kArrivalsList);
  EXPECT_TRUE(test::WaitFor([&] { return FromWx(frame->GetTitle()) == "Carlton - příjezdy"; }))
      << FromWx(frame->GetTitle());
  EXPECT_FALSE(view->model().rows().departures());
  EXPECT_EQ(view->board()->GetSelectedTrain(), train);

  ASSERT_TRUE(test::WaitFor(
      [&] { return route->follower().shown().valid == 1 && route->GetItemCount() > 0; }));
  int last = route->GetItemCount() - 1;
  std::string station(route->GetItemText(last, 0));
  route->SelectItem(last, 0, false);
  Command(frame, cmd::kDeparturesList);
  EXPECT_TRUE(test::WaitFor([&] { return view->model().rows().departures(); }));
  EXPECT_EQ(FromWx(frame->GetTitle()).rfind(station.substr(0, 4), 0), 0u)
      << FromWx(frame->GetTitle()) << " " << station;
}

// The route list's menu of a stop offers the pages the stop has: Ashford
// its station and town, Carlton none.
TEST_F(TimetableWindowsTest, TheRouteListsMenuOffersTheStopsPages) {
  CArrDepFrame* frame = OpenBoard();
  ASSERT_NE(frame, nullptr);
  CListRoute* route = frame->view()->pane()->route();
  int train = frame->view()->board()->GetSelectedTrain();
  ASSERT_TRUE(test::WaitFor([&] {
    return route->follower().shown().valid == 1 && route->follower().shown().train == train;
  }));
  ASSERT_EQ(route->GetItemCount(), 3);
  auto pages = [&](int row) {
    route->SelectItem(row, 0, false);
    std::string found;
    std::unique_ptr<wxMenu> menu = route->GetContextMenu();
    if (!menu) return found;
    for (wxMenuItem* item : menu->GetMenuItems()) {
      int command = cmd::FromWxId(item->GetId());
      if (command == cmd::kStationPage || command == cmd::kTownPage ||
          command == cmd::kTrainFormation)
        found += FromWx(item->GetItemLabelText()) + "|";
    }
    return found;
  };
  ASSERT_EQ(route->GetItemText(0, 0).substr(0, 7), "Ashford");
  EXPECT_EQ(pages(0), "Stanice Ashford|Obec Ashford|");
  ASSERT_EQ(route->GetItemText(2, 0).substr(0, 7), "Carlton");
  EXPECT_EQ(pages(2), "");
}

// Changed mark options reach the rows on show: the bike of train 1001 by
// name, then as its symbol, in the board and in the list of trains.
TEST_F(TimetableWindowsTest, MarksFollowTheMarkOptions) {
  CArrDepFrame* frame = OpenBoard();
  ASSERT_NE(frame, nullptr);
  CListAD* board = frame->view()->board();
  ASSERT_EQ(board->GetItemText(0, 3), "1001");
  auto* trains_frame = dynamic_cast<CTrainsFrame*>(App().OpenFrame(WindowKind::kTrains, rail_));
  ASSERT_NE(trains_frame, nullptr);
  ASSERT_TRUE(test::WaitForWindows());
  CListTrains* trains = trains_frame->view()->list();
  int row = trains->rows().RowOf(board->GetSelectedTrain());
  ASSERT_GE(row, 0);
  AppSettings& settings = App().settings();
  int mode = settings.marks_mode;
  settings.marks_mode = 1;
  for (CListCtr2* list : {static_cast<CListCtr2*>(board), static_cast<CListCtr2*>(trains)}) {
    wxCommandEvent changed(EVT_REMARKS_CHANGED);
    list->GetEventHandler()->ProcessEvent(changed);
  }
  EXPECT_NE(std::string(board->GetItemText(0, 4)).find("Bike"), std::string::npos)
      << board->GetItemText(0, 4);
  EXPECT_NE(std::string(trains->GetItemText(row, 3)).find("Bike"), std::string::npos)
      << trains->GetItemText(row, 3);
  settings.marks_mode = 2;
  for (CListCtr2* list : {static_cast<CListCtr2*>(board), static_cast<CListCtr2*>(trains)}) {
    wxCommandEvent changed(EVT_REMARKS_CHANGED);
    list->GetEventHandler()->ProcessEvent(changed);
  }
  EXPECT_NE(std::string(board->GetItemText(0, 4)).find("{b}"), std::string::npos)
      << board->GetItemText(0, 4);
  EXPECT_NE(std::string(trains->GetItemText(row, 3)).find("{b}"), std::string::npos)
      << trains->GetItemText(row, 3);
  settings.marks_mode = mode;
}

// Colours chosen in the colour options reach the open board and trains
// list at once.
TEST_F(TimetableWindowsTest, OpenListsTakeNewColours) {
  CArrDepFrame* frame = OpenBoard();
  ASSERT_NE(frame, nullptr);
  auto* trains_frame = dynamic_cast<CTrainsFrame*>(App().OpenFrame(WindowKind::kTrains, rail_));
  ASSERT_NE(trains_frame, nullptr);
  ASSERT_TRUE(test::WaitForWindows());
  AppSettings& settings = App().settings();
  uint32_t colour = settings.alt_line_colour;
  settings.alt_line_colour = 0x345678;
  test::expected_modal = [](wxDialog*) { return static_cast<int>(wxID_OK); };
  Command(trains_frame, cmd::kColourOptions);
  for (CListCtr2* list : {static_cast<CListCtr2*>(frame->view()->board()),
                          static_cast<CListCtr2*>(trains_frame->view()->list())}) {
    wxColour text, background;
    list->GetStripedItemColors(list->GetSelectedItem() + 1, &text, &background, wxNullColour, 1);
    EXPECT_EQ(FromWx(background.GetAsString(wxC2S_HTML_SYNTAX)), "#785634");
  }
  settings.alt_line_colour = colour;
}

// A city timetable without service codes has no marks column, also when
// the window switches to it from a rail timetable.
TEST_F(TimetableWindowsTest, NoMarksColumnAfterSwitchingToACityTimetable) {
  int city = -1;
  for (int t = 0; t < App().kernel().QoQoCount(); ++t)
    if (App().kernel().QoTrCategory(t, nullptr) == kKindCity) city = t;
  ASSERT_GE(city, 0);
  CArrDepFrame* frame = OpenBoardWindow(rail_);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(frame->view()->board()->GetColumnCount(), 5);
  Command(frame, cmd::kSettingsTimetableBase + city);
  ASSERT_EQ(frame->view()->doc().current_timetable(), city);
  EXPECT_EQ(frame->view()->board()->GetColumnCount(), 4);

  auto* trains = dynamic_cast<CTrainsFrame*>(App().OpenFrame(WindowKind::kTrains, rail_));
  ASSERT_NE(trains, nullptr);
  ASSERT_TRUE(test::WaitForWindows());
  EXPECT_EQ(trains->view()->list()->GetColumnCount(), 4);
  Command(trains, cmd::kSettingsTimetableBase + city);
  ASSERT_EQ(trains->view()->doc().current_timetable(), city);
  EXPECT_EQ(trains->view()->list()->GetColumnCount(), 3);
}

// A board computed again (another day) keeps its selected train, and the
// route and remarks show it anew for that day, not as they had it.
TEST_F(TimetableWindowsTest, TheFollowersShowTheBoardAnewAfterARefill) {
  CArrDepFrame* frame = OpenBoard();
  ASSERT_NE(frame, nullptr);
  CArrDepView* view = frame->view();
  int train = view->board()->GetSelectedTrain();
  std::vector<FollowerList*> followers{view->pane()->route(), view->pane()->remarks()};
  for (FollowerList* list : followers)
    ASSERT_TRUE(test::WaitFor([&] {
      return list->follower().shown().valid == 1 && list->follower().shown().train == train;
    }));
  std::vector<int> fetches, refills;
  for (FollowerList* list : followers) {
    fetches.push_back(list->follower().fetches());
    refills.push_back(list->follower().refills());
  }
  view->date_input()->ChangeValue(U8("3.3.2026"));
  Command(frame, cmd::kSearch);
  ASSERT_EQ(view->doc().last_query().date, DmyToDayNumber(3, 3, 2026));
  ASSERT_EQ(view->board()->GetSelectedTrain(), train);
  for (size_t i = 0; i < followers.size(); ++i) {
    FollowerList* list = followers[i];
    ASSERT_TRUE(test::WaitFor([&] { return list->follower().fetches() > fetches[i]; }));
    EXPECT_EQ(list->follower().refills(), refills[i] + 1) << i;
  }
}

// The arrivals/departures, trains and stop-timetable windows show which
// timetable they work on by a button of their toolbar, whose list switches
// it, as the timetable list that leads their first menu does, its entry of
// the timetable on show checked. With one city timetable the stop-timetable
// window has no such list.
TEST_F(TimetableWindowsTest, TheWindowsSwitchTheirTimetableFromTheToolbar) {
  RegisterStopTimetableWindow();
  int city = -1;
  for (int t = 0; t < App().kernel().QoQoCount(); ++t)
    if (App().kernel().QoTrCategory(t, nullptr) == kKindCity) city = t;
  ASSERT_GE(city, 0);
  struct Case {
    WindowKind kind;
    int from, to;
  } cases[] = {{WindowKind::kArrDep, rail_, city},
               {WindowKind::kTrains, city, rail_},
               {WindowKind::kStopTimetables, city, city}};
  for (Case const& c : cases) {
    DocumentFrame* frame = App().OpenFrame(c.kind, c.from);
    ASSERT_NE(frame, nullptr);
    ASSERT_TRUE(test::WaitForWindows());
    wxToolBarToolBase* tool = frame->toolbar()->FindById(cmd::ToWxId(cmd::kShownTimetable));
    ASSERT_NE(tool, nullptr) << static_cast<int>(c.kind);
    EXPECT_EQ(tool->GetKind(), wxITEM_DROPDOWN);
    std::unique_ptr<wxMenu> list = frame->DropDownMenuOf(cmd::kShownTimetable);
    ASSERT_NE(list, nullptr);
    wxMenuItem* item = list->FindItem(cmd::ToWxId(cmd::kSettingsTimetableBase + c.to));
    ASSERT_NE(item, nullptr) << static_cast<int>(c.kind);
    wxMenuBar* bar = frame->GetMenuBar();
    bool listed = c.kind != WindowKind::kStopTimetables;
    wxMenuItem* entry = bar->FindItem(cmd::ToWxId(cmd::kSettingsTimetableBase + c.to));
    ASSERT_EQ(entry != nullptr, listed) << static_cast<int>(c.kind);
    Command(frame, cmd::kSettingsTimetableBase + c.to);
    EXPECT_EQ(frame->search_state()->current_timetable(), c.to) << static_cast<int>(c.kind);
    if (!listed) continue;
    frame->UpdateWindowUI();
    EXPECT_TRUE(entry->IsChecked()) << static_cast<int>(c.kind);
    EXPECT_FALSE(bar->FindItem(cmd::ToWxId(cmd::kSettingsTimetableBase + c.from))->IsChecked());
  }
}

// The arrivals/departures window shows its stop-timetable button only on a
// city timetable, and both windows show changed options by the options
// button they offer.
TEST_F(TimetableWindowsTest, ToolbarButtonsFollowTheTimetableAndTheOptions) {
  int city = -1;
  for (int t = 0; t < App().kernel().QoQoCount(); ++t)
    if (App().kernel().QoTrCategory(t, nullptr) == kKindCity) city = t;
  ASSERT_GE(city, 0);
  auto has = [](DocumentFrame* frame, int command) {
    return frame->toolbar()->FindById(cmd::ToWxId(command)) != nullptr;
  };
  CArrDepFrame* board = OpenBoardWindow(rail_);
  ASSERT_NE(board, nullptr);
  EXPECT_FALSE(has(board, cmd::kShowAsZjr));
  Command(board, cmd::kSettingsTimetableBase + city);
  EXPECT_TRUE(has(board, cmd::kShowAsZjr));
  Command(board, cmd::kSettingsTimetableBase + rail_);
  EXPECT_FALSE(has(board, cmd::kShowAsZjr));

  DocumentFrame* trains = App().OpenFrame(WindowKind::kTrains, rail_);
  ASSERT_NE(trains, nullptr);
  ASSERT_TRUE(test::WaitForWindows());
  for (DocumentFrame* frame : std::initializer_list<DocumentFrame*>{board, trains}) {
    CConnDoc& doc = *frame->search_state();
    EXPECT_TRUE(has(frame, cmd::kOptions));
    EXPECT_FALSE(has(frame, cmd::kOptionsChanged));
    // The user leaves the first train type out and confirms.
    test::expected_modal = [&doc, this](wxDialog*) {
      doc.SetTypeMask(rail_, doc.type_masks()[rail_] & (~1u));
      return wxID_OK;
    };
    Command(frame, cmd::kOptions);
    EXPECT_FALSE(has(frame, cmd::kOptions)) << static_cast<int>(frame->kind());
    EXPECT_TRUE(has(frame, cmd::kOptionsChanged)) << static_cast<int>(frame->kind());
  }
}

// A train another window asks for is shown though its type is filtered
// out, and the filter widened for it is not the window's setting: nothing
// of it is written to the profile.
TEST_F(TimetableWindowsTest, ATrainAskedForWidensTheFilterOnlyForTheRequest) {
  CArrDepFrame* frame = OpenBoard();
  ASSERT_NE(frame, nullptr);
  CArrDepView* view = frame->view();
  int train = view->board()->GetSelectedTrain();
  ARRDEP_REC entry = view->model().rows().records()[0];
  unsigned type = App().kernel().QoTrType(rail_, train) & ~0x4000000u;
  ASSERT_NE(type, 0u);
  view->doc().SetTypeMask(rail_, view->doc().type_masks()[rail_] & (~type));
  ASSERT_FALSE(view->doc().settings_changed());
  frame->ShowStationBoard({1, rail_, entry.station, -1, 1, train});
  EXPECT_EQ(view->board()->GetSelectedTrain(), train);
  EXPECT_FALSE(view->doc().settings_changed());

  auto* trains = dynamic_cast<CTrainsFrame*>(App().OpenFrame(WindowKind::kTrains, rail_));
  ASSERT_NE(trains, nullptr);
  ASSERT_TRUE(test::WaitForWindows());
  CConnDoc& doc = trains->view()->doc();
  doc.SetTypeMask(rail_, doc.type_masks()[rail_] & (~type));
  ASSERT_FALSE(doc.settings_changed());
  trains->view()->ShowTrain(rail_, train);
  EXPECT_EQ(trains->view()->list()->GetSelectedTrain(), train);
  EXPECT_FALSE(doc.settings_changed());
}

// A window without a board says which timetable it works on.
TEST_F(TimetableWindowsTest, TheTitleNamesTheTimetable) {
  int city = -1;
  for (int t = 0; t < App().kernel().QoQoCount(); ++t)
    if (App().kernel().QoTrCategory(t, nullptr) == kKindCity) city = t;
  ASSERT_GE(city, 0);
  CArrDepFrame* frame = OpenBoardWindow(rail_);
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(FromWx(frame->GetTitle()), "Fixture rail - příjezdy/odjezdy");
  Command(frame, cmd::kSettingsTimetableBase + city);
  EXPECT_EQ(FromWx(frame->GetTitle()), "Fixture city - příjezdy/odjezdy");
}

TEST_F(TimetableWindowsTest, ABoardRowOpensItsTrain) {
  CArrDepFrame* frame = OpenBoard();
  ASSERT_NE(frame, nullptr);
  CListAD* board = frame->view()->board();
  board->SelectItem(3, 0, false);
  int train = board->GetSelectedTrain();
  ASSERT_GE(train, 0);
  Command(frame, cmd::kShowTrain);
  ASSERT_TRUE(test::WaitForWindows());
  CTrainsFrame* trains = nullptr;
  for (DocumentFrame* f : App().Frames())
    if (auto* t = dynamic_cast<CTrainsFrame*>(f)) trains = t;
  ASSERT_NE(trains, nullptr);
  CListTrains* list = trains->view()->list();
  EXPECT_EQ(list->GetSelectedTrain(), train);
  // The title follows the train once its remarks are shown.
  ASSERT_TRUE(test::WaitFor([&] {
    CSelTrainRec const& shown = trains->view()->pane()->remarks()->follower().shown();
    return shown.valid == 1 && shown.train == train;
  }));
  EXPECT_EQ(FromWx(trains->GetTitle()), std::string(board->GetItemText(3, 2)) + " " +
                                            std::string(board->GetItemText(3, 3)) + " - vlaky");

  // Another train through the same window: found again, not opened anew.
  board->SelectItem(0, 0, false);
  Command(frame, cmd::kShowTrain);
  ASSERT_TRUE(test::WaitForWindows());
  EXPECT_EQ(list->GetSelectedTrain(), board->GetSelectedTrain());
  int count = 0;
  for (DocumentFrame* f : App().Frames()) count += f->kind() == WindowKind::kTrains;
  EXPECT_EQ(count, 1);
}

TEST_F(TimetableWindowsTest, TypingInTheTrainsListFindsByNumber) {
  auto* frame = dynamic_cast<CTrainsFrame*>(App().OpenFrame(WindowKind::kTrains, rail_));
  ASSERT_NE(frame, nullptr);
  ASSERT_TRUE(test::WaitForWindows());
  CListTrains* list = frame->view()->list();
  ASSERT_GT(list->GetItemCount(), 4);
  frame->Raise();
  list->FocusList();
  ASSERT_TRUE(test::WaitFor([&] { return list->HasListFocus(); }));
  // "2" opens the dialog with the caret after it; the user adds "001".
  bool asked = false;
  test::expected_modal = [&](wxDialog* dialog) {
    auto* find = dynamic_cast<CSearchTr*>(dialog);
    EXPECT_NE(find, nullptr);
    if (!find) return wxID_CANCEL;
    asked = true;
    EXPECT_EQ(FromWx(find->edit()->GetValue()), "2");
    long from = 0, to = 0;
    find->edit()->GetSelection(&from, &to);
    EXPECT_EQ(from, to);
    EXPECT_EQ(find->edit()->GetInsertionPoint(), 1);
    find->edit()->AppendText(U8("001"));
    return wxID_OK;
  };
  Key('2', '2');
  EXPECT_TRUE(asked);
  EXPECT_EQ(list->GetItemText(list->GetSelectedItem(), 2), "2001");
  // F3: no second train 2001.
  test::expected_modal = [](wxDialog*) { return wxID_OK; };
  Command(frame, cmd::kFindNext);
  EXPECT_EQ(list->GetItemText(list->GetSelectedItem(), 2), "2001");
  EXPECT_FALSE(test::expected_modal) << "no message that no further train was found";
  test::expected_modal = nullptr;
}

TEST_F(TimetableWindowsTest, BothWindowsPrintIntoAFile) {
  CArrDepFrame* frame = OpenBoard();
  ASSERT_NE(frame, nullptr);
  PrintSettings& print = App().print_engine().settings();
  print.file = dir_ / "board.txt";
  Command(frame, cmd::kPrintFromToolbar);
  std::string board = ReadCp1250(dir_ / "board.txt");
  for (const char* text : {"Odjezdy: Bexley", "8:16", "Os 1001", "Carlton", "Elmstead"})
    EXPECT_NE(board.find(text), std::string::npos) << text << "\n" << board;
  // After the job the status line says where the board stands again.
  int rows = frame->view()->board()->GetItemCount();
  EXPECT_EQ(FromWx(frame->GetStatusBar()->GetStatusText(0)), "Odjezd 1 z " + std::to_string(rows));

  Command(frame, cmd::kShowTrain);
  ASSERT_TRUE(test::WaitForWindows());
  CTrainsFrame* trains = nullptr;
  for (DocumentFrame* f : App().Frames())
    if (auto* t = dynamic_cast<CTrainsFrame*>(f)) trains = t;
  ASSERT_NE(trains, nullptr);
  print.file = dir_ / "train.txt";
  Command(trains, cmd::kPrintFromToolbar);
  std::string train = ReadCp1250(dir_ / "train.txt");
  for (const char* text : {"Ashford", "Bexley", "Carlton", "8:40"})
    EXPECT_NE(train.find(text), std::string::npos) << text << "\n" << train;
  CListTrains* list = trains->view()->list();
  EXPECT_EQ(FromWx(trains->GetStatusBar()->GetStatusText(0)),
            "Vlak " + std::to_string(list->GetSelectedItem() + 1) + " z " +
                std::to_string(list->GetItemCount()));
}

}  // namespace
}  // namespace vemo
