// The connection window: the main road on the real kernel and the fixture
// timetables (type From and To, date and time, search, see connections),
// and the search run against a fake kernel that blocks while the test
// looks at the windows.
#include "windows/conn/conn_window.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <wx/button.h>
#include <wx/dcclient.h>
#include <wx/combobox.h>
#include <wx/gauge.h>
#include <wx/msgdlg.h>
#include <wx/notebook.h>
#include <wx/radiobut.h>
#include <wx/statusbr.h>
#include <wx/spinbutt.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/uiaction.h>

#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>

#include "windows/conn/conn_list.h"
#include "windows/conn/conn_print.h"
#include "fakes/fake_kernel.h"
#include "fakes/recording_messages.h"
#include "fixtures/fixture_timetables.h"
#include "print/print_test_support.h"
#include "shell/command_ids.h"
#include "shell/profile.h"
#include "shell/string_table.h"
#include "shell/text_formats.h"
#include "windows/timetable/arrdep_window.h"
#include "windows/timetable/remarks_list.h"
#include "windows/timetable/stop_timetable_window.h"
#include "windows/timetable/trains_window.h"
#include "windows/common/app_events.h"
#include "windows/common/conn_option_sheets.h"
#include "windows/common/place_dialogs.h"
#include "windows/common/place_input.h"
#include "windows/common/presets_dialog.h"
#include "windows/common/quick_select.h"
#include "ui/object_stations_keys.h"
#include "windows/common/pane_status_bar.h"
#include "ui/ui_test_support.h"
#include "windows/common/vemo_app.h"
#include "windows/common/wx_text.h"
#include "fixtures/doc_results.h"

namespace vemo {
namespace {

void Settle() { ASSERT_TRUE(test::WaitForWindows()); }

void Command(wxWindow* frame, int command) {
  wxCommandEvent event(wxEVT_MENU, cmd::ToWxId(command));
  event.SetEventObject(frame);
  frame->GetEventHandler()->ProcessEvent(event);
}

// The progress dialog runs modally while the search does.
void LetTheProgressRun(std::function<void(wxDialog*)> meanwhile = {}) {
  test::expected_modal = [meanwhile](wxDialog* dialog) {
    if (meanwhile) dialog->CallAfter([meanwhile, dialog] { meanwhile(dialog); });
    return wxID_NONE;
  };
}

std::string Status(wxFrame* frame) { return FromWx(frame->GetStatusBar()->GetStatusText(0)); }

// Types the start of a name into a place input and takes the first place
// the quick selection offers (one hit is taken as it is typed).
void PickPlace(CConnView* view, int field, std::string const& text, Place const* place,
               std::string const& name) {
  CComboObj* input = view->place_input(field);
  ASSERT_TRUE(test::FocusForKeys(input));
  ASSERT_TRUE(
      test::WaitFor([&] { return view->popup()->IsShown() && view->popup()->timers_idle(); }));
  wxUIActionSimulator keys;
  keys.Text(text.c_str());
  ASSERT_TRUE(test::WaitFor(
      [&] { return IsPlace(*place) || view->popup()->model().search_text() == text; }));
  if (!IsPlace(*place)) keys.Char('1');
  ASSERT_TRUE(test::WaitFor([&] { return IsPlace(*place) && FromWx(input->GetValue()) == name; }))
      << FromWx(input->GetValue());
}

void Type(wxWindow* field, std::string const& text) {
  ASSERT_TRUE(test::FocusForKeys(field));
  wxUIActionSimulator keys;
  keys.Char('a', wxMOD_CONTROL);
  keys.Text(text.c_str());
  ASSERT_TRUE(
      test::WaitFor([&] { return FromWx(static_cast<wxTextCtrl*>(field)->GetValue()) == text; }));
}

// Ashford to Dover on a Monday, searched by the button.
void SearchAshfordToDover(CConnView* view, std::string const& time = "7:25",
                          std::string const& date = "2.3.2026") {
  PickPlace(view, 0, "Ash", &view->doc().from(), "Ashford");
  PickPlace(view, 1, "Dov", &view->doc().to(), "Dover");
  Type(view->date_edit(), date);
  Type(view->time_edit(), time);
  LetTheProgressRun();
  Command(view, cmd::conn::kSearch);
  ASSERT_TRUE(
      test::WaitFor([&] { return view->list()->GetItemCount() > 0 && !view->searching(); }));
}

// The index of the fixtures' rail timetable as the program loaded it.
int RailTimetable() {
  for (int t = 0; t < App().kernel().QoQoCount(); ++t)
    if (App().kernel().QoTrCategory(t, nullptr) == 1) return t;
  return -1;
}

class ConnWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    RegisterConnectionWindow();
  }
  void TearDown() override {
    test::expected_modal = nullptr;
    App().CloseAllFrames();
    Settle();
    for (WindowKind kind : {WindowKind::kConnections, WindowKind::kArrDep, WindowKind::kTrains,
                            WindowKind::kStopTimetables})
      SetFrameMaker(kind, nullptr);
    void* kernel = dlopen("libQo.so", RTLD_NOW | RTLD_NOLOAD);
    if (kernel) {
      reinterpret_cast<void (*)()>(dlsym(kernel, "QoCloseData"))();
      dlclose(kernel);
    }
  }
  // The program on the fixture timetables with its one connection window
  // in front, telling messages_ what it reports.
  CConnFrame* StartOnFixtures() {
    test::FixtureFiles files = test::WriteFixtureTimetables(data_);
    EXPECT_TRUE(App().Start({"/W:C", files.rail, files.city}));
    Settle();
    EXPECT_EQ(App().Frames().size(), 1u);
    auto* frame = App().Frames().empty() ? nullptr : dynamic_cast<CConnFrame*>(App().Frames()[0]);
    if (!frame) return nullptr;
    frame->view()->set_messages(&messages_);
    frame->Raise();
    Settle();
    return frame;
  }

  test::TempDir config_, data_;
  test::RecordingMessages messages_;
};

