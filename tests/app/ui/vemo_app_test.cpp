#include "windows/common/vemo_app.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <errno.h>
#include <stdlib.h>
#include <libintl.h>
#include <string.h>
#include <wx/bookctrl.h>
#include <wx/dialog.h>
#include <wx/html/helpctrl.h>
#include <wx/html/htmlwin.h>
#include <wx/image.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/statbmp.h>
#include <wx/menu.h>
#include <wx/msgdlg.h>
#include <wx/timer.h>
#include <wx/toolbar.h>

#include <filesystem>
#include <fstream>

#include "doc/window_services.h"
#include "print/print_engine.h"
#include "shell/browser_pages.h"
#include "shell/command_ids.h"
#include "loopback_server.h"
#include "shell/kernel_lookups.h"
#include "shell/kernel_test_support.h"
#include "shell/program_dates.h"
#include "shell/profile.h"
#include "base/presets.h"
#include "windows/common/presets_dialog.h"
#include "windows/common/about_dialog.h"
#include "windows/common/app_events.h"
#include "windows/common/browser_dialog.h"
#include "windows/common/gtk_native.h"
#include "windows/common/link_button.h"
#include "windows/common/message_box.h"
#include "windows/common/pane_status_bar.h"
#include "windows/common/timetable_dialogs.h"
#include "ui/ui_test_support.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

// Until the windows are on the screen and the closed ones gone.
void Settle() { ASSERT_TRUE(test::WaitForWindows()); }

// Tests that never started the program have no kernel loaded.
void CloseTimetables() {
  void* kernel = dlopen("libQo.so", RTLD_NOW | RTLD_NOLOAD);
  if (!kernel) return;
  reinterpret_cast<void (*)()>(dlsym(kernel, "QoCloseData"))();
  dlclose(kernel);
}

bool Enabled(wxWindow* frame, int command) {
  wxUpdateUIEvent event(cmd::ToWxId(command));
  event.SetEventObject(frame);
  frame->GetEventHandler()->ProcessEvent(event);
  return !event.GetSetEnabled() || event.GetEnabled();
}

void Command(wxWindow* frame, int command) {
  wxCommandEvent event(wxEVT_MENU, cmd::ToWxId(command));
  event.SetEventObject(frame);
  frame->GetEventHandler()->ProcessEvent(event);
}

// What a stand-in xdg-open wrote down: waits until the file has content,
// since the shell creates it before it writes.
std::string OpenedByStandIn(std::string const& path) {
  test::WaitFor([&] {
    std::error_code error;
    auto size = std::filesystem::file_size(path, error);
    return !error && size > 0;
  });
  std::ifstream in(path);
  std::string opened;
  std::getline(in, opened);
  return opened;
}

int CountOfKind(WindowKind kind) {
  int count = 0;
  for (DocumentFrame* frame : App().Frames()) count += frame->kind() == kind;
  return count;
}

class VemoAppTest : public ::testing::Test {
 protected:
  void SetUp() override {
    setenv("XDG_CONFIG_HOME", config_.path().c_str(), 1);
    App().set_help_dir(std::string(VEMO_ARTIFACT_DIR) + "/app/help");
  }
  void TearDown() override {
    App().CloseAllFrames();
    Settle();
    CloseTimetables();
  }
  std::vector<std::string> Samples() const {
    return {std::string(QO_SAMPLES_DIR) + "/rail.qo", std::string(QO_SAMPLES_DIR) + "/bus.qo",
            std::string(QO_SAMPLES_DIR) + "/city.qo"};
  }
  test::TempDir config_;
};

TEST_F(VemoAppTest, StartsOnTheSamplesWithMenusToolbarAndPanes) {
  ASSERT_TRUE(App().Start(Samples()));
  Settle();
  std::vector<DocumentFrame*> frames = App().Frames();
  ASSERT_EQ(frames.size(), 1u);
  DocumentFrame* main = frames[0];
  EXPECT_EQ(wxTheApp->GetTopWindow(), main);
  EXPECT_EQ(FromWx(main->GetTitle()), "Jízdní řád Ek 2009/2010 ");
  EXPECT_TRUE(main->IsShown());

  wxMenuBar* menus = main->GetMenuBar();
  ASSERT_NE(menus, nullptr);
  EXPECT_EQ(menus->GetMenuCount(), 4u);
  EXPECT_NE(menus->FindItem(cmd::ToWxId(cmd::kZjrWindow)), nullptr);  // a city timetable is loaded
  EXPECT_TRUE(menus->FindItem(cmd::ToWxId(cmd::kNewConnWindow))->GetBitmap().IsOk());

  wxToolBar* bar = main->toolbar();
  ASSERT_NE(bar, nullptr);
  EXPECT_TRUE(bar->IsShown());
  EXPECT_TRUE(main->toolbar_texts());
  ASSERT_NE(bar->FindById(cmd::ToWxId(cmd::kTrainsWindow)), nullptr);
  EXPECT_EQ(bar->FindById(cmd::ToWxId(cmd::kTrainsWindow))->GetKind(), wxITEM_DROPDOWN);
  EXPECT_EQ(bar->FindById(cmd::ToWxId(cmd::kNewConnWindow))->GetKind(), wxITEM_NORMAL);
  // The text toolbar and the picture toolbar swap.
  Command(main, cmd::kToolbarTexts);
  EXPECT_FALSE(main->toolbar_texts());
  EXPECT_TRUE(
      FromWx(main->toolbar()->FindById(cmd::ToWxId(cmd::kTrainsWindow))->GetLabel()).empty());
  Command(main, cmd::kToolbarTexts);
  EXPECT_EQ(FromWx(main->toolbar()->FindById(cmd::ToWxId(cmd::kTrainsWindow))->GetLabel()),
            "Vlaky");

  PaneStatusBar* panes = main->panes();
  ASSERT_NE(panes, nullptr);
  // The message pane, the search settings, the timetables, the update.
  EXPECT_EQ(panes->GetFieldsCount(), 4);
  EXPECT_EQ(panes->PaneTextOf(45007), "3 j.ř. ");
  EXPECT_EQ(panes->PaneTooltip(45007), "Jízdní řády - počet vybraných");
  wxRect rect;
  ASSERT_TRUE(panes->GetFieldRect(2, rect));
  EXPECT_EQ(panes->PaneAt(rect.GetPosition() + wxPoint(2, 2)), 45007);
  EXPECT_GT(rect.width, 0);

  // The screenshot CI keeps, once GTK has laid out the toolbar made anew
  // and the window has painted over what the splash left on the screen.
  main->Raise();
  Settle();
  ASSERT_TRUE(test::WaitFor([&] { return main->toolbar()->GetSize().y > 16; }));
  main->Refresh();
  main->Update();
  EXPECT_NE(test::SaveScreenshot(main, "vemo-main-window.png"), "");
}

