// The stop-timetable window on the sample city timetable, driven as a user
// drives it: line, direction and stop by keys, the week-day tabs, a board's
// train opening the window at its line, and a print into a file.
#include <gtest/gtest.h>
#include <wx/msgdlg.h>
#include <wx/uiaction.h>

#include <dlfcn.h>

#include <fstream>
#include <functional>
#include <map>
#include <sstream>

#include "print/print_engine.h"
#include "shell/command_ids.h"
#include "shell/profile.h"
#include "shell/program_dates.h"
#include "windows/timetable/arrdep_window.h"
#include "windows/timetable/stop_timetable_window.h"
#include "windows/timetable/trains_window.h"
#include "windows/common/app_events.h"
#include "windows/common/pane_status_bar.h"
#include "ui/ui_test_support.h"
#include "windows/common/vemo_app.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

void Press(int key, int modifiers = wxMOD_NONE) {
  wxUIActionSimulator keys;
  keys.Char(key, modifiers);
}

void Command(wxWindow* frame, int command) {
  wxCommandEvent event(wxEVT_MENU, cmd::ToWxId(command));
  event.SetEventObject(frame);
  frame->GetEventHandler()->ProcessEvent(event);
}

class StopTimetableWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    RegisterStopTimetableWindow();
    ASSERT_TRUE(App().Start({std::string(QO_SAMPLES_DIR) + "/city.qo"}));
    ASSERT_TRUE(test::WaitForWindows());
    frame_ = dynamic_cast<CZJRFrame*>(App().OpenFrame(WindowKind::kStopTimetables, 0));
    ASSERT_NE(frame_, nullptr);
    ASSERT_TRUE(test::WaitForWindows());
    view_ = frame_->view();
    // A Wednesday: working days and both weekend days have groups of
    // their own.
    view_->doc().SetDate(DmyToDayNumber(4, 3, 2026));
    view_->doc().SetDayTypeMode(false);
  }
  void TearDown() override {
    App().CloseAllFrames();
    test::WaitForWindows();
    // The other window tests of the run meet the bare frames they expect.
    SetFrameMaker(WindowKind::kArrDep, nullptr);
    SetFrameMaker(WindowKind::kTrains, nullptr);
    void* kernel = dlopen("libQo.so", RTLD_NOW | RTLD_NOLOAD);
    if (!kernel) return;
    reinterpret_cast<void (*)()>(dlsym(kernel, "QoCloseData"))();
    dlclose(kernel);
  }

  std::string LineText() const { return FromWx(view_->line_combo()->GetStringSelection()); }
  // Selects the line whose number is given, as a choice of the combo.
  void ChooseLine(std::string const& number) {
    int line = view_->lines().FindLineOfNumber(number);
    ASSERT_GE(line, 0);
    view_->line_combo()->SetSelection(line);
    wxCommandEvent chosen(wxEVT_CHOICE, view_->line_combo()->GetId());
    chosen.SetInt(line);
    chosen.SetEventObject(view_->line_combo());
    view_->line_combo()->GetEventHandler()->ProcessEvent(chosen);
  }
  // Until both followers showed the selected stop.
  bool WaitForFollowers(int times, int remarks) {
    CPanelZJR* pane = view_->pane();
    return test::WaitFor(
        [&] { return pane->times()->refills() == times && pane->remarks()->refills() == remarks; });
  }

  test::TempDir config_;
  CZJRFrame* frame_ = nullptr;
  CZJRView* view_ = nullptr;
};