TEST_F(ConnWindowTest, MainRoadFindsAJourney) {
  CConnFrame* frame = StartOnFixtures();
  ASSERT_NE(frame, nullptr);
  CConnView* view = frame->view();
  test::RecordingMessages& messages = messages_;

  PickPlace(view, 0, "Ash", &view->doc().from(), "Ashford");
  PickPlace(view, 1, "Dov", &view->doc().to(), "Dover");
  Type(view->date_edit(), "2.3.2026");
  Type(view->time_edit(), "7:25");
  LetTheProgressRun();
  ASSERT_TRUE(test::ActivateForInput(view->search_button()));
  wxUIActionSimulator mouse;
  mouse.MouseMove(view->search_button()->GetScreenRect().GetPosition() + wxPoint(5, 5));
  mouse.MouseClick();
  ASSERT_TRUE(test::WaitFor([&] { return view->list()->GetItemCount() > 0 && !view->searching(); }))
      << int{view->doc().from().item} << " " << int{view->doc().to().item} << " "
      << messages.boxes.size() << " " << (messages.statuses.empty() ? "" : messages.statuses.back())
      << " " << messages.beeps << " " << FromWx(view->place_input(0)->GetValue());
  EXPECT_TRUE(messages.boxes.empty());
  EXPECT_TRUE(frame->IsEnabled());
  EXPECT_TRUE(test::WaitFor([&] { return !view->progress()->IsShown(); }));

  CListConn* list = view->list();
  CConnDoc& doc = view->doc();
  ASSERT_GE(doc.connections().size(), 1u);
  // The first connection as the kernel returned it: from Ashford by the
  // regional train, on to Dover Priory by the fast train.
  CConn const& first = *doc.connections()[0];
  // The station with its marks after the name.
  EXPECT_EQ(std::string(list->GetItemText(0, kColStation)).rfind("Ashford", 0), 0u);
  EXPECT_EQ(std::string(list->GetItemText(0, kColDeparture)),
            FormatTimeOfDay(first.legs.front().leg.departure));
  EXPECT_TRUE(list->GetItemData(0) & row_flags::kStationRow);
  int rows = first.GetRowCount();
  int alighting = rows - 3;
  EXPECT_EQ(std::string(list->GetItemText(alighting, kColStation)).rfind("Dover Priory", 0), 0u);
  EXPECT_EQ(std::string(list->GetItemText(alighting, kColArrival)),
            FormatTimeOfDay(first.legs.back().leg.arrival));
  uint32_t summary = list->GetItemData(rows - 2);
  EXPECT_EQ(summary & row_flags::kSummary, row_flags::kSummary);
  EXPECT_NE(std::string(list->GetItemText(rows - 2, kColStation)), "");
  // The search date shows on the connection's first row, unflagged.
  EXPECT_EQ(std::string(list->GetItemText(0, kColDate)), FormatDayMonth(doc.last_query().date));
  EXPECT_FALSE(list->GetItemData(0) & row_flags::kOtherDate);
  EXPECT_EQ(
      Status(frame).rfind("Spojení 1 z " + std::to_string(doc.connections().size()) + ": od ", 0),
      0u)
      << Status(frame);
  EXPECT_NE(FromWx(frame->GetTitle()).find("Ashford->Dover"), std::string::npos);

  // The remarks follow the selection.
  CListRem* remarks = view->pane()->remarks();
  ASSERT_TRUE(test::WaitFor([&] { return remarks->GetItemCount() > 0; }));
  ASSERT_TRUE(test::SaveScreenshot(frame, "vemo-connection-window.png") != "");

  // Keys of the list: the next connection, expanded and collapsed.
  ASSERT_TRUE(test::FocusForKeys(list));
  wxUIActionSimulator keys;
  if (doc.connections().size() > 1) {
    keys.Char(WXK_DOWN, wxMOD_CONTROL);
    ASSERT_TRUE(test::WaitFor([&] { return list->GetSelectedConnection() == 1; }));
    keys.Char(WXK_UP, wxMOD_CONTROL);
    ASSERT_TRUE(test::WaitFor([&] { return list->GetSelectedConnection() == 0; }));
  }
  int before = list->GetItemCount();
  keys.Char(WXK_LEFT);
  ASSERT_TRUE(test::WaitFor([&] { return list->GetItemCount() != before; }));
  EXPECT_FALSE(doc.connections()[0]->show_legs);
  keys.Char(WXK_RIGHT);
  ASSERT_TRUE(test::WaitFor([&] { return list->GetItemCount() == before; }));

  // A locked connection stays when later ones come.
  int locked_id = doc.connections()[0]->head.id;
  keys.Char(WXK_INSERT);
  ASSERT_TRUE(test::WaitFor([&] { return doc.connections()[0]->locked; }));
  LetTheProgressRun();
  Command(frame, cmd::conn::kLater);
  ASSERT_TRUE(test::WaitFor([&] { return !view->searching(); }));
  EXPECT_TRUE(messages.boxes.empty());
  bool kept = false;
  for (auto const& conn : doc.connections()) kept |= conn->head.id == locked_id && conn->locked;
  EXPECT_TRUE(kept);
  EXPECT_GT(list->GetItemCount(), before);

  // The negative run: no To, no search.
  size_t connections = doc.connections().size();
  view->doc().SetPlace(CConnDoc::PlaceField::kTo, kNoPlace);
  view->place_input(1)->input().UpdateText();
  messages.statuses.clear();
  Command(frame, cmd::conn::kSearch);
  EXPECT_EQ(messages.beeps, 1);
  ASSERT_FALSE(messages.statuses.empty());
  EXPECT_EQ(messages.statuses.back(), "Zadejte Do");
  ASSERT_TRUE(test::WaitFor([&] {
    wxWindow* focus = wxWindow::FindFocus();
    return focus && (focus == view->place_input(1) || focus->GetParent() == view->place_input(1));
  }));
  EXPECT_EQ(doc.connections().size(), connections);

  // The places searched are the first of their histories.
  frame->Close();
  Settle();
  App().SaveSettings();
  Profile profile(Profile::DefaultPath());
  std::string from = profile.GetProfileStringKeyText(4033, "From", "");
  EXPECT_NE(from.find("Ashford"), std::string::npos) << from;
}

// Tab goes from field to field as in any form, also past the drop-down
// arrow of a field with a history, and what is typed next goes there.
TEST_F(ConnWindowTest, TabGoesFromFieldToFieldPastAHistory) {
  CConnFrame* frame = StartOnFixtures();
  ASSERT_NE(frame, nullptr);
  CConnView* view = frame->view();
  CConnDoc& doc = view->doc();
  auto rail = static_cast<uint8_t>(RailTimetable());
  doc.AddToHistory(CConnDoc::PlaceField::kFrom, Place{rail, 0, 0});
  doc.AddToHistory(CConnDoc::PlaceField::kTo, Place{rail, 0, 1});
  for (int field : {0, 1}) view->place_input(field)->input().FillFromHistory();
  ASSERT_TRUE(test::FocusForKeys(view->place_input(0)));
  wxUIActionSimulator keys;
  keys.Char(WXK_TAB);
  ASSERT_TRUE(test::WaitFor([&] { return wxWindow::FindFocus() == view->place_input(1); }));
  keys.Text("Dov");
  ASSERT_TRUE(test::WaitFor([&] { return FromWx(view->place_input(1)->GetValue()) == "Dover"; }));
  keys.Char(WXK_TAB);
  ASSERT_TRUE(test::WaitFor([&] { return wxWindow::FindFocus() == view->place_input(2); }));
}

// Colours chosen in the colour options reach the open result list at once,
// and changed mark options make it write its rows anew.
TEST_F(ConnWindowTest, TheOpenListTakesNewColoursAndMarks) {
  CConnFrame* frame = StartOnFixtures();
  ASSERT_NE(frame, nullptr);
  CConnView* view = frame->view();
  SearchAshfordToDover(view);
  CListConn* list = view->list();
  AppSettings& settings = App().settings();
  AppSettings before = settings;
  settings.alt_line_colour = 0x345678;
  test::expected_modal = [](wxDialog*) { return static_cast<int>(wxID_OK); };
  Command(frame, cmd::kColourOptions);
  wxColour text, background;
  list->GetStripedItemColors(list->GetSelectedItem() + 1, &text, &background, wxNullColour, 1);
  EXPECT_EQ(FromWx(background.GetAsString(wxC2S_HTML_SYNTAX)), "#785634");

  // Ashford's service shows after its name, as a symbol or as words.
  for (int mode : {1, 2}) {
    settings.marks_mode = mode;
    wxCommandEvent changed(EVT_REMARKS_CHANGED);
    list->GetEventHandler()->ProcessEvent(changed);
    std::string station(list->GetItemText(0, kColStation));
    EXPECT_NE(station.find(mode == 1 ? "Bike" : "{b}"), std::string::npos) << station;
  }
  settings = before;
}

// The title names the journey found before the program, and keeps it when
// the next search is refused.
TEST_F(ConnWindowTest, TheTitleNamesTheJourneyFound) {
  CConnFrame* frame = StartOnFixtures();
  ASSERT_NE(frame, nullptr);
  CConnView* view = frame->view();
  EXPECT_EQ(FromWx(frame->GetTitle()), "Jízdní řád Ek 2009/2010 ");
  SearchAshfordToDover(view);
  EXPECT_EQ(FromWx(frame->GetTitle()), "Ashford->Dover - Jízdní řád Ek 2009/2010 ");
  // Ashford to Ashford: the kernel refuses it.
  PickPlace(view, 1, "Ash", &view->doc().to(), "Ashford");
  messages_.statuses.clear();
  Command(view, cmd::conn::kSearch);
  ASSERT_TRUE(test::WaitFor([&] { return !view->searching(); }));
  ASSERT_FALSE(messages_.statuses.empty());
  EXPECT_EQ(messages_.statuses.back(), "Shoda Z/Do/Přes není povolena");
  EXPECT_EQ(FromWx(frame->GetTitle()), "Ashford->Dover - Jízdní řád Ek 2009/2010 ");
}

// A date of another day is shown whole in the result list, and so are the
// notes.
TEST_F(ConnWindowTest, NoDateOrNoteIsCutShort) {
  CConnFrame* frame = StartOnFixtures();
  ASSERT_NE(frame, nullptr);
  CConnView* view = frame->view();
  // The last train leaves before the evening: the first found is tomorrow's.
  SearchAshfordToDover(view, "21:00", "14.12.2026");
  CListConn* list = view->list();
  EXPECT_EQ(std::string(list->GetItemText(0, kColDate)).rfind("[!] ", 0), 0u)
      << list->GetItemText(0, kColDate);
  for (int column : {kColDate, kColNotes})
    for (int row = 0; row < list->GetItemCount(); ++row) {
      bool bold = list->GetItemData(row) & row_flags::kStationRow;
      wxClientDC dc(list);
      dc.SetFont(bold ? list->GetFont().Bold() : list->GetFont());
      std::string text(list->GetItemText(row, column));
      // Drawn 6 pixels into its cell.
      EXPECT_LE(dc.GetTextExtent(U8(text)).x + 6, list->GetColumnWidth(column))
          << "row " << row << ", column " << column << ": " << text;
    }
}