TEST_F(VemoAppTest, AtMostThreeNewWindowsOfAKind) {
  ASSERT_TRUE(App().Start(Samples()));
  Settle();
  DocumentFrame* main = App().Frames().at(0);
  EXPECT_TRUE(Enabled(main, cmd::kNewConnWindow));
  Command(main, cmd::kNewConnWindow);
  Command(main, cmd::kNewConnWindow);
  Settle();
  EXPECT_EQ(CountOfKind(WindowKind::kConnections), 3);
  // A fourth: the command is disabled in every frame.
  for (DocumentFrame* frame : App().Frames()) EXPECT_FALSE(Enabled(frame, cmd::kNewConnWindow));
  EXPECT_TRUE(Enabled(main, cmd::kTrainsWindow));

  // Find or open: three arrivals/departures frames, then a fourth asked for
  // with Ctrl brings the first to the front.
  for (int i = 0; i < 3; ++i) App().FindOrOpen(WindowKind::kArrDep, i, false);
  EXPECT_EQ(CountOfKind(WindowKind::kArrDep), 3);
  DocumentFrame* first = App().FindOrOpen(WindowKind::kArrDep, 0, true);
  EXPECT_EQ(CountOfKind(WindowKind::kArrDep), 3);
  EXPECT_EQ(first->timetable(), 0);
  EXPECT_EQ(App().FindOrOpen(WindowKind::kArrDep, 2, false)->timetable(), 2);
  // The timetable lists of the drop-downs open a further one all the same.
  Command(main, cmd::kArrDepForTimetableBase + 1);
  EXPECT_EQ(CountOfKind(WindowKind::kArrDep), 4);
  // Stop timetables only for a city timetable.
  Command(main, cmd::kZjrForTimetableBase + 0);
  EXPECT_EQ(CountOfKind(WindowKind::kStopTimetables), 0);
  Command(main, cmd::kZjrWindow);
  EXPECT_EQ(CountOfKind(WindowKind::kStopTimetables), 1);
  Settle();
  // Each window stays on the screen, once the window manager has placed it.
  wxRect screen(0, 0, 1280, 1024);
  for (DocumentFrame* frame : App().Frames())
    EXPECT_TRUE(test::WaitFor([&] { return screen.Contains(frame->GetScreenPosition()); }))
        << frame->GetScreenPosition().x << "," << frame->GetScreenPosition().y;
}

// The general pages beside a timetable become entries of the first menu and
// open with the user's program.
TEST_F(VemoAppTest, InformationPagesInTheMenus) {
  test::TempDir data;
  std::filesystem::copy_file(std::string(QO_SAMPLES_DIR) + "/rail.qo", data / "rail.qo");
  std::filesystem::create_directory(data / "c1");
  std::ofstream(data / "c1/Default0.HTM") << "<html><title>Výluky</title></html>";
  std::ofstream(data / "c1/S1234.htm") << "stanice";
  std::ofstream(data / "xdg-open")
      << "#!/bin/sh\nprintf '%s' \"$1\" > '" << (data / "seen") << "'\n";
  std::filesystem::permissions(data / "xdg-open", std::filesystem::perms::owner_all);
  ASSERT_TRUE(App().Start({data / "rail.qo"}));
  Settle();
  DocumentFrame* main = App().Frames().at(0);
  wxMenuItem* page = main->GetMenuBar()->FindItem(cmd::ToWxId(cmd::kInfoPageBase));
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(FromWx(page->GetItemLabelText()), "Výluky");
  EXPECT_EQ(main->GetMenuBar()->FindItem(cmd::ToWxId(cmd::kInfoPageBase + 1)), nullptr);
  // One timetable: no drop-down lists.
  EXPECT_EQ(main->toolbar()->FindById(cmd::ToWxId(cmd::kTrainsWindow))->GetKind(), wxITEM_NORMAL);

  std::string old_path = getenv("PATH");
  setenv("PATH", (data.path() + ":" + old_path).c_str(), 1);
  Command(main, cmd::kInfoPageBase);
  setenv("PATH", old_path.c_str(), 1);
  EXPECT_EQ(OpenedByStandIn(data / "seen"), data / "c1/Default0.HTM");

  // The station page of the information target, as a context menu sets it.
  std::filesystem::remove(data / "seen");
  App().information_target() = {0, -1, 3, 0, App().supports()[0].FindStationPage(1234), -1};
  setenv("PATH", (data.path() + ":" + old_path).c_str(), 1);
  Command(main, cmd::kStationPage);
  Command(main, cmd::kTownPage);  // no town page: nothing opens
  setenv("PATH", old_path.c_str(), 1);
  EXPECT_EQ(OpenedByStandIn(data / "seen"), data / "c1/S1234.htm");
}

TEST_F(VemoAppTest, TimetableDialogs) {
  ASSERT_TRUE(App().Start(Samples()));
  Settle();
  TimetableInfoTexts rail = App().TimetableInfo(0);
  EXPECT_FALSE(rail.caption.empty());
  EXPECT_EQ(rail.validity, "14.12.2025 - 12.12.2026");
  EXPECT_NE(rail.files.find("/data/"), std::string::npos);
  TimetableInfoDialog info(App().Frames().at(0), rail);
  EXPECT_EQ(FromWx(info.GetTitle()), rail.caption);
  EXPECT_EQ(info.data_validity() != nullptr, !rail.data_validity.empty());

  AboutDialog about(nullptr, App().kernel().QoVer());
  EXPECT_EQ(about.KernelLine(), "Verze knihovny 1.85.01");
  EXPECT_EQ(about.ProgramLine().rfind("Verze ", 0), 0u);

  std::vector<TimetableFileEntry> entries(3);
  entries[0].name = entries[1].name = "Vlaky";
  entries[2].name = "MHD";
  entries[2].kind = 3;
  entries.push_back(entries[2]);
  entries[3].name =
      "Městská hromadná doprava Plzeň – tramvaje, trolejbusy a autobusy od 14.12.2025";
  TimetableChoiceDialog choice(nullptr, entries);
  EXPECT_EQ(FromWx(choice.list()->GetItemText(0)), "Vlaky (00.00.0)");
  // The longest name is shown whole.
  EXPECT_GE(choice.list()->GetColumnWidth(0),
            choice.list()->GetTextExtent(choice.list()->GetItemText(3)).x + 16);
  EXPECT_GE(choice.list()->GetMinSize().x, choice.list()->GetColumnWidth(0));
  EXPECT_EQ(FromWx(choice.list()->GetItemText(2)), "MHD");
  // The first row is selected: it is the choice until rows are ticked.
  EXPECT_EQ(choice.chosen(), std::vector<int>{0});
  choice.list()->CheckItem(1, true);
  choice.list()->CheckItem(2, true);
  choice.UpdateChoice();
  EXPECT_EQ(choice.chosen(), (std::vector<int>{1, 2}));
  EXPECT_TRUE(choice.FindWindow(wxID_OK)->IsEnabled());
  choice.list()->CheckItem(1, false);
  choice.list()->CheckItem(2, false);
  choice.list()->SetItemState(0, 0, wxLIST_STATE_SELECTED);
  choice.UpdateChoice();
  EXPECT_TRUE(choice.chosen().empty());
  EXPECT_FALSE(choice.FindWindow(wxID_OK)->IsEnabled());
}