TEST_F(StopTimetableWindowTest, LineDirectionAndStopByKeys) {
  ASSERT_TRUE(test::FocusForKeys(view_->line_combo()));
  // The combo chooses by the typed beginning of its items.
  Press('1');
  ASSERT_TRUE(test::WaitFor([&] { return LineText().starts_with("133 "); })) << LineText();
  Press('9');
  ASSERT_TRUE(test::WaitFor([&] { return LineText().starts_with("9 "); })) << LineText();
  EXPECT_EQ(view_->lines().line_name(), "9");
  ASSERT_EQ(view_->direction_combo()->GetCount(), 2u);

  // The other direction, by the arrow key in its combo.
  ASSERT_TRUE(test::FocusForKeys(view_->direction_combo()));
  int first = view_->direction_combo()->GetSelection();
  Press(first == 0 ? WXK_DOWN : WXK_UP);
  ASSERT_TRUE(test::WaitFor([&] { return view_->lines().direction() != first; }));

  // F2 searches; the stop list takes the focus with its first stop.
  Press(WXK_F2);
  CListZJR* stops = view_->pane()->stops();
  ASSERT_TRUE(test::WaitFor([&] { return stops->GetItemCount() > 2; }));
  ASSERT_TRUE(WaitForFollowers(1, 1));
  EXPECT_EQ(stops->GetSelectedItem(), 0);
  EXPECT_EQ(std::string(stops->GetItemText(0, 0)), "  0");
  EXPECT_EQ(view_->pane()->times()->GetItemCount(), 24);

  ASSERT_TRUE(test::WaitFor([&] { return stops->HasListFocus(); }));
  Press(WXK_DOWN);
  ASSERT_TRUE(WaitForFollowers(2, 2));
  EXPECT_EQ(stops->model().selected_stop(), 1);
  EXPECT_EQ(std::string(stops->GetItemText(0, 0)), "");
  EXPECT_EQ(std::string(stops->GetItemText(1, 0)), "  0");
  // The last stop has no departures: the one before it is selected.
  Press(WXK_END);
  int last = stops->GetItemCount() - 1;
  ASSERT_TRUE(test::WaitFor([&] { return stops->model().selected_stop() == last - 1; }));
  EXPECT_EQ(stops->GetSelectedItem(), last - 1);
  EXPECT_EQ(frame_->panes()->PaneTextOf(0),
            "Zastávka " + std::to_string(last) + " z " + std::to_string(last + 1));

  // Right into the times, on into the remarks, Left back to the stops.
  ASSERT_TRUE(WaitForFollowers(3, 3));
  Press(WXK_RIGHT);
  ASSERT_TRUE(test::WaitFor([&] { return view_->pane()->times()->HasListFocus(); }));
  EXPECT_EQ(view_->pane()->times()->GetSelectedItem(), 0);
  Press(WXK_RIGHT);
  ASSERT_TRUE(test::WaitFor([&] { return view_->pane()->remarks()->HasListFocus(); }));
  Press(WXK_LEFT);
  ASSERT_TRUE(test::WaitFor([&] { return stops->HasListFocus(); }));
  EXPECT_TRUE(FromWx(frame_->GetTitle()).find(" - linka 9") != std::string::npos)
      << FromWx(frame_->GetTitle());
}

TEST_F(StopTimetableWindowTest, TabChangeRefillsOnlyTheTimesList) {
  ChooseLine("9");
  ASSERT_TRUE(view_->week());
  view_->OnSearch();
  ASSERT_TRUE(WaitForFollowers(1, 1));
  CPanelZJR* pane = view_->pane();
  StopListModel const& model = pane->stops()->model();
  ASSERT_TRUE(pane->tabs_shown());
  ASSERT_EQ(model.group_count(), 3);
  EXPECT_EQ(FromWx(pane->tabs()->GetPageText(0)), "Pracovní den   ");
  EXPECT_EQ(pane->tabs()->GetSelection(), 0);
  std::string working = std::string(pane->times()->GetItemText(10, 1));

  ASSERT_TRUE(test::FocusForKeys(pane->stops()));
  Press(WXK_TAB, wxMOD_CONTROL);
  ASSERT_TRUE(test::WaitFor([&] { return pane->times()->refills() == 2; }));
  EXPECT_EQ(pane->tabs()->GetSelection(), 1);
  EXPECT_EQ(model.current_group(), 1);
  EXPECT_NE(std::string(pane->times()->GetItemText(10, 1)), working);
  // Neither the remarks nor the stop timetable were made again.
  EXPECT_EQ(pane->remarks()->refills(), 1);
  EXPECT_EQ(model.computations(), 1);

  // A reset leaves the placeholder tab; the same groups found again get
  // their tabs back.
  Command(frame_, cmd::kReset);
  EXPECT_EQ(pane->stops()->GetItemCount(), 0);
  ASSERT_EQ(pane->tabs()->GetPageCount(), 1u);
  EXPECT_EQ(FromWx(pane->tabs()->GetPageText(0)), " ... ");
  view_->doc().SetDate(DmyToDayNumber(4, 3, 2026));
  view_->OnSearch();
  ASSERT_TRUE(WaitForFollowers(3, 2));
  EXPECT_EQ(pane->tabs()->GetPageCount(), 3u);
  EXPECT_EQ(FromWx(pane->tabs()->GetPageText(0)), "Pracovní den   ");

  // Outside week mode the tabs go and the lists take their place.
  Command(frame_, cmd::kWholeWeek);
  ASSERT_TRUE(WaitForFollowers(4, 3));
  EXPECT_FALSE(pane->tabs_shown());
  EXPECT_EQ(pane->stops()->GetPosition().y, 0);
}