// The traveller's road by keyboard alone: From and To typed, Tab to the
// date and the time, F2 searches, the arrows open and close a connection's
// details, F9 the options and Esc closes them.
TEST_F(ConnWindowTest, TheWholeRoadByKeyboard) {
  CConnFrame* frame = StartOnFixtures();
  ASSERT_NE(frame, nullptr);
  CConnView* view = frame->view();
  CConnDoc& doc = view->doc();
  wxUIActionSimulator keys;
  auto focused = [](wxWindow* window) {
    return [window] {
      wxWindow* focus = wxWindow::FindFocus();
      return focus && (focus == window || focus->GetParent() == window);
    };
  };
  // A name typed where the focus is, taken from the quick selection (one
  // hit is taken as it is typed, else the first of the page).
  auto type_place = [&](int field, const char* text, Place const* place, const char* name) {
    ASSERT_TRUE(
        test::WaitFor([&] { return view->popup()->IsShown() && view->popup()->timers_idle(); }));
    keys.Text(text);
    ASSERT_TRUE(test::WaitFor(
        [&] { return IsPlace(*place) || view->popup()->model().search_text() == text; }));
    if (!IsPlace(*place)) keys.Char('1');
    ASSERT_TRUE(test::WaitFor(
        [&] { return IsPlace(*place) && FromWx(view->place_input(field)->GetValue()) == name; }));
  };

  ASSERT_TRUE(test::FocusForKeys(view->place_input(0)));
  type_place(0, "Ash", &doc.from(), "Ashford");
  keys.Char(WXK_TAB);
  ASSERT_TRUE(test::WaitFor(focused(view->place_input(1))));
  type_place(1, "Dov", &doc.to(), "Dover");
  // Tab by Tab to the date, past the empty Via, then on to the time past
  // the date's arrows and calendar button; each takes what is typed in
  // place of what it showed.
  std::string passed;
  auto tab_to = [&](wxWindow* target) {
    for (int tabs = 0; tabs < 6 && !focused(target)(); ++tabs) {
      wxWindow* before = wxWindow::FindFocus();
      keys.Char(WXK_TAB);
      if (!test::WaitFor([&] { return wxWindow::FindFocus() != before; })) return false;
      wxWindow* now = wxWindow::FindFocus();
      passed += " " + (now ? FromWx(now->GetClassInfo()->GetClassName()) : std::string("-"));
    }
    return focused(target)();
  };
  for (auto [edit, text] :
       {std::pair{view->date_edit(), "2.3.2026"}, {view->time_edit(), "7:25"}}) {
    ASSERT_TRUE(tab_to(edit)) << passed;
    keys.Char('a', wxMOD_CONTROL);
    keys.Text(text);
    ASSERT_TRUE(test::WaitFor([&] { return FromWx(edit->GetValue()) == text; }));
  }

  LetTheProgressRun();
  keys.Char(WXK_F2);
  CListConn* list = view->list();
  ASSERT_TRUE(test::WaitFor([&] { return list->GetItemCount() > 0 && !view->searching(); }));
  EXPECT_TRUE(messages_.boxes.empty());
  ASSERT_TRUE(test::WaitFor([&] { return list->HasListFocus() && frame->IsActive(); }));
  // The first connection's details, then back.
  int rows = list->GetItemCount();
  keys.Char(WXK_RIGHT);
  ASSERT_TRUE(test::WaitFor([&] { return list->GetItemCount() > rows; }));
  keys.Char(WXK_LEFT);
  ASSERT_TRUE(test::WaitFor([&] { return list->GetItemCount() == rows; }));

  std::string shown;
  bool closed_by_esc = false;
  test::expected_modal = [&](wxDialog* dialog) {
    shown = FromWx(dialog->GetTitle());
    dialog->CallAfter([dialog, &closed_by_esc] {
      EXPECT_TRUE(test::ActivateForInput(dialog));
      wxUIActionSimulator esc;
      esc.Char(WXK_ESCAPE);
      closed_by_esc = test::WaitFor([dialog] { return !dialog->IsModal(); });
      if (!closed_by_esc) dialog->EndModal(wxID_OK);
    });
    return wxID_NONE;
  };
  keys.Char(WXK_F9);
  ASSERT_TRUE(test::WaitFor([&] { return !shown.empty() && !test::expected_modal; }));
  EXPECT_EQ(shown, "Možnosti - spojení");
  ASSERT_TRUE(test::WaitFor([&] { return closed_by_esc; }));
  ASSERT_TRUE(test::WaitForWindows());
  EXPECT_TRUE(frame->IsShown());
  EXPECT_GT(list->GetItemCount(), 0);
}

// In day-type mode the date's arrows first leave the mode and keep the
// date; a double-click on the date or the time puts in today or now.
TEST_F(ConnWindowTest, TheDateArrowsAndADoubleClick) {
  CConnFrame* frame = StartOnFixtures();
  ASSERT_NE(frame, nullptr);
  CConnView* view = frame->view();
  CConnDoc& doc = view->doc();
  int date = DmyToDayNumber(2, 3, 2026);
  doc.SetDate(date);
  doc.SetDayTypeMode(true);
  auto spin = [&] {
    wxSpinEvent up(wxEVT_SPIN_UP, view->date_spin()->GetId());
    up.SetEventObject(view->date_spin());
    view->date_spin()->GetEventHandler()->ProcessEvent(up);
  };
  spin();
  EXPECT_FALSE(doc.day_type_mode());
  EXPECT_EQ(doc.date(), date);
  EXPECT_EQ(FromWx(view->date_edit()->GetValue()), doc.FormatDateText(0, false));
  spin();
  EXPECT_EQ(doc.date(), date + 1);

  doc.SetDayTypeMode(true);
  doc.SetTime(3);
  wxUIActionSimulator mouse;
  for (wxTextCtrl* edit : {view->date_edit(), view->time_edit()}) {
    ASSERT_TRUE(test::ActivateForInput(edit));
    mouse.MouseMove(edit->GetScreenRect().GetPosition() + wxPoint(10, edit->GetSize().y / 2));
    mouse.MouseDblClick();
  }
  ASSERT_TRUE(test::WaitFor([&] { return doc.date() == TodayDayNumber() && doc.time() != 3; }));
  EXPECT_FALSE(doc.day_type_mode());
  EXPECT_EQ(FromWx(view->time_edit()->GetValue()), FormatTimeOfDay(doc.time()));
}

// The reset of one item resets the field with the focus and leaves the
// others; without a field of the form in focus it is disabled.
TEST_F(ConnWindowTest, ResetItemResetsTheFocusedField) {
  CConnFrame* frame = StartOnFixtures();
  ASSERT_NE(frame, nullptr);
  CConnView* view = frame->view();
  CConnDoc& doc = view->doc();
  PickPlace(view, 0, "Ash", &doc.from(), "Ashford");
  PickPlace(view, 1, "Dov", &doc.to(), "Dover");
  Place from = doc.from();
  auto enabled = [&] {
    wxUpdateUIEvent event(cmd::ToWxId(cmd::kResetItem));
    event.SetEventObject(frame);
    frame->GetEventHandler()->ProcessEvent(event);
    return event.GetSetEnabled() && event.GetEnabled();
  };
  ASSERT_TRUE(test::FocusForKeys(view->place_input(1)));
  EXPECT_TRUE(enabled());
  Command(frame, cmd::kResetItem);
  EXPECT_FALSE(IsPlace(doc.to()));
  EXPECT_EQ(FromWx(view->place_input(1)->GetValue()), "");
  EXPECT_TRUE(SamePlace(doc.from(), from));
  // Via takes its via list with it: no place hidden from the field is
  // searched.
  doc.SetPlace(CConnDoc::PlaceField::kVia, from);
  doc.SetViaList(std::vector<Place>{from, Place{from.timetable, from.list, 1}});
  ASSERT_TRUE(test::FocusForKeys(view->place_input(2)));
  Command(frame, cmd::kResetItem);
  EXPECT_FALSE(IsPlace(doc.via()));
  EXPECT_TRUE(doc.via_list().empty());

  doc.SetDate(DmyToDayNumber(2, 3, 2026));
  doc.SetDayTypeMode(true);
  ASSERT_TRUE(test::FocusForKeys(view->date_edit()));
  Command(frame, cmd::kResetItem);
  EXPECT_FALSE(doc.day_type_mode());
  EXPECT_EQ(doc.date(), TodayDayNumber());

  ASSERT_TRUE(test::FocusForKeys(view->list()));
  EXPECT_FALSE(enabled());
}