// Closing one of two frames leaves the program running; closing the last
// ends its main loop; the placement is saved.
TEST_F(VemoAppTest, ClosingTheLastFrameEndsTheProgram) {
  ASSERT_TRUE(App().Start(Samples()));
  Settle();
  Command(App().Frames().at(0), cmd::kTrainsWindow);
  Settle();
  ASSERT_EQ(App().Frames().size(), 2u);

  bool ended_by_timeout = false;
  wxTimer guard;
  guard.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    ended_by_timeout = true;
    wxTheApp->ExitMainLoop();
  });
  guard.StartOnce(test::MillisecondsLeft());
  size_t left_after_first = 99;
  wxTheApp->CallAfter([&] {
    App().Frames().at(0)->Close();
    wxTheApp->CallAfter([&] {
      left_after_first = App().Frames().size();
      App().Frames().at(0)->Close();
    });
  });
  wxTheApp->SetExitOnFrameDelete(true);
  wxTheApp->OnRun();
  EXPECT_FALSE(ended_by_timeout);
  EXPECT_EQ(left_after_first, 1u);
  EXPECT_TRUE(App().Frames().empty());
  App().SaveSettings();
  Profile saved(Profile::DefaultPath());
  EXPECT_TRUE(ParsePlacement(saved.GetProfileStringIds(4055, 4013, "")).has_value());
  EXPECT_EQ(saved.GetProfileIntIds(4057, 4046, -1), 1);
}

// The print settings are read at start-up and written at exit when a
// dialog changed them; the windows' shared state is there for every window.
TEST_F(VemoAppTest, PrintSettingsLiveForTheRun) {
  constexpr int kPrint = 4063, kLanguage = 4067, kMode = 4068, kFile = 4074, kColours = 4075;
  {
    Profile profile(Profile::DefaultPath());
    profile.WriteProfileIntIds(kPrint, kMode, 2);
    profile.WriteProfileIntIds(kPrint, kLanguage, 'G');
    profile.WriteProfileStringIds(kPrint, kFile, "spojení.htm");
    ASSERT_TRUE(profile.Flush());
  }
  ASSERT_TRUE(App().Start(Samples()));
  Settle();
  PrintSettings& settings = App().print_engine().settings();
  EXPECT_EQ(settings.mode, kModeFile);
  EXPECT_EQ(settings.language, 2);
  EXPECT_EQ(settings.file_kind(), OutputKind::kHtm);
  EXPECT_EQ(App().window_services().kernel().QoQoCount(), 3);

  settings.colors = true;
  settings.modified = true;
  App().CloseAllFrames();
  Settle();
  App().SaveSettings();
  Profile saved(Profile::DefaultPath());
  EXPECT_EQ(saved.GetProfileIntIds(kPrint, kColours, -1), 1);
  EXPECT_EQ(saved.GetProfileIntIds(kPrint, kLanguage, -1), 'G');
  EXPECT_EQ(saved.GetProfileStringIds(kPrint, kFile, ""), "spojení.htm");
}

// The presets are loaded at start-up with the windows' shared state and
// saved at exit.
TEST_F(VemoAppTest, PresetsLiveForTheRun) {
  ASSERT_TRUE(App().Start(Samples()));
  Settle();
  IKernel& kernel = App().window_services().kernel();
  Place place{0, 0, 0};
  std::string name = kernel.QoItemName(0, 0, kernel.QoGetLangIndex(0, 'C'), 0);
  ASSERT_FALSE(name.empty());
  App().window_services().presets().StoreItem(4, place, 0);
  App().CloseAllFrames();
  Settle();
  App().SaveSettings();
  Profile saved(Profile::DefaultPath());
  CPresets again(kernel, &saved, 'C');
  again.Load();
  EXPECT_TRUE(SamePlace(again.GetBest(4, nullptr), place)) << name;
}

// The presets command opens the presets dialog for the search state of the
// window in front, and nothing for a window without places.
TEST_F(VemoAppTest, PresetsDialogForTheWindowInFront) {
  ASSERT_TRUE(App().Start(Samples()));
  Settle();
  struct PlacesFrame : DocumentFrame {
    explicit PlacesFrame(FrameContext const& context)
        : DocumentFrame(WindowKind::kTrains, -1, context, false),
          doc(App().window_services().context(), 0, 0, 0, -1) {}
    CConnDoc* search_state() override { return &doc; }
    CConnDoc doc;
  };
  IKernel& kernel = App().window_services().kernel();
  Place place{0, 0, 0};
  std::string name = kernel.QoItemName(0, 0, kernel.QoGetLangIndex(0, 'C'), 0);
  App().window_services().presets().StoreItem(4, place, 0);
  // The main window has no places: no dialog (one would fail the test).
  Command(App().Frames()[0], cmd::kPresets);

  auto* frame = new PlacesFrame(App().frame_context());
  frame->Show();
  frame->Raise();
  ASSERT_TRUE(test::WaitFor([&] { return frame->IsActive(); }));
  std::string row;
  test::expected_modal = [&](wxDialog* dialog) {
    if (auto* presets = dynamic_cast<CPresetsD*>(dialog))
      row = std::string(presets->list()->GetItemText(4, 0));
    return static_cast<int>(wxID_CANCEL);
  };
  Command(frame, cmd::kPresets);
  EXPECT_EQ(row, " 5. " + name);
  frame->Destroy();
  Settle();
}