TEST_F(StopTimetableWindowTest, ABoardsTrainOpensItsLine) {
  // A trip of tram 9 at a stop in the middle of its route, as a city
  // board would pass it.
  ChooseLine("9");
  int train = view_->lines().line_train();
  ROUTE2_REC* records = nullptr;
  int count = App().kernel().QoTrainRoute(0, train, &records);
  ASSERT_GT(count, 4);
  ROUTE2_REC stop = records[count / 2];
  ChooseLine("22");
  ASSERT_TRUE(view_->lines().line_name() == "22");

  ShowStopTimetableOfTrain(0, stop.station, train, stop.departure, nullptr, false, false);
  EXPECT_EQ(App().Frames().size(), 2u);  // the window found, none opened
  EXPECT_TRUE(LineText().starts_with("9 ")) << LineText();
  EXPECT_FALSE(view_->week());
  CListZJR* stops = view_->pane()->stops();
  ASSERT_GT(stops->GetItemCount(), 0);
  int selected = stops->GetSelectedItem();
  ASSERT_GE(selected, 0);
  EXPECT_EQ(view_->lines().directions()[view_->lines().direction()].stations[selected],
            stop.station);
  ASSERT_TRUE(WaitForFollowers(1, 1));
  EXPECT_EQ(view_->pane()->times()->GetSelectedItem(), stop.departure / 60);
  EXPECT_FALSE(view_->pane()->tabs_shown());
}

TEST_F(StopTimetableWindowTest, PrintIntoAFile) {
  ChooseLine("22");
  view_->OnSearch();
  ASSERT_TRUE(WaitForFollowers(1, 1));
  PrintSettings& settings = App().print_engine().settings();
  settings.mode = kModeFile;
  settings.file = config_ / "jizdni-rad.txt";
  settings.hide_from_toolbar = true;
  settings.auto_open = false;
  Command(frame_, cmd::kPrintFromToolbar);
  std::ifstream in(settings.file, std::ios::binary);
  ASSERT_TRUE(in) << settings.file;
  std::stringstream bytes;
  bytes << in.rdbuf();
  std::string text = bytes.str();
  // Windows-1250, as every printout. Working days and the weekend do not
  // fit beside each other in a text file's row limit: two blocks of 24
  // hours, the second under a separator and its heading.
  EXPECT_EQ(
      text.rfind("Zast\xE1vkov\xFD j\xEDzdn\xED \xF8\xE1"
                 "d: B\xEDl\xE1 Hora\r\nLinka 22 (Tram), sm\xECr Vr\x9Aovick\xE9 n\xE1m\xECst\xED",
                 0),
      0u)
      << text;
  EXPECT_NE(text.find(" 4 | 50 "), std::string::npos) << text;
  EXPECT_NE(text.find("23 | 00A 30A"), std::string::npos) << text;
  EXPECT_NE(text.find("---------------------------------\r\n"), std::string::npos) << text;
  EXPECT_NE(text.find("Sobota a Ned\xECle"), std::string::npos) << text;
  EXPECT_NE(text.find("22 | 05 20 35 50"), std::string::npos) << text;
  EXPECT_NE(text.find("plat\xED od 14.12.2025"), std::string::npos);
  EXPECT_NE(text.find("A: jede jen do zast\xE1vky N\xE1rodn\xED t\xF8\xED"
                      "da"),
            std::string::npos);
}

// The city timetable lists its stops as places, so the board of a stop in
// the middle of a line has the departures of that stop.
TEST_F(StopTimetableWindowTest, TheSelectedStopsDeparturesOnTheBoard) {
  RegisterTimetableWindows();
  ChooseLine("22");
  view_->OnSearch();
  CListZJR* stops = view_->pane()->stops();
  ASSERT_TRUE(WaitForFollowers(1, 1));
  ASSERT_GT(stops->GetItemCount(), 4);
  stops->SelectItem(3, 0, false);
  ASSERT_TRUE(WaitForFollowers(2, 2));
  int station = stops->model().direction().stations[3];
  // An empty board would say so in a box.
  std::string box;
  test::expected_modal = [&box](wxDialog* dialog) {
    if (auto* message = dynamic_cast<wxMessageDialogBase*>(dialog))
      box = FromWx(message->GetMessage());
    return wxID_OK;
  };
  Command(frame_, cmd::kShowAsDepartures);
  ASSERT_TRUE(test::WaitForWindows());
  CArrDepFrame* board = nullptr;
  for (DocumentFrame* frame : App().Frames())
    if (auto* found = dynamic_cast<CArrDepFrame*>(frame)) board = found;
  ASSERT_NE(board, nullptr);
  CArrDepView* board_view = board->view();
  ASSERT_TRUE(
      test::WaitFor([&] { return board_view->board()->GetItemCount() > 0 || !box.empty(); }));
  test::expected_modal = nullptr;
  ASSERT_EQ(box, "");
  ASSERT_GT(board_view->board()->GetItemCount(), 0);
  EXPECT_TRUE(board_view->model().rows().departures());
  for (ARRDEP_REC const& entry : board_view->model().rows().records())
    EXPECT_EQ(entry.station, station);
  std::string name = App().kernel().QoStName(0, station);
  EXPECT_TRUE(FromWx(board->GetTitle()).starts_with(name)) << FromWx(board->GetTitle());
}