// A typed name that names no place, and a date outside the timetables,
// are not passed over without a word.
TEST_F(ConnWindowTest, AnUnknownPlaceAndADateOutsideTheTimetablesAreTold) {
  CConnFrame* frame = StartOnFixtures();
  ASSERT_NE(frame, nullptr);
  CConnView* view = frame->view();
  ASSERT_TRUE(test::FocusForKeys(view->place_input(0)));
  ASSERT_TRUE(
      test::WaitFor([&] { return view->popup()->IsShown() && view->popup()->timers_idle(); }));
  wxUIActionSimulator keys;
  keys.Text("xyzzy");
  ASSERT_TRUE(test::WaitFor([&] { return view->popup()->model().search_text() == "xyzzy"; }));
  keys.Char(WXK_TAB);
  ASSERT_TRUE(test::WaitFor([&] { return wxWindow::FindFocus() == view->place_input(1); }));
  EXPECT_FALSE(IsPlace(view->doc().from()));
  EXPECT_EQ(Status(frame), "Místo „xyzzy“ nebylo nalezeno.");

  Type(view->date_edit(), "1.1.2030");
  keys.Char(WXK_TAB);
  ASSERT_TRUE(test::WaitFor([&] { return wxWindow::FindFocus() != view->date_edit(); }));
  EXPECT_EQ(view->doc().date(), DmyToDayNumber(31, 12, 2027));
  ASSERT_FALSE(messages_.statuses.empty());
  EXPECT_EQ(messages_.statuses.back(),
            "Datum 1.1.2030 leží mimo platnost jízdních řádů (1.1.2026 - 31.12.2027), použije se "
            "31.12.2027.");
}

// The fare dialog tells the fare section by section, under its caption.
TEST_F(ConnWindowTest, TheFareDialogDescribesTheFare) {
  CConnFrame* frame = StartOnFixtures();
  ASSERT_NE(frame, nullptr);
  CConnView* view = frame->view();
  PickPlace(view, 0, "Ash", &view->doc().from(), "Ashford");
  PickPlace(view, 1, "Dov", &view->doc().to(), "Dover");
  Type(view->date_edit(), "2.3.2026");
  Type(view->time_edit(), "7:25");
  LetTheProgressRun();
  Command(frame, cmd::conn::kSearch);
  ASSERT_TRUE(
      test::WaitFor([&] { return view->list()->GetItemCount() > 0 && !view->searching(); }));
  CConn const& first = *view->doc().connections()[0];
  ASSERT_NE(first.fare_status, 2);
  std::string title, text;
  test::expected_modal = [&](wxDialog* dialog) {
    title = FromWx(dialog->GetTitle());
    if (auto* edit = dynamic_cast<wxTextCtrl*>(dialog->FindWindow(1047)))
      text = FromWx(edit->GetValue());
    return wxID_OK;
  };
  Command(frame, cmd::conn::kFare);
  EXPECT_EQ(title, "Jízdné");
  EXPECT_EQ(text.rfind("ÚSEK: Ashford -> ", 0), 0u) << text;
  EXPECT_NE(text.find("TARIF: Standard fare"), std::string::npos) << text;
  EXPECT_NE(text.find("CENA: "), std::string::npos) << text;
  EXPECT_EQ(text.find('\r'), std::string::npos);
}

// Opens the input's drop-down list with a click on its arrow, as a user
// does, and takes its first entry with the keys.
void ChooseFirstHistoryEntry(CComboObj* input) {
  wxUIActionSimulator mouse;
  wxRect box = input->GetScreenRect();
  mouse.MouseMove(wxPoint(box.GetRight() - box.height / 2, box.y + box.height / 2));
  mouse.MouseClick();
  ASSERT_TRUE(test::WaitFor([&] { return input->IsDroppedDown(); }));
  wxString before = input->GetValue();
  mouse.Char(WXK_DOWN);
  mouse.Char(WXK_RETURN);
  ASSERT_TRUE(test::WaitFor([&] { return input->GetValue() != before; }))
      << "the drop-down list took no entry";
}

// A history entry chosen in one input sets that input alone, also while
// another input has the focus and the pop-up serves it.
TEST_F(ConnWindowTest, AHistoryChoiceSetsOnlyItsOwnInput) {
  CConnFrame* frame = StartOnFixtures();
  ASSERT_NE(frame, nullptr);
  CConnView* view = frame->view();
  CConnDoc& doc = view->doc();
  auto rail = static_cast<uint8_t>(RailTimetable());
  Place ashford{rail, 0, 0}, dover{rail, 0, 3};
  doc.AddToHistory(CConnDoc::PlaceField::kFrom, ashford);
  doc.AddToHistory(CConnDoc::PlaceField::kTo, dover);
  for (int field : {0, 1}) view->place_input(field)->input().FillFromHistory();
  ASSERT_TRUE(test::FocusForKeys(view->place_input(0)));
  ASSERT_TRUE(
      test::WaitFor([&] { return view->popup()->IsShown() && view->popup()->timers_idle(); }));
  ChooseFirstHistoryEntry(view->place_input(0));
  ASSERT_TRUE(test::WaitFor([&] { return CConnDoc::PlacesEqual(doc.from(), ashford); }));
  ChooseFirstHistoryEntry(view->place_input(1));
  ASSERT_TRUE(test::WaitFor([&] { return CConnDoc::PlacesEqual(doc.to(), dover); }));
  test::WaitForWindows();
  EXPECT_TRUE(CConnDoc::PlacesEqual(doc.from(), ashford)) << int{doc.from().item};
  EXPECT_EQ(FromWx(view->place_input(0)->GetValue()), "Ashford");
  EXPECT_EQ(FromWx(view->place_input(1)->GetValue()), "Dover");
}

template <class Frame>
Frame* OpenFrameOf() {
  for (DocumentFrame* frame : App().Frames())
    if (auto* found = dynamic_cast<Frame*>(frame)) return found;
  return nullptr;
}

// Ctrl+I in a place input shows the stations of its place.
TEST_F(ConnWindowTest, CtrlIShowsTheStationsOfTheFocusedPlace) {
  CConnFrame* frame = StartOnFixtures();
  ASSERT_NE(frame, nullptr);
  CConnView* view = frame->view();
  PickPlace(view, 1, "Carl", &view->doc().to(), "Carlton");
  EXPECT_EQ(test::PlaceStationsOnCtrlI(view->place_input(1)), "Carlton");
}

// F10 shows the presets of the window's places.
TEST_F(ConnWindowTest, F10ShowsThePresets) {
  CConnFrame* frame = StartOnFixtures();
  ASSERT_NE(frame, nullptr);
  CConnView* view = frame->view();
  ASSERT_TRUE(test::FocusForKeys(view->date_edit()));
  bool shown = false;
  test::expected_modal = [&](wxDialog* dialog) {
    shown = dynamic_cast<CPresetsD*>(dialog) != nullptr;
    return wxID_CANCEL;
  };
  wxUIActionSimulator keys;
  keys.Char(WXK_F10);
  EXPECT_TRUE(test::WaitFor([&] { return shown; }));
}