// Under a window manager the window opens where it was when it closed,
// and saves that place again.
TEST_F(VemoAppTest, SavedPlacementIsRestored) {
  WindowPlacement saved;
  saved.left = 130;
  saved.top = 90;
  saved.right = 130 + 1000;
  saved.bottom = 90 + 700;
  saved.min_x = saved.min_y = saved.max_x = saved.max_y = -1;
  {
    Profile profile(Profile::DefaultPath());
    profile.WriteProfileStringIds(SectionIdOf(WindowKind::kConnections), 4013,
                                  FormatPlacement(saved));
    ASSERT_TRUE(profile.Flush());
  }
  ASSERT_TRUE(App().Start(Samples()));
  Settle();
  DocumentFrame* main = App().Frames().at(0);
  // The window manager tells where it put the window.
  EXPECT_TRUE(test::WaitFor([&] { return main->GetScreenPosition() == wxPoint(130, 90); }))
      << main->GetScreenPosition().x << "," << main->GetScreenPosition().y;
  EXPECT_EQ(main->GetSize(), wxSize(1000, 700));
  App().CloseAllFrames();
  Settle();
  App().SaveSettings();
  auto again =
      ParsePlacement(Profile(Profile::DefaultPath())
                         .GetProfileStringIds(SectionIdOf(WindowKind::kConnections), 4013, ""));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(again->left, 130);
  EXPECT_EQ(again->top, 90);
  EXPECT_EQ(again->right, 1130);
  EXPECT_EQ(again->bottom, 790);
}

// A dialog without a sizing border framed before the window (a question at
// start-up) has other decorations than the window; the window still opens
// exactly where it was saved, frame included, and saves that again, so it
// does not creep at each restart.
TEST_F(VemoAppTest, AfterADialogTheWindowOpensExactlyWhereItWasSaved) {
  auto* question = new wxDialog(nullptr, wxID_ANY, U8("Otázka"), wxDefaultPosition,
                                wxSize(300, 120), wxDEFAULT_DIALOG_STYLE);
  question->Show();
  ASSERT_TRUE(test::WaitFor([&] {
    std::optional<wxRect> frame = FrameExtents(question);
    return IsMapped(question) && frame && frame->GetHeight() > question->GetClientSize().y;
  }));
  question->Destroy();
  Settle();

  wxRect wanted(140, 110, 1000, 700);
  WindowPlacement saved;
  saved.left = wanted.GetLeft();
  saved.top = wanted.GetTop();
  saved.right = wanted.GetRight() + 1;
  saved.bottom = wanted.GetBottom() + 1;
  saved.min_x = saved.min_y = saved.max_x = saved.max_y = -1;
  {
    Profile profile(Profile::DefaultPath());
    profile.WriteProfileStringIds(SectionIdOf(WindowKind::kConnections), 4013,
                                  FormatPlacement(saved));
    ASSERT_TRUE(profile.Flush());
  }
  ASSERT_TRUE(App().Start(Samples()));
  Settle();
  DocumentFrame* main = App().Frames().at(0);
  // Once the window manager has framed the window and wx has heard of it.
  ASSERT_TRUE(test::WaitFor([&] {
    std::optional<wxRect> frame = FrameExtents(main);
    return frame && frame->GetHeight() > main->GetClientSize().y && main->GetRect() == *frame &&
           !wxTheApp->HasPendingEvents();
  }));
  EXPECT_EQ(FrameExtents(main), std::optional<wxRect>(wanted));
  App().CloseAllFrames();
  Settle();
  App().SaveSettings();
  auto again =
      ParsePlacement(Profile(Profile::DefaultPath())
                         .GetProfileStringIds(SectionIdOf(WindowKind::kConnections), 4013, ""));
  ASSERT_TRUE(again.has_value());
  EXPECT_EQ(wxRect(wxPoint(again->left, again->top), wxPoint(again->right - 1, again->bottom - 1)),
            wanted);
}

