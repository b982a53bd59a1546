#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "shell/command_ids.h"
#include "shell/frame_menus.h"
#include "shell/selection.h"
#include "shell/window_policy.h"

namespace vemo {
namespace {

constexpr int kConn = 5000, kArrDep = 5010, kTrains = 5020, kZjr = 5030;

TEST(CommandIds, OneToOneAndRangesStayRanges) {
  std::set<int> wx_ids;
  for (int wx = cmd::kFirstWxId; wx < cmd::WxIdEnd(); ++wx) {
    int command = cmd::FromWxId(wx);
    ASSERT_NE(command, 0) << wx;
    EXPECT_EQ(cmd::ToWxId(command), wx);
    wx_ids.insert(wx);
  }
  EXPECT_LT(cmd::WxIdEnd(), 0x7FFF);
  EXPECT_GT(cmd::kFirstWxId, 5999);  // above wxID_HIGHEST
  for (int base : {cmd::kTimetableInfoBase, cmd::kArrDepForTimetableBase, cmd::kInfoPageBase,
                   cmd::kMapChoiceBase})
    for (int i = 0; i < cmd::kRangeSize; ++i)
      EXPECT_EQ(cmd::ToWxId(base + i), cmd::ToWxId(base) + i);
  EXPECT_EQ(cmd::ToWxId(12345), 0);
  EXPECT_EQ(cmd::ToWxId(cmd::kMapChoiceBase + cmd::kRangeSize), 0);
  EXPECT_EQ(cmd::FromWxId(cmd::WxIdEnd()), 0);
  EXPECT_EQ(cmd::FromWxId(100), 0);
}

TEST(WindowPolicy, FindOrOpen) {
  using D = OpenDecision;
  std::vector<OpenFrameInfo> frames = {
      {kConn, -1, false}, {kArrDep, 1, true}, {kArrDep, 2, false}, {kConn, -1, true}};
  // A frame of the kind that shows the timetable is brought back.
  EXPECT_EQ(DecideFindOrOpen(frames, kArrDep, 1, false), (D{OpenAction::kFocus, 1, true}));
  // Another timetable, or a new one asked for, opens a new frame while
  // fewer than three are open.
  EXPECT_EQ(DecideFindOrOpen(frames, kArrDep, 0, false), (D{OpenAction::kOpenNew, -1, false}));
  EXPECT_EQ(DecideFindOrOpen(frames, kArrDep, 1, true), (D{OpenAction::kOpenNew, -1, false}));
  // Connections: any frame but the excepted one.
  EXPECT_EQ(DecideFindOrOpen(frames, kConn, -1, false, 0), (D{OpenAction::kFocus, 3, true}));
  // With three of the kind open, the first of them comes to the front and
  // nothing opens; only connections are restored from minimised.
  frames.push_back({kArrDep, 3, false});
  EXPECT_EQ(DecideFindOrOpen(frames, kArrDep, 0, true), (D{OpenAction::kFocus, 1, false}));
  frames.push_back({kConn, -1, false});
  EXPECT_EQ(DecideFindOrOpen(frames, kConn, -1, true, 0), (D{OpenAction::kFocus, 3, true}));
  EXPECT_FALSE(CanOpenNewFrame(frames, kArrDep));
  EXPECT_TRUE(CanOpenNewFrame(frames, kTrains));
}

TEST(WindowPolicy, RandomPlacementStaysOnScreen) {
  std::mt19937 random(7);
  PlaceRect area{100, 50, 1280, 1000};
  for (int i = 0; i < 1000; ++i) {
    int x = 0, y = 0;
    RandomPlacement(area, 900, 650, random, &x, &y);
    ASSERT_GE(x, 100);
    ASSERT_LE(x + 900, 100 + 1280);
    ASSERT_GE(y, 50);
    ASSERT_LE(y + 650, 50 + 1000);
  }
  int x = 0, y = 0;
  RandomPlacement(area, 2000, 2000, random, &x, &y);
  EXPECT_EQ(x, 100);
  EXPECT_EQ(y, 50);
}

// Exit closes a snapshot and stops at the first frame that refuses, instead
// of asking it again for ever.
TEST(WindowPolicy, ExitStopsAtAFrameThatRefuses) {
  struct Frame {
    bool refuses = false;
    int asked = 0;
  };
  std::vector<Frame> frames(3);
  frames[1].refuses = true;
  std::vector<Frame*> snapshot = {&frames[0], &frames[1], &frames[2]};
  auto close = [](Frame* frame) {
    ++frame->asked;
    return !frame->refuses;
  };
  EXPECT_FALSE(CloseFramesInOrder<Frame>(snapshot, close));
  EXPECT_EQ(frames[0].asked, 1);
  EXPECT_EQ(frames[1].asked, 1);
  EXPECT_EQ(frames[2].asked, 0);
  frames[1].refuses = false;
  EXPECT_TRUE(CloseFramesInOrder<Frame>(snapshot, close));
}

std::vector<int> Commands(std::vector<TopMenu> const& menus, const char* title) {
  std::vector<int> commands;
  for (auto const& menu : menus)
    if (menu.title == title)
      for (auto const& item : menu.items) commands.push_back(item.command);
  return commands;
}

std::vector<int> Buttons(std::vector<ToolButton> const& buttons, bool drop_downs_only = false) {
  std::vector<int> commands;
  for (auto const& button : buttons)
    if (!drop_downs_only || button.drop_down) commands.push_back(button.command);
  return commands;
}

TEST(FrameMenus, OneOrSeveralTimetables) {
  std::vector<LoadedTimetable> rail = {{"Železnice", 1}};
  std::vector<LoadedTimetable> three = {{"Železnice", 1}, {"Autobusy", 2}, {"MHD", 3}};
  std::vector<LoadedTimetable> air = {{"Lety", 4}, {"Lety 2", 4}};

  EXPECT_EQ(Commands(BuildMenus(kConn, rail), "&Okna"),
            (std::vector<int>{cmd::kNewConnWindow, cmd::kArrDepWindow, cmd::kTrainsWindow}));
  EXPECT_EQ(Commands(BuildMenus(kConn, three), "&Okna"),
            (std::vector<int>{cmd::kNewConnWindow, cmd::kArrDepWindow, cmd::kTrainsWindow,
                              cmd::kZjrWindow}));
  EXPECT_EQ(Commands(BuildMenus(kConn, air), "&Okna"),
            (std::vector<int>{cmd::kNewConnWindow, cmd::kArrDepWindowAir, cmd::kTrainsWindowAir}));

  // One timetable: no drop-down arrows; several: the window buttons list
  // them (one city timetable gives the stop-timetable button no list).
  for (int kind : {kConn, kArrDep, kTrains, kZjr})
    EXPECT_TRUE(Buttons(BuildToolButtons(kind, rail), true).empty()) << kind;
  for (int kind : {kArrDep, kTrains, kZjr})
    EXPECT_EQ(Buttons(BuildToolButtons(kind, three)).at(0), cmd::kShownTimetable) << kind;
  EXPECT_EQ(Buttons(BuildToolButtons(kConn, three), true),
            (std::vector<int>{cmd::kArrDepWindow, cmd::kTrainsWindow}));
  EXPECT_EQ(DropDownTimetables(DropDownBase(cmd::kTrainsWindow), three),
            (std::vector<int>{0, 1, 2}));
  EXPECT_EQ(DropDownTimetables(DropDownBase(cmd::kZjrWindow), three), (std::vector<int>{2}));

  // Timetable information: one entry, or a list of the timetables.
  EXPECT_EQ(Commands(BuildMenus(kConn, rail), "&Nápověda"),
            (std::vector<int>{cmd::kHelp, 0, cmd::kTimetableInfoBase, 0, cmd::kInformation,
                              cmd::kUpdateOffer, cmd::kAutoUpdate, 0, cmd::kAbout}));
  auto help = BuildMenus(kConn, three)[3];
  MenuItem const& popup = help.items[2];
  ASSERT_EQ(popup.type, ItemType::kSubmenu);
  ASSERT_EQ(popup.items.size(), 3u);
  EXPECT_EQ(popup.items[2].command, cmd::kTimetableInfoBase + 2);
  EXPECT_EQ(popup.items[2].text, "&3. MHD");
  // General information pages come first in the first menu.
  std::vector<std::string> pages = {"Výluky & změny"};
  EXPECT_EQ(Commands(BuildMenus(kConn, rail, pages), "&Soubor"),
            (std::vector<int>{cmd::kInfoPageBase, 0, cmd::kExit}));
  // A timetable's or a page's own "&" is no mnemonic.
  EXPECT_EQ(BuildMenus(kConn, rail, pages)[0].items[0].text, "Výluky && změny");
  std::vector<LoadedTimetable> odd = {{"Vlaky", 1}, {"Busy & MHD", 2}};
  std::vector<TopMenu> menus = BuildMenus(kConn, odd);
  auto help_menu = std::find_if(menus.begin(), menus.end(),
                                [](TopMenu const& menu) { return menu.title == "&Nápověda"; });
  ASSERT_NE(help_menu, menus.end());
  EXPECT_EQ(help_menu->items[2].items[1].text, "&2. Busy && MHD");

  // The presets in every window; F10 where the window has place inputs
  // (elsewhere the desktop's key for the menu bar).
  for (auto [kind, text] :
       {std::pair{kConn, "Předv&olby ...\tF10"}, std::pair{kTrains, "Předv&olby ..."}}) {
    std::vector<MenuItem> const view = BuildMenus(kind, rail)[1].items;
    ASSERT_EQ(view.back().command, cmd::kPresets);
    EXPECT_EQ(view.back().text, text);
  }
}

TEST(FrameMenus, TimetableSwitchLeadsTheFirstMenu) {
  std::vector<LoadedTimetable> rail = {{"Železnice", 1}};
  std::vector<LoadedTimetable> three = {{"Železnice", 1}, {"Autobusy", 2}, {"MHD", 3}};
  std::vector<LoadedTimetable> cities = {{"MHD Praha", 3}, {"Vlaky", 1}, {"MHD Plzeň", 3}};
  struct Case {
    int kind;
    std::vector<LoadedTimetable> const& timetables;
    bool popup;
  };
  // The stop-timetable window switches only between city timetables; the
  // connection window chooses its timetables elsewhere.
  for (Case const& c :
       {Case{kArrDep, rail, false}, Case{kArrDep, three, true}, Case{kTrains, rail, false},
        Case{kTrains, three, true}, Case{kZjr, three, false}, Case{kZjr, cities, true},
        Case{kConn, three, false}}) {
    SCOPED_TRACE(testing::Message() << c.kind << " with " << c.timetables.size());
    std::vector<MenuItem> const file = BuildMenus(c.kind, c.timetables)[0].items;
    ASSERT_FALSE(file.empty());
    if (!c.popup) {
      EXPECT_NE(file[0].type, ItemType::kSubmenu);
      EXPECT_EQ(file[0].command, cmd::kExit);
      continue;
    }
    ASSERT_EQ(file.size(), 3u);
    ASSERT_EQ(file[0].type, ItemType::kSubmenu);
    EXPECT_EQ(file[1].type, ItemType::kSeparator);
    EXPECT_EQ(file[2].command, cmd::kExit);
    ASSERT_EQ(file[0].items.size(), c.timetables.size());
    for (size_t i = 0; i < c.timetables.size(); ++i) {
      // Checkable: the window checks the timetable it shows.
      EXPECT_EQ(file[0].items[i].type, ItemType::kCheck);
      EXPECT_EQ(file[0].items[i].command, cmd::kSettingsTimetableBase + static_cast<int>(i));
      EXPECT_EQ(file[0].items[i].text, "&" + std::to_string(i + 1) + ". " + c.timetables[i].name);
    }
  }
}

// The stop-timetable button of a board shows on a city timetable only; the
// options button tells changed parameters from the defaults.
TEST(FrameMenus, ButtonsFollowTheWindowsState) {
  std::vector<LoadedTimetable> three = {{"Železnice", 1}, {"Autobusy", 2}, {"MHD", 3}};
  auto has = [&](int kind, ToolbarChoice const& choice, int command) {
    std::vector<int> commands = Buttons(BuildToolButtons(kind, three, choice));
    return std::find(commands.begin(), commands.end(), command) != commands.end();
  };
  for (int current : {-1, 0, 1, 2, 3})
    EXPECT_EQ(has(kArrDep, {current, true}, cmd::kShowAsZjr), current == 2) << current;
  EXPECT_FALSE(has(kTrains, {2, true}, cmd::kShowAsZjr));
  for (int kind : {kArrDep, kTrains})
    for (bool defaults : {true, false}) {
      EXPECT_EQ(has(kind, {0, defaults}, cmd::kOptions), defaults) << kind;
      EXPECT_EQ(has(kind, {0, defaults}, cmd::kOptionsChanged), !defaults) << kind;
    }
}

TEST(FrameMenus, CommandStates) {
  std::vector<LoadedTimetable> three = {{"Železnice", 1}, {"Autobusy", 2}, {"MHD", 3}};
  std::vector<LoadedTimetable> rail = {{"Železnice", 1}};
  std::vector<OpenFrameInfo> frames = {
      {kConn, -1, false}, {kTrains, 0, false}, {kTrains, 1, false}, {kTrains, 2, false}};
  CommandContext context;
  context.timetables = three;
  context.frames = frames;
  context.tooltips = false;
  context.toolbar_shown = false;
  context.running_from_cd = true;
  struct Case {
    int command;
    CommandState state;
  };
  Case const cases[] = {
      {cmd::kNewConnWindow, {true, false}},
      {cmd::kTrainsWindow, {false, false}},
      {cmd::kArrDepWindow, {true, false}},
      {cmd::kZjrWindow, {true, false}},
      {cmd::kToggleTooltips, {true, false}},
      {cmd::kActiveOnly, {true, true}},
      {cmd::kToolbar, {true, false}},
      {cmd::kToolbarTexts, {false, true}},
      {cmd::kAutoUpdate, {false, true}},
      {cmd::kUpdateOffer, {false, false}},
      {cmd::kZjrForTimetableBase + 2, {true, false}},
      {cmd::kZjrForTimetableBase + 1, {false, false}},
      // Every window with options in its menu handles them; the settings
      // of a search only the connection window's view.
      {cmd::kOptions, {true, false}},
      {cmd::kParameters, {false, false}},
      {cmd::kConnTimetableBase + 1, {false, false}},
      {cmd::kSettingsTimetableBase, {false, false}},
  };
  for (Case const& c : cases) EXPECT_EQ(StateOf(c.command, context), c.state) << c.command;
  context.timetables = rail;
  EXPECT_EQ(StateOf(cmd::kZjrWindow, context), (CommandState{false, false}));
  // The offer needs an address, and a program that can be updated.
  context.running_from_cd = false;
  EXPECT_EQ(StateOf(cmd::kUpdateOffer, context), (CommandState{true, false}));
  context.update_offer_known = false;
  EXPECT_EQ(StateOf(cmd::kUpdateOffer, context), (CommandState{false, false}));
}

// Right clicks: each information pane has its menu, the update pane none;
// the timetable pane lists the loaded timetables above its options entry.
TEST(FrameMenus, PaneAndToolbarMenus) {
  std::vector<LoadedTimetable> two = {{"Železnice", 1}, {"MHD", 3}};
  auto commands = [](std::vector<MenuItem> const& items) {
    std::vector<int> ids;
    for (auto const& item : items) ids.push_back(item.command);
    return ids;
  };
  EXPECT_EQ(commands(PaneMenu(45000, two)), (std::vector<int>{cmd::kDirectOnly, cmd::kParameters}));
  EXPECT_EQ(commands(PaneMenu(45002, two)), std::vector<int>{cmd::kMoreParameters});
  EXPECT_EQ(commands(PaneMenu(45005, two)), std::vector<int>{cmd::kMeans});
  std::vector<MenuItem> timetables = PaneMenu(45007, two);
  EXPECT_EQ(commands(timetables),
            (std::vector<int>{cmd::kConnTimetableBase, cmd::kConnTimetableBase + 1, 0,
                              cmd::kSettingsTimetableBase}));
  EXPECT_EQ(timetables[1].text, "&2. MHD");
  EXPECT_EQ(timetables[3].text, "&Jízdní řády ...");
  EXPECT_TRUE(PaneMenu(45008, two).empty());
  EXPECT_TRUE(PaneMenu(0, two).empty());
  EXPECT_EQ(commands(ToolbarMenu()), (std::vector<int>{cmd::kToolbar, cmd::kToolbarTexts}));

  // A left click opens the options at the pane's page, but not on the
  // update pane.
  EXPECT_TRUE(PaneClickOpensOptions(45007));
  EXPECT_FALSE(PaneClickOpensOptions(45008));
  EXPECT_FALSE(PaneClickOpensOptions(-1));
}

// The stop timetable of a selected train starts at the minute it leaves the
// selected station; a line through the station twice shows its later pass.
TEST(Selection, DepartureMinuteAtTheStation) {
  auto stop = [](unsigned short station, short departure) {
    ROUTE2_REC record{};
    record.station = station;
    record.departure = departure;
    return record;
  };
  std::vector<ROUTE2_REC> route = {stop(5, 600), stop(7, 610), stop(9, 620), stop(7, 630),
                                   stop(11, -1)};
  struct Case {
    int station, minute;
  };
  Case const cases[] = {{5, 600}, {7, 630}, {9, 620}, {11, 0}, {42, 0}};
  for (Case const& c : cases) EXPECT_EQ(DepartureMinuteAt(route, c.station), c.minute) << c.station;
  EXPECT_EQ(DepartureMinuteAt({}, 5), 0);
}

// The connection window shows its settings in panes: the one timetable's
// change times and means only while it is the only one loaded.
TEST(FrameMenus, ConnectionWindowPanes) {
  EXPECT_EQ(StatusPanes(5000, 1), (std::vector<int>{45000, 45002, 45005, 45008}));
  EXPECT_EQ(StatusPanes(5000, 3), (std::vector<int>{45000, 45007, 45008}));
  EXPECT_EQ(StatusPanes(5010, 1), (std::vector<int>{45007, 45008}));

  SearchSettingsPanes base;
  base.max_changes = 5;
  base.window_direct = 1440;
  base.window_changes = 360;
  base.single_timetable = true;
  base.max_change_time = 120;
  base.min_change_time = 3;
  base.default_min_time = true;
  base.every_means = true;
  auto with = [&](auto change) {
    SearchSettingsPanes s = base;
    change(s);
    return s;
  };
  struct Case {
    const char* what;
    int pane;
    SearchSettingsPanes settings;
    const char *text, *tooltip;
  } const cases[] = {
      {"changes", 45000, base, " 5 př.,  6 hod ", "Max. počet přestupů, interval hledání"},
      {"direct", 45000, with([](auto& s) { s.direct_only = true; }), " 24 hod ",
       "Interval hledání"},
      {"percent", 45000, with([](auto& s) { s.delta_type = 1, s.delta_percent = 50; }),
       " 5 př.,  6 hod, 50 %", "Max. počet přestupů, interval hledání, max. odchylka"},
      {"km", 45000,
       with([](auto& s) { s.direct_only = true, s.delta_type = 2, s.delta_metres = 200000; }),
       " 24 hod, 200 km", "Interval hledání, max. odchylka"},
      {"hours", 45002, base, " 2 hod ", "Max čas na přestup"},
      {"minutes", 45002, with([](auto& s) { s.max_change_time = 90; }), " 90 min ",
       "Max čas na přestup"},
      {"minimum", 45002, with([](auto& s) { s.default_min_time = false; }), " 2 hod , 3 min ",
       "Max čas na přestup, min. čas na přestup"},
      {"direct change", 45002, with([](auto& s) { s.direct_only = true; }), "", ""},
      {"several change", 45002, with([](auto& s) { s.single_timetable = false; }), "", ""},
      {"all means", 45005, base, " * ", "Prostředky - všechny"},
      {"chosen means", 45005, with([](auto& s) { s.every_means = false; }), " ! ",
       "Prostředky - vybrané"},
      {"several means", 45005, with([](auto& s) { s.single_timetable = false; }), "", ""},
  };
  for (Case const& c : cases) {
    PaneText pane = SettingsPane(c.pane, c.settings);
    EXPECT_EQ(pane.text, c.text) << c.what;
    EXPECT_EQ(pane.tooltip, c.tooltip) << c.what;
  }
}

TEST(FrameMenus, PaneTexts) {
  PaneText count = TimetableCountPane(3);
  EXPECT_EQ(count.text, "3 j.ř. ");
  EXPECT_EQ(count.tooltip, "Jízdní řády - počet vybraných");
  EXPECT_EQ(UpdatePane(0, "x").text, "");
  EXPECT_EQ(UpdatePane(3, "").text, "OK");
  PaneText failed = UpdatePane(4, "Update.txt");
  EXPECT_EQ(failed.text, "chyba");
  EXPECT_EQ(failed.tooltip, "Při automatické aktualizaci aplikace došlo k chybě: Update.txt");
}

}  // namespace
}  // namespace vemo