// A program-wide change reaches each window of the frame once, from the
// program: a part that does not take it does not pass it on to the window
// around it, which would otherwise search or refill again for each part.
TEST_F(StopTimetableWindowTest, AChangeReachesEachWindowOnce) {
  ChooseLine("22");
  view_->OnSearch();
  ASSERT_TRUE(WaitForFollowers(1, 1));
  std::map<wxWindow*, int> heard;
  std::function<void(wxWindow*)> listen = [&](wxWindow* window) {
    for (wxWindow* child : window->GetChildren()) {
      heard[child] = 0;
      child->Bind(EVT_COLORS_CHANGED, [&heard, child](wxCommandEvent& event) {
        ++heard[child];
        event.Skip();
      });
      listen(child);
    }
  };
  listen(frame_);
  test::expected_modal = [](wxDialog*) { return static_cast<int>(wxID_OK); };
  Command(frame_, cmd::kColourOptions);
  EXPECT_FALSE(test::expected_modal);
  ASSERT_GT(heard.size(), 10u);
  for (auto const& [window, count] : heard)
    EXPECT_EQ(count, 1) << window->GetClassInfo()->GetClassName() << " " << window->GetName();
}

}  // namespace
}  // namespace vemo

namespace vemo {
namespace {

// Line, direction and week mode are kept per kind and area of timetable
// when the window closes, and a new window starts with them.
TEST_F(StopTimetableWindowTest, RemembersLineDirectionAndWeekMode) {
  ChooseLine("9");
  ASSERT_EQ(view_->direction_combo()->GetCount(), 2u);
  view_->direction_combo()->SetSelection(1);
  wxCommandEvent chosen(wxEVT_CHOICE, view_->direction_combo()->GetId());
  chosen.SetEventObject(view_->direction_combo());
  view_->direction_combo()->GetEventHandler()->ProcessEvent(chosen);
  std::string direction = view_->lines().direction_text();
  ASSERT_FALSE(direction.empty());
  Command(frame_, cmd::kWholeWeek);
  ASSERT_FALSE(view_->week());
  frame_->Close();
  ASSERT_TRUE(test::WaitForWindows());

  Profile& profile = App().profile();
  EXPECT_EQ(profile.GetString("ZJR\\Window", "Line_3_0", ""), "9");
  EXPECT_EQ(profile.GetString("ZJR\\Window", "Direction_3_0", ""), direction);
  EXPECT_EQ(profile.GetInt("ZJR\\Window", "Whole week_3_0", 1), 0);
  auto* again = dynamic_cast<CZJRFrame*>(App().OpenFrame(WindowKind::kStopTimetables, 0));
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(again->view()->lines().line_name(), "9");
  EXPECT_FALSE(again->view()->week());
}

}  // namespace
}  // namespace vemo

namespace vemo {
namespace {

// The board of the selected stop, towards the direction's end, with the
// first departure of the hour selected in the times list.
TEST_F(StopTimetableWindowTest, BoardOfTheSelectedStop) {
  ChooseLine("22");
  view_->OnSearch();
  ASSERT_TRUE(WaitForFollowers(1, 1));
  CListZJRT* times = view_->pane()->times();
  times->SelectItem(10, 1, false);
  Command(frame_, cmd::kShowAsDepartures);
  DocumentFrame* board = nullptr;
  for (DocumentFrame* frame : App().Frames())
    if (frame->kind() == WindowKind::kArrDep) board = frame;
  ASSERT_NE(board, nullptr);
  StopListModel const& model = view_->pane()->stops()->model();
  std::vector<int> const& stations = model.direction().stations;
  EXPECT_EQ(board->shown_selection(),
            (SelectedObject{1, 0, stations[0], stations.back(), 1,
                            model.table().departures[model.current_group()][10][0].train}));
}

}  // namespace
}  // namespace vemo