// Where GTK shows a popup menu, on the screen.
wxRect MenuOnScreen(wxMenu* menu) {
  struct Allocation {
    int x, y, width, height;
  };
  auto toplevel =
      reinterpret_cast<void* (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_toplevel"));
  auto window = reinterpret_cast<void* (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_widget_get_window"));
  auto origin =
      reinterpret_cast<int (*)(void*, int*, int*)>(dlsym(RTLD_DEFAULT, "gdk_window_get_origin"));
  auto size = reinterpret_cast<void (*)(void*, Allocation*)>(
      dlsym(RTLD_DEFAULT, "gtk_widget_get_allocation"));
  void* top = toplevel(menu->m_menu);
  Allocation allocation{};
  size(top, &allocation);
  int x = 0, y = 0;
  origin(window(top), &x, &y);
  return wxRect(x, y, allocation.width, allocation.height);
}

// The list of timetables of a drop-down button opens under that button,
// from its left edge, not under the first buttons of the bar.
TEST_F(VemoAppTest, DropDownOpensUnderItsButton) {
  ASSERT_TRUE(App().Start(Samples()));
  Settle();
  DocumentFrame* main = App().Frames().at(0);
  wxToolBar* bar = main->toolbar();
  int id = cmd::ToWxId(cmd::kTrainsWindow);
  ASSERT_GE(bar->GetToolPos(id), 2);
  // GTK lays the bar out once the window manager has given the window its size.
  std::optional<wxRect> button;
  ASSERT_TRUE(test::WaitFor([&] {
    button = ToolRect(bar, bar->GetToolPos(id));
    return button.has_value() && ToolRect(bar, 0).has_value();
  }));
  wxRect on_screen(bar->ClientToScreen(button->GetPosition()), button->GetSize());
  wxRect first(bar->ClientToScreen(ToolRect(bar, 0)->GetPosition()), ToolRect(bar, 0)->GetSize());
  ASSERT_GT(on_screen.x, first.GetRight());

  // GTK shows a menu only in the window that has the pointer and keys.
  ASSERT_TRUE(test::ActivateForInput(bar));
  wxRect shown;
  wxMenu* opened = nullptr;
  auto on_open = [&](wxMenuEvent& event) {
    event.Skip();
    if (opened) return;
    opened = event.GetMenu();
    // Once GTK has placed it: where it is, then close it.
    wxTheApp->CallAfter([&] {
      test::WaitFor([&] { return MenuOnScreen(opened).width > 1; });
      shown = MenuOnScreen(opened);
      auto popdown = reinterpret_cast<void (*)(void*)>(dlsym(RTLD_DEFAULT, "gtk_menu_popdown"));
      popdown(opened->m_menu);
    });
  };
  wxTheApp->Bind(wxEVT_MENU_OPEN, on_open);
  wxCommandEvent drop(wxEVT_TOOL_DROPDOWN, id);
  drop.SetEventObject(bar);
  bar->GetEventHandler()->ProcessEvent(drop);
  wxTheApp->Unbind(wxEVT_MENU_OPEN, on_open);
  ASSERT_NE(opened, nullptr);
  EXPECT_EQ(shown.x, on_screen.x);
  EXPECT_EQ(shown.y, on_screen.GetBottom() + 1);
  // The arrow is the button's right end: the list lies under it too.
  EXPECT_GE(shown.GetRight(), on_screen.GetRight());
}

// A right click beside the buttons offers the toolbar's menu, as one on a
// button does.
TEST_F(VemoAppTest, RightClickBesideTheButtons) {
  ASSERT_TRUE(App().Start(Samples()));
  Settle();
  wxToolBar* bar = App().Frames().at(0)->toolbar();
  wxPoint asked = wxDefaultPosition;
  bar->Bind(wxEVT_CONTEXT_MENU, [&](wxContextMenuEvent& event) { asked = event.GetPosition(); });
  // What GTK does on a right click on the bar's empty part.
  auto emit = reinterpret_cast<void (*)(void*, const char*, ...)>(
      dlsym(RTLD_DEFAULT, "g_signal_emit_by_name"));
  int handled = 0;
  emit(bar->GTKGetToolbar(), "popup-context-menu", 700, 60, 3, &handled);
  EXPECT_EQ(asked, wxPoint(700, 60));
  EXPECT_TRUE(handled);
}

// F1 opens the help book at its first page, shown as a page (its text,
// not its markup) with its Czech letters, in a viewer whose own labels are
// Czech.
TEST_F(VemoAppTest, HelpShowsItsFirstPageInCzech) {
  ASSERT_TRUE(App().Start(Samples()));
  Settle();
  Command(App().Frames().at(0), cmd::kHelp);
  ASSERT_NE(App().help(), nullptr);
  wxHtmlHelpWindow* viewer = App().help()->GetHelpWindow();
  ASSERT_NE(viewer, nullptr);
  wxHtmlWindow* page = viewer->GetHtmlWindow();
  ASSERT_TRUE(test::WaitFor([&] { return !page->GetOpenedPageTitle().empty(); }));
  Settle();
  EXPECT_EQ(FromWx(page->GetOpenedPageTitle()), "Vemo");
  std::string text = FromWx(page->ToText());
  EXPECT_NE(text.find("zobrazuje jízdní řády vlaků"), std::string::npos) << text;
  EXPECT_EQ(text.find("<html"), std::string::npos) << text;
  wxFrame* frame = App().help()->GetFrame();
  ASSERT_NE(frame, nullptr);
  EXPECT_EQ(FromWx(frame->GetTitle()), "Nápověda: Vemo");
  std::vector<std::string> tabs;
  std::function<void(wxWindow*)> find_tabs = [&](wxWindow* window) {
    if (auto* book = dynamic_cast<wxBookCtrlBase*>(window))
      for (size_t i = 0; i < book->GetPageCount(); ++i)
        tabs.push_back(FromWx(book->GetPageText(i)));
    for (wxWindow* child : window->GetChildren()) find_tabs(child);
  };
  find_tabs(viewer);
  EXPECT_EQ(tabs, (std::vector<std::string>{"Obsah", "Rejstřík", "Hledat"}));
}

// The standard buttons and the texts of GTK and of the system come in the
// program's language, and message boxes carry the icon of their kind.
TEST_F(VemoAppTest, StandardButtonsAndSystemTextsInCzech) {
  ASSERT_TRUE(App().Start(Samples()));
  Settle();
  std::vector<std::string> buttons;
  bool icon = false;
  test::expected_modal = [&](wxDialog* dialog) {
    // Runs as shown, so that it has built its buttons.
    wxTheApp->CallAfter([&, dialog] {
      for (int id : {wxID_YES, wxID_NO})
        if (wxWindow* button = dialog->FindWindow(id))
          buttons.push_back(FromWx(button->GetLabel()));
      std::function<void(wxWindow*)> find_icon = [&](wxWindow* window) {
        if (auto* picture = dynamic_cast<wxStaticBitmap*>(window))
          icon |= picture->GetBitmap().IsOk();
        for (wxWindow* child : window->GetChildren()) find_icon(child);
      };
      find_icon(dialog);
      dialog->EndModal(wxID_NO);
    });
    return wxID_NONE;
  };
  EXPECT_EQ(
      ShowMessageBox(nullptr, "Má se přesto zavést ?", wxYES_NO | wxNO_DEFAULT | wxICON_WARNING),
      wxID_NO);
  EXPECT_EQ(buttons, (std::vector<std::string>{"&Ano", "&Ne"}));
  EXPECT_TRUE(icon);
  // GTK's own catalogue and the C library's texts.
  EXPECT_STREQ(dgettext("gtk30", "_Cancel"), "_Zrušit");
  EXPECT_STREQ(strerror(ENOENT), "Adresář nebo soubor neexistuje");
  // Numbers keep their point.
  char number[16];
  snprintf(number, sizeof number, "%.1f", 1.5);
  EXPECT_STREQ(number, "1.5");
}

// The information page installed beside the program opens in the browser
// dialog and shows as a page with its Czech title.
TEST_F(VemoAppTest, InformationPageBesideTheProgram) {
  BrowserPage page = InformationPage(std::string(VEMO_ARTIFACT_DIR) + "/app/");
  ASSERT_TRUE(page.message.empty()) << page.message;
  BrowserDialog dialog(nullptr, nullptr, page.placement_value_id, page.url, "*Informace", "chyba");
  dialog.Show();
  EXPECT_TRUE(test::WaitFor([&] { return FromWx(dialog.GetTitle()) != "Informace"; }));
  EXPECT_EQ(FromWx(dialog.GetTitle()), "Informace o aplikaci Vemo");
}

// An update-offer page whose server cannot be reached shows the offer's
// error text, and the caption says the page cannot be shown.
TEST_F(VemoAppTest, UnreachableOfferShowsItsErrorText) {
  std::vector<std::string> args = Samples();
  args.insert(args.begin(), "/U:http://127.0.0.1:9/Offer.asp");
  ASSERT_TRUE(App().Start(args));
  Settle();
  std::string shown, caption;
  test::expected_modal = [&](wxDialog* dialog) {
    auto* browser = dynamic_cast<BrowserDialog*>(dialog);
    if (!browser) return wxID_CANCEL;
    browser->show_error = [&](std::string const& text) { shown = text; };
    browser->Show();
    test::WaitFor([&] { return browser->title().failed(); });
    caption = FromWx(browser->GetTitle());
    browser->Hide();
    return wxID_OK;
  };
  Command(App().Frames().at(0), cmd::kUpdateOffer);
  EXPECT_EQ(shown,
            "Při pokusu o zobrazení nabídky aktualizací z aplikace na adrese "
            "http://127.0.0.1:9/offer.asp došlo k chybě.\n\nPrověřte dostupnost internetu.");
  EXPECT_EQ(caption, "CHYBA: stránku nelze zobrazit.");
}

// Answers the next message box with OK and keeps its text.
void AnswerMessageBox(std::string* text) {
  test::expected_modal = [text](wxDialog* dialog) {
    if (auto* box = dynamic_cast<wxMessageDialogBase*>(dialog)) *text = FromWx(box->GetMessage());
    return wxID_OK;
  };
}

// "/?" shows the help text and ends the program with success.
TEST_F(VemoAppTest, HelpTextOfTheCommandLine) {
  std::string text;
  AnswerMessageBox(&text);
  EXPECT_FALSE(App().Start({"/?"}));
  EXPECT_EQ(text.rfind("Na příkazovém řádku zadejte název jízdního řádu", 0), 0u) << text;
  EXPECT_TRUE(App().Frames().empty());
  EXPECT_EQ(App().OnRun(), 0);
}

// A path the user typed that is not there is named in the message, and
// the program ends without a window.
TEST_F(VemoAppTest, MissingPathIsNamed) {
  std::string text;
  AnswerMessageBox(&text);
  EXPECT_FALSE(App().Start({"/home/user/nonexist.qo"}));
  EXPECT_EQ(text, "Soubor s jízdním řádem '/home/user/nonexist.qo' nebyl nalezen.");
  EXPECT_TRUE(App().Frames().empty());
}

// Settings files as users' machines had them damaged: the program starts
// with a message that names the file and a window, keeps what it could
// read, and keeps the file as it was beside it.
struct DamagedProfile {
  const char* name;
  std::string bytes;  // empty: the path is a folder
  std::string said;   // a part of the message
};

// Bytes of no pattern, the same at every run.
std::string NoiseBytes(size_t count) {
  std::string bytes;
  uint32_t state = 12345;
  for (size_t i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    bytes += static_cast<char>(state >> 16);
  }
  return bytes;
}

class DamagedProfileTest : public VemoAppTest,
                           public ::testing::WithParamInterface<DamagedProfile> {};

TEST_P(DamagedProfileTest, StartsWithAMessageAndAWindow) {
  DamagedProfile const& damage = GetParam();
  std::string path = Profile::DefaultPath();
  std::filesystem::create_directories(damage.bytes.empty()
                                          ? std::filesystem::path(path)
                                          : std::filesystem::path(path).parent_path());
  if (!damage.bytes.empty()) std::ofstream(path, std::ios::binary) << damage.bytes;
  std::string text;
  AnswerMessageBox(&text);
  ASSERT_TRUE(App().Start(Samples()));
  Settle();
  EXPECT_FALSE(test::expected_modal) << "no message";
  EXPECT_EQ(text.rfind("Soubor s nastavením '" + path + "' ", 0), 0u) << text;
  EXPECT_NE(text.find(damage.said), std::string::npos) << text;
  ASSERT_EQ(App().Frames().size(), 1u);
  EXPECT_TRUE(App().Frames()[0]->IsShown());
  App().SaveSettings();
  if (damage.bytes.empty()) {
    EXPECT_TRUE(std::filesystem::is_directory(path));
    return;
  }
  std::ifstream kept(path + ".damaged", std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(kept), {}), damage.bytes);
  Profile saved(path);
  EXPECT_EQ(saved.load().problem_count, 0u);
  if (damage.bytes.rfind("[Global]\nTooltips=0", 0) == 0) {
    EXPECT_EQ(saved.GetProfileIntIds(4057, 4046, -1), 0);
    EXPECT_EQ(saved.GetString("Mine", "Note", ""), "keep");
  }
}

INSTANTIATE_TEST_SUITE_P(
    , DamagedProfileTest,
    ::testing::Values(
        DamagedProfile{"ASectionTwice",
                       "[Global]\nTooltips=0\n[Mine]\nNote=keep\n[Global]\nLowDeck=1\n",
                       "řádek 5: oddíl [Global] je uveden podruhé"},
        DamagedProfile{"AValueWithoutAName", "[Global]\n=orphan value\n",
                       "řádek 2: hodnota bez názvu"},
        DamagedProfile{"NoiseBytes", NoiseBytes(4096), "je poškozený"},
        DamagedProfile{"AFolderInItsPlace", "", "nelze přečíst: není to obyčejný soubor"}),
    [](::testing::TestParamInfo<DamagedProfile> const& info) { return info.param.name; });

// A view of the main window that answers with its selection, as the lists
// of the later windows do.
class SelectionView : public wxPanel {
 public:
  explicit SelectionView(wxWindow* parent) : wxPanel(parent) {
    Bind(EVT_GET_SELECTED_OBJECT, [this](wxCommandEvent& event) {
      asked_arrivals = event.GetInt();
      if (answer.found) *static_cast<SelectedObject*>(event.GetClientData()) = answer;
    });
  }
  SelectedObject answer;
  int asked_arrivals = -1;
};

DocumentFrame* FirstOfKind(WindowKind kind) {
  for (DocumentFrame* frame : App().Frames())
    if (frame->kind() == kind) return frame;
  return nullptr;
}

TEST_F(VemoAppTest, BoardAndStopTimetableOfTheSelection) {
  ASSERT_TRUE(App().Start(Samples()));
  Settle();
  DocumentFrame* main = App().Frames().at(0);
  auto* view = new SelectionView(main);
  auto command = [&](int id) {
    wxTheApp->SetTopWindow(main);
    Command(main, id);
  };
  // Nothing selected: nothing opens.
  command(cmd::kArrivalsList);
  EXPECT_EQ(view->asked_arrivals, 1);
  EXPECT_EQ(CountOfKind(WindowKind::kArrDep), 0);

  view->answer = {1, 1, 12, -1, 0, 3};
  command(cmd::kDeparturesList);
  EXPECT_EQ(view->asked_arrivals, 0);
  DocumentFrame* board = FirstOfKind(WindowKind::kArrDep);
  ASSERT_NE(board, nullptr);
  EXPECT_EQ(board->timetable(), 1);
  EXPECT_EQ(board->shown_selection(), view->answer);
  // The window of that timetable is found again.
  command(cmd::kArrivalsList);
  EXPECT_EQ(CountOfKind(WindowKind::kArrDep), 1);

  // A city train at a stop it passes once: the stop timetable starts at its
  // departure there.
  ROUTE2_REC* records = nullptr;
  int count = App().kernel().QoTrainRoute(2, 0, &records);
  ASSERT_GE(count, 3);
  std::vector<ROUTE2_REC> route(records, records + count);
  int stop = 1;
  while (stop + 1 < count && std::count_if(route.begin(), route.end(), [&](ROUTE2_REC const& r) {
                               return r.station == route[stop].station;
                             }) > 1)
    ++stop;
  ASSERT_LT(stop + 1, count);
  view->answer = {1, 2, route[stop].station, 7, 0, 0};
  command(cmd::kZjrForSelection);
  DocumentFrame* zjr = FirstOfKind(WindowKind::kStopTimetables);
  ASSERT_NE(zjr, nullptr);
  EXPECT_EQ(zjr->timetable(), 2);
  EXPECT_EQ(zjr->shown_minute(), route[stop].departure);
  EXPECT_EQ(zjr->shown_selection(), (SelectedObject{1, 2, route[stop].station, 7, 0, 0}));
  // A station the train does not pass: minute 0, in the same window.
  view->answer.station = 0xFFF0;
  command(cmd::kZjrForSelection);
  EXPECT_EQ(CountOfKind(WindowKind::kStopTimetables), 1);
  EXPECT_EQ(zjr->shown_minute(), 0);
}

TEST_F(VemoAppTest, PaneAndToolbarMenus) {
  ASSERT_TRUE(App().Start(Samples()));
  Settle();
  DocumentFrame* main = App().Frames().at(0);
  std::unique_ptr<wxMenu> timetables = main->PaneMenuOf(45007);
  ASSERT_NE(timetables, nullptr);
  EXPECT_EQ(timetables->GetMenuItemCount(), 5u);
  wxMenuItem* second = timetables->FindItem(cmd::ToWxId(cmd::kConnTimetableBase + 1));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(FromWx(second->GetItemLabel()), "&2. " + App().frame_context().timetables[1].name);
  EXPECT_NE(timetables->FindItem(cmd::ToWxId(cmd::kSettingsTimetableBase)), nullptr);
  EXPECT_EQ(main->PaneMenuOf(45008), nullptr);
  // Only the connection window's view handles these; here they are off.
  EXPECT_FALSE(Enabled(main, cmd::kConnTimetableBase + 1));
  std::unique_ptr<wxMenu> bar = main->ToolbarMenuOf();
  ASSERT_NE(bar->FindItem(cmd::ToWxId(cmd::kToolbarTexts)), nullptr);
  EXPECT_TRUE(bar->FindItem(cmd::ToWxId(cmd::kToolbar))->IsCheckable());

  // A left click on a pane asks for the options; the update pane does not.
  int options = 0;
  main->Bind(
      wxEVT_MENU, [&options](wxCommandEvent&) { ++options; }, cmd::ToWxId(cmd::kOptions));
  main->OnPaneClick(45007);
  EXPECT_EQ(options, 1);
  main->OnPaneClick(45008);
  main->OnPaneClick(-1);
  EXPECT_EQ(options, 1);
}

// Entries that name a timetable show its bundle's icon, or the default
// picture when it has none.
TEST_F(VemoAppTest, TimetableIconsFromTheBundles) {
  test::TempDir data;
  auto header = [](int id, const char* name, const char* more) {
    return "id " + std::to_string(id) + "\nkind bus\narea " + std::to_string(id) +
           "\nvalid 1.12.2026 30.11.2027\nname \"" + name + "\"\n" + more;
  };
  std::string with =
      test::Compile(data, "linky", test::SmallSource(header(31, "Linky", "resource linky.res")));
  std::string without = test::Compile(data, "jine", test::SmallSource(header(32, "Jiné", "")));
  std::filesystem::create_directory(data / "LINKY.RES");
  wxImage red(16, 16);
  red.SetRGB(wxRect(0, 0, 16, 16), 255, 0, 0);
  if (!wxImage::FindHandler(wxBITMAP_TYPE_PNG)) wxImage::AddHandler(new wxPNGHandler);
  ASSERT_TRUE(red.SaveFile(U8(data / "LINKY.RES/ikona.png"), wxBITMAP_TYPE_PNG));
  wxImage blue(32, 32);
  blue.SetRGB(wxRect(0, 0, 32, 32), 0, 0, 255);
  ASSERT_TRUE(blue.SaveFile(U8(data / "LINKY.RES/velka.png"), wxBITMAP_TYPE_PNG));
  std::ofstream(data / "LINKY.RES/manifest.txt") << "icon 1 ikona.png\nicon 2 velka.png\n";
  ASSERT_TRUE(App().Start({with, without}));
  Settle();
  std::vector<LoadedTimetable> const& loaded = App().frame_context().timetables;
  ASSERT_EQ(loaded.size(), 2u);
  int linky = loaded[0].name == "Linky" ? 0 : 1;
  auto centre = [](wxBitmap const& bitmap) {
    wxImage image = bitmap.ConvertToImage();
    return wxColour(image.GetRed(8, 8), image.GetGreen(8, 8), image.GetBlue(8, 8));
  };
  DocumentFrame* main = App().Frames().at(0);
  wxMenuItem* info = main->GetMenuBar()->FindItem(cmd::ToWxId(cmd::kTimetableInfoBase + linky));
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(centre(info->GetBitmap()), *wxRED);
  wxMenuItem* other =
      main->GetMenuBar()->FindItem(cmd::ToWxId(cmd::kTimetableInfoBase + 1 - linky));
  ASSERT_TRUE(other->GetBitmap().IsOk());
  EXPECT_NE(centre(other->GetBitmap()), *wxRED);
  std::unique_ptr<wxMenu> drop = main->DropDownMenuOf(cmd::kTrainsWindow);
  ASSERT_NE(drop, nullptr);
  EXPECT_EQ(centre(drop->FindItem(cmd::ToWxId(cmd::kTrainsForTimetableBase + linky))->GetBitmap()),
            *wxRED);

  // The information about the timetable shows both icons of its bundle;
  // without a bundle the program's icon alone.
  auto const& icons = App().supports()[linky].bundle().icons;
  TimetableInfoDialog with_icons(main, App().TimetableInfo(linky), icons.at(1), icons.at(2));
  EXPECT_EQ(centre(with_icons.first_picture()->GetBitmap()), *wxRED);
  ASSERT_NE(with_icons.second_picture(), nullptr);
  EXPECT_EQ(centre(with_icons.second_picture()->GetBitmap()), *wxBLUE);
  TimetableInfoDialog plain(main, App().TimetableInfo(1 - linky));
  EXPECT_TRUE(plain.first_picture()->GetBitmap().IsOk());
  EXPECT_EQ(plain.second_picture(), nullptr);
}

// A click on a link of the about box reaches the user's program (a
// stand-in xdg-open first on PATH) with the link's address; the mail link
// carries both versions.
TEST_F(VemoAppTest, AboutLinksOpenWithTheUsersProgram) {
  test::TempDir bin;
  std::string seen = bin / "seen";
  std::ofstream(bin / "xdg-open") << "#!/bin/sh\nprintf '%s' \"$1\" > '" << seen << "'\n";
  std::filesystem::permissions(bin / "xdg-open", std::filesystem::perms::owner_all);
  std::string old_path = getenv("PATH");
  setenv("PATH", (bin.path() + ":" + old_path).c_str(), 1);

  AboutDialog about(nullptr, "1.85.01");
  about.Show();
  Settle();
  EXPECT_NE(about.mail_link()->Target().find("1.85.01"), std::string::npos);
  EXPECT_FALSE(FromWx(about.maker_link()->GetToolTipText()).empty());
  LinkButton* link = about.railway_link();
  std::string expected = link->Target();
  ASSERT_EQ(expected.rfind("https://", 0), 0u);
  wxPoint inside(2, link->GetSize().y / 2);
  for (wxEventType type : {wxEVT_LEFT_DOWN, wxEVT_LEFT_UP}) {
    wxMouseEvent click(type);
    click.SetPosition(inside);
    click.SetEventObject(link);
    link->GetEventHandler()->ProcessEvent(click);
  }
  EXPECT_EQ(OpenedByStandIn(seen), expected);
  setenv("PATH", old_path.c_str(), 1);

  // A link without an address opens its own text; a missing opener is
  // reported with the address.
  LinkButton bare(&about, "https://jizdnirad.example.org/info");
  EXPECT_EQ(bare.Target(), "https://jizdnirad.example.org/info");
  std::string error;
  bare.show_error = [&](std::string const& text) { error = text; };
  setenv("PATH", bin.path().c_str(), 1);
  std::filesystem::remove(bin / "xdg-open");
  bare.Open();
  setenv("PATH", old_path.c_str(), 1);
  EXPECT_EQ(
      error.rfind("Chyba při pokusu o přístup na adresu https://jizdnirad.example.org/info.", 0),
      0u)
      << error;
}

// The railway's formation page stand-in: every request gets a small page,
// and the request's path and query are written down beside the pages.
constexpr const char* kFormationServer = R"(
import http.server, sys
class Page(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        with open(sys.argv[1] + '/request', 'w') as seen:
            seen.write(self.path)
        body = '<html><head><title>Razeni</title></head><body>x</body></html>'.encode()
        self.send_response(200)
        self.send_header('Content-Type', 'text/html; charset=utf-8')
        self.send_header('Content-Length', str(len(body)))
        self.end_headers()
        self.wfile.write(body)
    def log_message(self, *args): pass
server = http.server.ThreadingHTTPServer(('127.0.0.1', 0), Page)
print(server.server_address[1], flush=True)
server.serve_forever()
)";

std::vector<std::string> Labels(wxMenu const& menu) {
  std::vector<std::string> labels;
  for (wxMenuItem* item : menu.GetMenuItems())
    labels.push_back(item->IsSeparator() ? "-" : FromWx(item->GetItemLabel()));
  return labels;
}

// A context menu of a train's stop offers the pages that exist for it; the
// formation page opens in the browser dialog with the train, the station
// and the day in its address.
TEST_F(VemoAppTest, TrainFormationPageFromAContextMenu) {
  test::TempDir site;
  test::LoopbackServer server(kFormationServer, site.path());
  ASSERT_GT(server.port(), 0);
  test::TempDir data;
  std::filesystem::copy_file(std::string(QO_SAMPLES_DIR) + "/rail.qo", data / "rail.qo");
  std::filesystem::create_directory(data / "C1");
  std::ofstream(data / "C1/S5457076.htm") << "Praha hl.n.";
  ASSERT_TRUE(App().Start({data / "rail.qo"}));
  App().settings().formation_server = "127.0.0.1:" + std::to_string(server.port());
  Settle();
  KernelApi& kernel = App().kernel();
  int praha = test::StationOfKey(kernel, 5457076), brno = test::StationOfKey(kernel, 5443026);
  int fast = test::TrainOfNumber(kernel, "871"), slow = test::TrainOfNumber(kernel, "3101");
  ASSERT_GE(praha, 0);
  ASSERT_GE(fast, 0);
  ASSERT_GE(slow, 0);

  auto route_menu = [] {
    auto menu = std::make_unique<wxMenu>();
    menu->Append(cmd::ToWxId(cmd::kStationPage), U8("Stanice %s"));
    menu->Append(cmd::ToWxId(cmd::kTownPage), U8("Obec %s"));
    menu->Append(cmd::ToWxId(cmd::kTrainFormation), U8("Řazení vlaku %s"));
    menu->AppendSeparator();
    menu->Append(cmd::ToWxId(cmd::kHelp), U8("Nápověda"));
    return menu;
  };
  int day = DmyToDayNumber(5, 3, 2026);
  std::unique_ptr<wxMenu> menu = route_menu();
  App().PrepareInfoPageItems(menu.get(), 0, fast, praha, day);
  EXPECT_EQ(Labels(*menu), (std::vector<std::string>{"Stanice Praha hl.n.", "Řazení vlaku R 871",
                                                     "-", "Nápověda"}));
  // A slow train at a station without pages: only what is not a page.
  std::unique_ptr<wxMenu> bare = route_menu();
  App().PrepareInfoPageItems(bare.get(), 0, slow, brno, 0);
  EXPECT_EQ(Labels(*bare), std::vector<std::string>{"Nápověda"});
  EXPECT_EQ(App().information_target().train, -1);

  // The command acts on the menu prepared last.
  App().PrepareInfoPageItems(menu.get(), 0, fast, praha, day);
  std::string title, request;
  // The dialog is shown without its own loop until the server has seen the
  // request.
  test::expected_modal = [&](wxDialog* dialog) {
    dialog->Show();
    test::WaitFor([&] {
      std::ifstream seen(site / "request");
      std::getline(seen, request);
      return !request.empty();
    });
    title = FromWx(dialog->GetTitle());
    dialog->Hide();
    return wxID_OK;
  };
  Command(App().Frames().at(0), cmd::kTrainFormation);
  EXPECT_FALSE(test::expected_modal);
  EXPECT_EQ(title, "Řazení vlaku R 871 na odjezdu ze stanice Praha hl.n. dne 5.3.2026");
  EXPECT_EQ(request, "/raz.aspx?cmd=cmdSearch&src=2&s=Praha%20hl.n.&t=871&date=5.3.2026");
  // Its own placement, apart from the update offer's.
  App().SaveSettings();
  EXPECT_FALSE(Profile(Profile::DefaultPath()).GetProfileStringIds(4116, 4118, "").empty());
}

// The logo needs 16 bits per pixel; with fewer the program's icon stands
// enlarged in its frame.
TEST_F(VemoAppTest, AboutPictureByColourDepth) {
  AboutDialog rich(nullptr, "1.85.01", 24);
  EXPECT_TRUE(rich.shows_logo());
  AboutDialog poor(nullptr, "1.85.01", 8);
  EXPECT_FALSE(poor.shows_logo());
  AboutDialog sixteen(nullptr, "1.85.01", 16);
  EXPECT_TRUE(sixteen.shows_logo());
}

}  // namespace
}  // namespace vemo