// A leg of the found journey opens the board of its station on the
// search's day with its train selected, its train in the trains window,
// and the tram's stop timetable at the stop and hour it is boarded.
TEST_F(ConnWindowTest, ALegOpensItsBoardTrainAndStopTimetable) {
  RegisterTimetableWindows();
  RegisterStopTimetableWindow();
  CConnFrame* frame = StartOnFixtures();
  ASSERT_NE(frame, nullptr);
  CConnView* view = frame->view();
  test::RecordingMessages& messages = messages_;
  // From Castle Street, the first of the city's stops, to the town
  // Dover, the last of the rail timetable's towns.
  int city = -1, rail = -1;
  for (int t = 0; t < App().kernel().QoQoCount(); ++t)
    (App().kernel().QoTrCategory(t, nullptr) == 3 ? city : rail) = t;
  ASSERT_GE(city, 0);
  ASSERT_GE(rail, 0);
  view->doc().SetPlace(CConnDoc::PlaceField::kFrom, Place{static_cast<uint8_t>(city), 0, 0});
  view->doc().SetPlace(CConnDoc::PlaceField::kTo, Place{static_cast<uint8_t>(rail), 0, 3});
  for (int field : {0, 1}) view->place_input(field)->input().UpdateText();
  ASSERT_EQ(FromWx(view->place_input(0)->GetValue()), "Castle Street");
  ASSERT_EQ(FromWx(view->place_input(1)->GetValue()), "Dover");
  Type(view->date_edit(), "3.3.2026");
  Type(view->time_edit(), "7:25");
  LetTheProgressRun();
  Command(frame, cmd::conn::kSearch);
  ASSERT_TRUE(test::WaitFor([&] { return view->list()->GetItemCount() > 0 && !view->searching(); }))
      << messages.boxes.size() << " "
      << (messages.statuses.empty() ? "" : messages.statuses.back());
  CConnDoc& doc = view->doc();
  CListConn* list = view->list();

  // The rows of the first connection's tram ride and of its first train.
  int tram_row = -1, train_row = -1;
  SelectedLeg tram, train;
  auto find_legs = [&] {
    tram_row = train_row = -1;
    for (int row = 0; row < doc.connections()[0]->GetRowCount(); ++row) {
      list->SelectItem(row, 0, false);
      SelectedLeg leg = view->GetSelectedLeg();
      if (leg.train < 0) continue;
      if (leg.timetable == city && tram_row < 0) tram_row = row, tram = leg;
      if (leg.timetable != city && train_row < 0) train_row = row, train = leg;
    }
  };
  find_legs();
  ASSERT_GE(tram_row, 0);
  ASSERT_GE(train_row, 0);

  list->SelectItem(train_row, 0, false);
  Command(frame, cmd::conn::kDepartures);
  Settle();
  auto* board = OpenFrameOf<CArrDepFrame>();
  ASSERT_NE(board, nullptr);
  CArrDepView* board_view = board->view();
  EXPECT_EQ(board_view->doc().date(), doc.last_query().date);
  EXPECT_FALSE(board_view->doc().day_type_mode());
  EXPECT_EQ(FromWx(board_view->from_input()->GetValue()), "Ashford");
  ASSERT_GT(board_view->board()->GetItemCount(), 0);
  EXPECT_EQ(board_view->board()->GetSelectedTrain(), train.dated_train);

  frame->Raise();
  Settle();
  list->SelectItem(train_row, 0, false);
  Command(frame, cmd::kShowTrain);
  Settle();
  auto* trains = OpenFrameOf<CTrainsFrame>();
  ASSERT_NE(trains, nullptr);
  EXPECT_EQ(trains->view()->list()->GetSelectedTrain(), train.train);

  // A rail leg has no stop timetable; the tram's has.
  frame->Raise();
  Settle();
  list->SelectItem(train_row, 0, false);
  Command(frame, cmd::kZjrForSelection);
  Settle();
  EXPECT_EQ(OpenFrameOf<CZJRFrame>(), nullptr);
  list->SelectItem(tram_row, 0, false);
  Command(frame, cmd::kZjrForSelection);
  Settle();
  auto* stops = OpenFrameOf<CZJRFrame>();
  ASSERT_NE(stops, nullptr);
  CZJRView* stops_view = stops->view();
  EXPECT_EQ(stops_view->doc().date(), doc.last_query().date);
  EXPECT_EQ(stops_view->lines().line_name(), "1");
  CListZJR* stop_list = stops_view->pane()->stops();
  int selected = stop_list->GetSelectedItem();
  ASSERT_GE(selected, 0);
  EXPECT_EQ(stops_view->lines().directions()[stops_view->lines().direction()].stations[selected],
            tram.from);
  ASSERT_TRUE(test::WaitFor(
      [&] { return stops_view->pane()->times()->GetSelectedItem() == tram.departure / 60; }));

  // From Carlton after the last fast train: the leg leaves the next
  // morning, and so does the board it opens.
  frame->Raise();
  Settle();
  doc.SetPlace(CConnDoc::PlaceField::kFrom, Place{static_cast<uint8_t>(rail), 0, 2});
  view->place_input(0)->input().UpdateText();
  Type(view->time_edit(), "23:45");
  LetTheProgressRun();
  Command(frame, cmd::conn::kSearch);
  ASSERT_TRUE(test::WaitFor([&] { return !view->searching(); }));
  ASSERT_GT(list->GetItemCount(), 0);
  find_legs();
  ASSERT_GE(train_row, 0);
  ASSERT_EQ(train.departure_day, 1);
  list->SelectItem(train_row, 0, false);
  Command(frame, cmd::conn::kDepartures);
  Settle();
  EXPECT_EQ(OpenFrameOf<CArrDepFrame>(), board);
  EXPECT_EQ(board_view->doc().date(), doc.last_query().date + 1);
  EXPECT_EQ(board_view->board()->GetSelectedTrain(), train.dated_train);
  EXPECT_TRUE(messages.boxes.empty());
}

// Gives a field of the window the keys: its first text field, else its
// first list.
bool FocusAFieldOf(wxTopLevelWindow* window) {
  std::function<wxWindow*(wxWindow*, bool)> find = [&](wxWindow* parent, bool list) -> wxWindow* {
    for (wxWindow* child : parent->GetChildren()) {
      if (!child->IsShownOnScreen()) continue;
      if (!list && dynamic_cast<wxTextCtrl*>(child)) return child;
      if (list && dynamic_cast<CListCtr2*>(child)) return child;
      if (wxWindow* found = find(child, list)) return found;
    }
    return nullptr;
  };
  if (wxWindow* field = find(window, false)) return test::FocusForKeys(field);
  auto* list = dynamic_cast<CListCtr2*>(find(window, true));
  return list && test::FocusForKeys(list);
}

// F9 and the menu's "Možnosti ..." open the options of every window that
// has them.
TEST_F(ConnWindowTest, F9OpensTheOptionsOfEveryWindow) {
  RegisterTimetableWindows();
  RegisterStopTimetableWindow();
  CConnFrame* connections = StartOnFixtures();
  ASSERT_NE(connections, nullptr);
  int rail = RailTimetable(), city = 1 - rail;
  struct Case {
    DocumentFrame* frame;
    const char* title;
  } const cases[] = {
      {connections, "Možnosti - spojení"},
      {App().OpenFrame(WindowKind::kArrDep, rail), "Možnosti - příjezdy/odjezdy"},
      {App().OpenFrame(WindowKind::kTrains, rail), "Možnosti - vlaky"},
      {App().OpenFrame(WindowKind::kStopTimetables, city), "Možnosti - ZJŘ"},
  };
  Settle();
  for (Case const& c : cases) {
    ASSERT_NE(c.frame, nullptr);
    SCOPED_TRACE(c.title);
    wxMenuBar* menus = c.frame->GetMenuBar();
    wxMenuItem* item = menus->FindItem(cmd::ToWxId(cmd::kOptions));
    ASSERT_NE(item, nullptr);
    c.frame->UpdateWindowUI(wxUPDATE_UI_RECURSE);
    EXPECT_TRUE(item->IsEnabled());
    c.frame->Raise();
    ASSERT_TRUE(FocusAFieldOf(c.frame));
    std::string shown;
    test::expected_modal = [&](wxDialog* dialog) {
      shown = FromWx(dialog->GetTitle());
      return wxID_CANCEL;
    };
    wxUIActionSimulator keys;
    keys.Char(WXK_F9);
    EXPECT_TRUE(test::WaitFor([&] { return !shown.empty(); }));
    EXPECT_EQ(shown, c.title);
    test::expected_modal = nullptr;
  }
}

// After the options changed the timetables that take part, the quick
// selection offers the lists of those and finds places in them.
TEST_F(ConnWindowTest, TypingFindsPlacesOfTheTimetablesChosenInTheOptions) {
  CConnFrame* frame = StartOnFixtures();
  ASSERT_NE(frame, nullptr);
  CConnView* view = frame->view();
  ListChooserModel& chooser = view->popup()->model().chooser();
  ASSERT_EQ(chooser.count(), 2);
  // The city's stops chosen in the pop-up, then the city left out.
  CComboObj* from = view->place_input(0);
  ASSERT_TRUE(test::FocusForKeys(from));
  ASSERT_TRUE(
      test::WaitFor([&] { return view->popup()->IsShown() && view->popup()->timers_idle(); }));
  int first_list = chooser.GetSelectedVL();
  wxUIActionSimulator keys;
  keys.Char(WXK_PAGEDOWN, wxMOD_SHIFT);
  ASSERT_TRUE(test::WaitFor([&] { return chooser.GetSelectedVL() != first_list; }));
  int city = 1 - RailTimetable();
  test::expected_modal = [&](wxDialog* dialog) {
    dialog->CallAfter([dialog, city] {
      auto* sheet = dynamic_cast<COptions*>(dialog);
      auto* timetables = sheet ? dynamic_cast<COptions5*>(sheet->pages().back()) : nullptr;
      ASSERT_NE(timetables, nullptr);
      timetables->timetable_list()->CheckItem(city, false);
      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
      ok.SetEventObject(dialog->FindWindow(wxID_OK));
      dialog->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    });
    return wxID_NONE;
  };
  Command(frame, cmd::kOptions);
  ASSERT_FALSE(view->doc().IsEnabled(city));
  EXPECT_EQ(chooser.count(), 1);
  EXPECT_FALSE(view->popup()->chooser()->IsEnabled());
  PickPlace(view, 0, "Ash", &view->doc().from(), "Ashford");
}

// The connection options with several timetables loaded show their three
// pages, each laid out without a word from GTK.
TEST_F(ConnWindowTest, TheOptionsOfSeveralTimetablesShowEveryPage) {
  CConnFrame* frame = StartOnFixtures();
  ASSERT_NE(frame, nullptr);
  std::vector<int> shown;
  test::expected_modal = [&](wxDialog* dialog) {
    dialog->CallAfter([&, dialog] {
      auto* sheet = dynamic_cast<COptions*>(dialog);
      ASSERT_NE(sheet, nullptr);
      ASSERT_EQ(sheet->pages().size(), 3u);
      ASSERT_TRUE(test::WaitForWindows());
      ASSERT_TRUE(test::FocusForKeys(sheet->tabs()));
      wxUIActionSimulator keys;
      for (size_t page = 0; page < sheet->pages().size(); ++page) {
        ASSERT_TRUE(test::WaitFor([&] { return sheet->pages()[page]->IsShownOnScreen(); }));
        shown.push_back(sheet->tabs()->GetSelection());
        keys.Char(WXK_TAB, wxMOD_CONTROL);
      }
      dialog->EndModal(wxID_CANCEL);
    });
    return wxID_NONE;
  };
  Command(frame, cmd::kOptions);
  EXPECT_EQ(shown, (std::vector<int>{0, 1, 2}));
}

// The settings panes follow the settings (F8 here), and a click on a pane
// opens the options at that pane's page.
TEST_F(ConnWindowTest, AClickOnASettingsPaneOpensItsOptionsPage) {
  CConnFrame* frame = StartOnFixtures();
  ASSERT_NE(frame, nullptr);
  PaneStatusBar* panes = frame->panes();
  EXPECT_EQ(panes->PaneTooltip(45000), "Max. počet přestupů, interval hledání");
  EXPECT_NE(panes->PaneTextOf(45000).find(" př.,  "), std::string::npos);
  EXPECT_EQ(panes->PaneTextOf(45007), "2 j.ř. ");
  ASSERT_TRUE(test::FocusForKeys(frame->view()->time_edit()));
  wxUIActionSimulator sim;
  sim.Char(WXK_F8);
  ASSERT_TRUE(test::WaitFor([&] { return panes->PaneTooltip(45000) == "Interval hledání"; }));
  EXPECT_EQ(panes->PaneTextOf(45000).find(" př."), std::string::npos);

  for (auto [pane, page] : {std::pair{45000, 1}, std::pair{45007, 2}}) {
    SCOPED_TRACE(pane);
    int shown = -1;
    test::expected_modal = [&](wxDialog* dialog) {
      dialog->CallAfter([&, dialog] {
        auto* sheet = dynamic_cast<COptions*>(dialog);
        if (sheet) shown = sheet->tabs()->GetSelection();
        dialog->EndModal(wxID_CANCEL);
      });
      return wxID_NONE;
    };
    int field = -1;
    for (int i = 0; i < panes->GetFieldsCount() && field < 0; ++i) {
      wxRect rect;
      if (panes->GetFieldRect(i, rect) && panes->PaneAt(rect.GetPosition() + wxPoint(2, 2)) == pane)
        field = i;
    }
    ASSERT_GE(field, 0);
    wxRect rect;
    ASSERT_TRUE(panes->GetFieldRect(field, rect));
    ASSERT_TRUE(test::FocusForKeys(frame->view()->time_edit()));
    sim.MouseMove(panes->ClientToScreen(wxPoint(rect.x + 3, rect.y + rect.height / 2)));
    ASSERT_TRUE(test::WaitForWindows());
    sim.MouseClick();
    ASSERT_TRUE(test::WaitFor([&] { return shown >= 0; }));
    EXPECT_EQ(shown, page);
    test::expected_modal = nullptr;
  }
}

// The result list's context menu offers the pages the timetable has for
// the selected row's station and its town, and nothing for a station
// without pages.
TEST_F(ConnWindowTest, TheContextMenuOffersTheRowsPages) {
  std::filesystem::create_directory(data_ / "C1");
  std::ofstream(data_ / "C1/S7101.htm") << "Ashford";
  std::ofstream(data_ / "C1/C9001.htm") << "Ashford";
  CConnFrame* frame = StartOnFixtures();
  ASSERT_NE(frame, nullptr);
  CConnView* view = frame->view();
  SearchAshfordToDover(view);
  CListConn* list = view->list();
  auto labels = [&](int row) {
    list->SelectItem(row, 0, false);
    std::vector<std::string> found;
    std::unique_ptr<wxMenu> menu = list->GetContextMenu();
    if (!menu) return found;
    for (wxMenuItem* item : menu->GetMenuItems())
      found.push_back(item->IsSeparator() ? "-" : FromWx(item->GetItemLabelText()));
    return found;
  };
  auto has = [](std::vector<std::string> const& items, std::string const& label) {
    return std::find(items.begin(), items.end(), label) != items.end();
  };
  std::vector<std::string> first = labels(0);
  EXPECT_TRUE(has(first, "Stanice Ashford"));
  EXPECT_TRUE(has(first, "Obec Ashford"));
  // No formation server is set.
  EXPECT_TRUE(std::none_of(first.begin(), first.end(),
                           [](auto const& l) { return l.starts_with("Řazení vlaku"); }));
  CConn const& conn = *view->doc().connections()[0];
  std::vector<std::string> last = labels(conn.GetFirstRowOfLeg(conn.legs.size() - 1) + 1);
  ASSERT_FALSE(last.empty());
  EXPECT_FALSE(has(last, "Stanice Ashford"));
  EXPECT_FALSE(has(last, "Obec Ashford"));
  for (size_t i = 1; i < last.size(); ++i) EXPECT_FALSE(last[i] == "-" && last[i - 1] == "-");
}

// A kernel that blocks in its search until the test lets it go.
class BlockingSearch {
 public:
  void Enter() {
    std::unique_lock lock(mutex_);
    entered_ = true;
    changed_.notify_all();
    changed_.wait(lock, [&] { return released_; });
  }
  bool entered() {
    std::lock_guard lock(mutex_);
    return entered_;
  }
  void Release() {
    std::lock_guard lock(mutex_);
    released_ = true;
    changed_.notify_all();
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  bool entered_ = false, released_ = false;
};

class ConnWindowFakeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::FakeTimetable rail;
    rail.kind = 1;
    int t = kernel_.AddTimetable(rail);
    int list = kernel_.AddList(t, 1, {"Obce"});
    for (const char* name : {"Aston", "Brill", "Corby"}) {
      int station = kernel_.AddStation(t, name, 0);
      kernel_.AddItem(t, list, {0, {name}, "", {station}, {}});
    }
    test::FakeTrain train;
    train.number = "100";
    train.type = "Os";
    train.route = {{0, static_cast<short>(-1), 600, 0, 0, 0, -1}, {1, 640, -1, 0, 0, 0, -1}};
    kernel_.timetable(t).trains.push_back(train);
    context_.kernel = &kernel_;
    context_.settings = &settings_;
    frame_ = new CConnFrame(frame_context_, context_, cache_, false);
    frame_->Show();
    other_ = new CConnFrame(frame_context_, context_, cache_, false);
    other_->Show();
    Settle();
    view_ = frame_->view();
    view_->set_messages(&messages_);
    view_->doc().SetPlace(CConnDoc::PlaceField::kFrom, Place{0, 0, 0});
    view_->doc().SetPlace(CConnDoc::PlaceField::kTo, Place{0, 0, 1});
    // The inputs show the places as a user's choice leaves them: an input
    // left empty gives up its place when it loses the focus, which the
    // window manager may hand it after any dialog.
    for (int field : {0, 1}) view_->place_input(field)->input().UpdateText();
    kernel_.SetSearchHook([this] { blocking_.Enter(); });
  }
  void TearDown() override {
    test::expected_modal = nullptr;
    blocking_.Release();
    for (wxFrame* frame : {static_cast<wxFrame*>(frame_), static_cast<wxFrame*>(other_)})
      frame->Destroy();
    Settle();
  }

  test::FakeKernel kernel_;
  AppSettings settings_;
  DocContext context_;
  FrameContext frame_context_;
  CGICache cache_;
  CConnFrame *frame_ = nullptr, *other_ = nullptr;
  CConnView* view_ = nullptr;
  test::RecordingMessages messages_;
  BlockingSearch blocking_;
};

// While the kernel searches every frame is disabled and refuses to close;
// Storno asks the kernel to stop, and its error shows in the status line.
TEST_F(ConnWindowFakeTest, WhileSearchingFramesWaitAndStornoStops) {
  kernel_.SetSearchResult({});
  kernel_.SetErrorOn("QoConnection", 11);
  bool looked = false;
  LetTheProgressRun([&](wxDialog* dialog) {
    ASSERT_TRUE(test::WaitFor([&] { return blocking_.entered(); }));
    EXPECT_TRUE(dialog->IsShown());
    EXPECT_FALSE(frame_->IsEnabled());
    EXPECT_FALSE(other_->IsEnabled());
    EXPECT_FALSE(other_->Close());
    EXPECT_FALSE(frame_->Close());
    EXPECT_EQ(Status(frame_), "Probíhá vyhledání spojení ...");
    CSearchDlg* progress = view_->progress();
    wxCommandEvent click(wxEVT_BUTTON, wxID_CANCEL);
    click.SetEventObject(progress->storno());
    progress->storno()->GetEventHandler()->ProcessEvent(click);
    EXPECT_EQ(kernel_.stop_requests(), 1);
    EXPECT_FALSE(progress->storno()->IsEnabled());
    looked = true;
    blocking_.Release();
  });
  view_->OnSearch();
  EXPECT_TRUE(looked);
  EXPECT_TRUE(frame_->IsEnabled());
  EXPECT_TRUE(other_->IsEnabled());
  EXPECT_FALSE(view_->progress()->IsShown());
  EXPECT_EQ(messages_.beeps, 1);
  ASSERT_EQ(messages_.statuses.size(), 1u);
  EXPECT_EQ(messages_.statuses[0], kernel_.QoErrorText(11, 'C'));
  EXPECT_TRUE(messages_.boxes.empty());
  // A show after the search has ended (the window manager's late answer to
  // the dialog's first show on a busy desktop) is taken back.
  view_->progress()->Show();
  EXPECT_TRUE(test::WaitFor([&] { return !view_->progress()->IsShown(); }));
}

// A search that goes on as a wide one does, its steps reported, until it is
// asked to stop: meanwhile the program runs on and the dialog shows how far
// the search has got, and a click on Storno ends the search at once, with
// its error in the status line.
TEST_F(ConnWindowFakeTest, ALongSearchShowsItsProgressAndStornoEndsIt) {
  kernel_.SetSearchResult({});
  kernel_.SetErrorOn("QoConnection", 11);
  kernel_.SetSearchHook([this] {
    SEARCHPROGRESS_REC& record = kernel_.progress();
    __atomic_store_n(&record.steps_total, 8, __ATOMIC_RELAXED);
    __atomic_store_n(&record.phase, 2, __ATOMIC_RELAXED);
    __atomic_store_n(&record.steps_done, 3, __ATOMIC_RELAXED);
    blocking_.Enter();
  });
  kernel_.SetStopHook([this] { blocking_.Release(); });
  bool stopped = false;
  LetTheProgressRun([&](wxDialog* dialog) {
    // Also let go by the test where Storno fails it, so that it fails alone.
    struct GiveUp {
      BlockingSearch& search;
      ~GiveUp() { search.Release(); }
    } give_up{blocking_};
    CSearchDlg* progress = view_->progress();
    wxGauge* gauge = nullptr;
    for (wxWindow* child : dialog->GetChildren())
      if (auto* found = dynamic_cast<wxGauge*>(child)) gauge = found;
    ASSERT_NE(gauge, nullptr);
    ASSERT_TRUE(test::WaitFor([&] {
      return FromWx(progress->phase()->GetLabel()) == "Vyhledání spojení ..." &&
             gauge->GetRange() == 8 && gauge->GetValue() > 0;
    })) << FromWx(progress->phase()->GetLabel())
        << " " << gauge->GetValue();
    EXPECT_TRUE(dialog->IsShownOnScreen());
    EXPECT_FALSE(frame_->IsEnabled());
    ASSERT_TRUE(test::ActivateForInput(progress->storno()));
    wxUIActionSimulator mouse;
    mouse.MouseMove(progress->storno()->GetScreenRect().GetPosition() + wxPoint(5, 5));
    mouse.MouseClick();
    stopped = test::WaitFor([&] { return kernel_.stop_requests() > 0; });
  });
  view_->OnSearch();
  EXPECT_TRUE(stopped);
  EXPECT_EQ(kernel_.stop_requests(), 1);
  EXPECT_FALSE(view_->searching());
  EXPECT_FALSE(view_->progress()->IsShown());
  EXPECT_TRUE(frame_->IsEnabled());
  EXPECT_TRUE(other_->IsEnabled());
  ASSERT_EQ(messages_.statuses.size(), 1u);
  EXPECT_EQ(messages_.statuses[0], kernel_.QoErrorText(11, 'C'));
}

// A search that found nothing says so in a box once the progress dialog is
// gone; with the box closed the search is over and the windows are enabled.
TEST_F(ConnWindowFakeTest, NothingFoundIsToldInABoxAfterTheProgress) {
  kernel_.SetSearchResult({});
  blocking_.Release();
  view_->set_messages(nullptr);
  std::string told;
  bool progress_gone = false;
  test::expected_modal = [&](wxDialog*) {
    // The progress runs; the next modal dialog is the box.
    test::expected_modal = [&](wxDialog* box) {
      if (auto* message = dynamic_cast<wxMessageDialogBase*>(box))
        told = FromWx(message->GetMessage());
      progress_gone = !view_->progress()->IsShown();
      box->CallAfter([box] { box->EndModal(wxID_OK); });
      return wxID_NONE;
    };
    return wxID_NONE;
  };
  view_->OnSearch();
  EXPECT_EQ(told, LoadResString(195));
  EXPECT_TRUE(progress_gone);
  EXPECT_FALSE(view_->searching());
  EXPECT_FALSE(view_->progress()->IsShown());
  EXPECT_TRUE(frame_->IsEnabled());
  EXPECT_TRUE(other_->IsEnabled());
}

// A search that found connections: a later call's error (the fare) is not
// reported as the search's.
TEST_F(ConnWindowFakeTest, AnErrorAfterTheSearchIsNotTheSearchs) {
  test::FakeConnection found;
  found.head = {1, 1, -1, 40, -1};
  found.legs = {{0, 0, 600, 640, 0, 0, 0, 0, 1}};
  kernel_.SetSearchResult({found});
  kernel_.SetErrorOn("QoGetPriceExt2", 20);
  blocking_.Release();
  LetTheProgressRun();
  view_->OnSearch();
  EXPECT_TRUE(messages_.boxes.empty());
  EXPECT_TRUE(messages_.statuses.empty());
  EXPECT_EQ(messages_.beeps, 0);
  EXPECT_EQ(view_->list()->GetItemCount(), view_->doc().connections()[0]->GetRowCount());
  EXPECT_EQ(Status(frame_).rfind("Spojení 1 z 1", 0), 0u) << Status(frame_);
}

// The return journey and the onward search take the days of the result,
// not of the form edited since: back through the vias in reverse from the
// arrival, and onward from a leg past midnight on the next day.
TEST_F(ConnWindowFakeTest, ReturnAndOnwardSearchesStartFromTheResult) {
  test::FakeConnection found;
  found.head = {1, 2, -1, 40, -1};
  found.legs = {{0, 0, 1300, 1420, 0, 0, 0, 0, 1}, {0, 0, 1439, 1450, 0, 0, 1, 1, 0}};
  kernel_.SetSearchResult({found});
  kernel_.SetMappedStation(0, 1, 1, 0);
  blocking_.Release();
  CConnDoc& doc = view_->doc();
  std::vector<Place> vias = {Place{0, 0, 0}, Place{0, 0, 1}, Place{0, 0, 2}};
  doc.SetViaList(vias);
  doc.SetPlace(CConnDoc::PlaceField::kVia, vias[0]);
  LetTheProgressRun();
  view_->OnSearch();
  ASSERT_EQ(doc.connections().size(), 1u);
  int searched = doc.last_query().date;
  doc.SetDate(doc.date() + 10);  // the form, edited after the search

  ConnQuery back = ReturnQuery(doc, 0);
  EXPECT_EQ(int{back.from.item}, 1);
  EXPECT_EQ(int{back.to.item}, 0);
  ASSERT_EQ(back.via_list.size(), 3u);
  EXPECT_EQ(int{back.via_list[0].item}, 2);
  EXPECT_EQ(int{back.via_list[2].item}, 0);
  EXPECT_EQ(back.time, 1450);
  EXPECT_EQ(back.date, searched + 1);

  ConnQuery onward;
  kernel_.SetLevelVia(1, 0, 1);
  ASSERT_TRUE(OnwardQuery(doc, 0, 1, &onward));
  EXPECT_EQ(int{onward.from.item}, 1);
  EXPECT_EQ(onward.time, 0);
  EXPECT_EQ(onward.date, searched + 1);
  // One via passed: the two left stay a list.
  ASSERT_EQ(onward.via_list.size(), 2u);
  EXPECT_EQ(int{onward.via_list[0].item}, 1);
  EXPECT_FALSE(OnwardQuery(doc, 0, 0, &onward));
}

// A single Via that the connection passed before the leg is left out of
// the onward search; one still ahead stays.
TEST_F(ConnWindowFakeTest, OnwardSearchLeavesOutAViaPassed) {
  test::FakeConnection found;
  found.head = {1, 2, -1, 40, -1};
  found.legs = {{0, 0, 1300, 1420, 0, 0, 0, 0, 1}, {0, 0, 1439, 1450, 0, 0, 1, 1, 0}};
  kernel_.SetSearchResult({found});
  kernel_.SetMappedStation(0, 1, 1, 0);
  blocking_.Release();
  CConnDoc& doc = view_->doc();
  doc.SetPlace(CConnDoc::PlaceField::kVia, Place{0, 0, 2});
  LetTheProgressRun();
  view_->OnSearch();
  ASSERT_EQ(doc.connections().size(), 1u);
  ConnQuery onward;
  ASSERT_TRUE(OnwardQuery(doc, 0, 1, &onward));
  EXPECT_EQ(int{onward.via.item}, 2);
  kernel_.SetLevelVia(1, 0, 1);
  ASSERT_TRUE(OnwardQuery(doc, 0, 1, &onward));
  EXPECT_FALSE(IsPlace(onward.via));
}

// A selected connection without map data has no map to open: the stand-in
// kernel has none.
TEST_F(ConnWindowFakeTest, NoMapWithoutMapData) {
  test::FakeConnection found;
  found.head = {1, 2, -1, 40, -1};
  found.legs = {{0, 0, 1300, 1420, 0, 0, 0, 0, 1}};
  kernel_.SetSearchResult({found});
  blocking_.Release();
  LetTheProgressRun();
  view_->OnSearch();
  ASSERT_GE(view_->list()->GetSelectedConnection(), 0);
  wxUpdateUIEvent map(cmd::ToWxId(cmd::conn::kMap));
  map.SetEventObject(frame_);
  frame_->GetEventHandler()->ProcessEvent(map);
  EXPECT_TRUE(map.GetSetEnabled());
  EXPECT_FALSE(map.GetEnabled());
}

// Change places chosen in the Via dialog are searched as changes, and the
// form says so.
TEST_F(ConnWindowFakeTest, ChangePlacesOfTheViaDialogAreSearchedAsChanges) {
  test::FakeConnection found;
  found.head = {1, 1, -1, 40, -1};
  found.legs = {{0, 0, 600, 640, 0, 0, 0, 0, 1}};
  kernel_.SetSearchResult({found});
  blocking_.Release();
  test::expected_modal = [&](wxDialog* dialog) {
    dialog->CallAfter([dialog] {
      auto* via = dynamic_cast<CSelObjVia*>(dialog);
      ASSERT_NE(via, nullptr);
      auto* changes = dynamic_cast<wxRadioButton*>(via->FindWindow(1053));
      ASSERT_NE(changes, nullptr);
      changes->SetValue(true);
      wxCommandEvent chosen(wxEVT_RADIOBUTTON, changes->GetId());
      chosen.SetEventObject(changes);
      changes->GetEventHandler()->ProcessEvent(chosen);
      via->mask()->SetValue(U8("Corby"));
      wxCommandEvent ok(wxEVT_BUTTON, wxID_OK);
      ok.SetEventObject(via->FindWindow(wxID_OK));
      via->FindWindow(wxID_OK)->GetEventHandler()->ProcessEvent(ok);
    });
    return wxID_NONE;
  };
  Command(frame_, cmd::conn::kChooseVia);
  ASSERT_EQ(int{view_->doc().via().item}, 2);
  EXPECT_EQ(FromWx(view_->via_label()->GetLabel()), "Př&estup:");
  LetTheProgressRun();
  view_->OnSearch();
  ASSERT_EQ(kernel_.search_calls().size(), 1u);
  EXPECT_EQ(kernel_.search_calls()[0].name, "QoConnectionExt2");
  EXPECT_EQ(kernel_.search_calls()[0].change_count, 1);
  EXPECT_EQ(kernel_.search_calls()[0].via_count, 0);
}

// The change-station submenu of a leg's boarding row: the stops offered,
// the present one checked; the other moves the change, and the list shows
// the leg boarding there with the selection where it was.
TEST_F(ConnWindowFakeTest, ChangeStationSubmenuMovesTheChange) {
  test::FakeTrain second;
  second.number = "200";
  second.type = "Os";
  second.route = {{0, static_cast<short>(-1), 630, 0, 0, 0, -1},
                  {1, 650, 652, 0, 0, 0, -1},
                  {2, 700, -1, 0, 0, 0, -1}};
  kernel_.timetable(0).trains.push_back(second);
  test::FakeConnection found;
  found.head = {1, 2, -1, 100, -1};
  found.legs = {{0, 0, 600, 640, 0, 0, 0, 0, 1}, {0, 1, 652, 700, 0, 0, 0, 1, 2}};
  kernel_.SetSearchResult({found});
  kernel_.SetChangeTimes(1, 1, {10, 12, -1});
  blocking_.Release();
  LetTheProgressRun();
  view_->OnSearch();
  CConnDoc& doc = view_->doc();
  ASSERT_EQ(doc.connections().size(), 1u);
  CListConn* list = view_->list();
  int row = doc.connections()[0]->GetFirstRowOfLeg(1);
  list->SelectItem(row, 0, false);

  std::unique_ptr<wxMenu> menu = list->GetContextMenu();
  ASSERT_NE(menu, nullptr);
  wxMenuItem* change = nullptr;
  for (wxMenuItem* item : menu->GetMenuItems())
    if (item->IsSubMenu() && FromWx(item->GetItemLabel()) == "Přest&up") change = item;
  ASSERT_NE(change, nullptr);
  std::vector<std::pair<std::string, bool>> offered;
  for (wxMenuItem* item : change->GetSubMenu()->GetMenuItems())
    offered.emplace_back(FromWx(item->GetItemLabelText()), item->IsChecked());
  EXPECT_EQ(offered, (std::vector<std::pair<std::string, bool>>{{"Aston  10 min", false},
                                                                {"Brill  12 min", true}}));

  Command(frame_, cmd::kChangeStationBase);
  ASSERT_EQ(kernel_.change_station_calls().size(), 1u);
  EXPECT_EQ(kernel_.change_station_calls()[0], (std::array<int, 3>{-1, 0, 0}));
  EXPECT_EQ(doc.connections()[0]->legs[1].leg.from, 0);
  EXPECT_EQ(list->GetSelectedItem(), row);
  EXPECT_EQ(std::string(list->GetItemText(row, kColStation)), "Aston");
}

// A connection the kernel knows no distance of (-1) prints no distance
// line, where "Vzdálenost:" stood with nothing after it.
class ConnPrintTest : public test::PrintTestBed {};

TEST_F(ConnPrintTest, NoDistanceLineWithoutADistance) {
  Template('C', "TXT",
           "[ConnHeader]\n.LEVEL=3\n\"Vzdálenost: %2\"\n.LEVEL=4\n\"Bez vzdálenosti\"\n.LEVEL\n");
  for (int distance : {-1, 0, 12500}) {
    doc_->DeleteAllConnections();
    auto conn = std::make_unique<CConn>(*doc_);
    conn->head.distance = distance;
    test::DocResults::Add(*doc_, std::move(conn));
    ConnPrintSource source(*doc_, 0);
    PrintJobSource::Job job = source.Prepare(Engine());
    ASSERT_TRUE(Engine().StartJob('C', *doc_, job.timetables, job.level_bits, job.title, true));
    source.Emit(Engine(), [] {});
    std::vector<std::string> expected{distance > 0 ? "Vzdálenost: 12500 m" : "Bez vzdálenosti"};
    EXPECT_EQ(test::Utf8Lines(Engine().body_lines()), expected) << distance;
    Engine().EndJob(true);
  }
}

}  // namespace
}  // namespace vemo
