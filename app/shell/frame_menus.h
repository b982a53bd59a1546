#pragma once
// The menus, toolbar buttons and status panes of the document windows, as
// data: what each kind of window shows for the loaded timetables and how
// each command is enabled and checked. The windows build themselves from it.
#include <span>
#include <string>
#include <vector>

#include "shell/window_policy.h"

namespace vemo {

// What the menus depend on: the loaded timetables in index order.
struct LoadedTimetable {
  std::string name;  // in the program's language
  int kind = 1;      // 1 rail, 2 bus, 3 city, 4 air
};

enum class ItemType { kCommand, kCheck, kSeparator, kSubmenu };

struct MenuItem {
  ItemType type = ItemType::kCommand;
  int command = 0;
  std::string text;
  std::vector<MenuItem> items;  // of a submenu
};

struct TopMenu {
  std::string title;
  std::vector<MenuItem> items;
};

// A button; command 0 is a separator.
struct ToolButton {
  int command = 0;
  std::string label;  // shown on the text toolbar
  std::string tooltip;
  bool drop_down = false;  // lists the timetables (base + index)
};

// `info_pages` are the titles of the general information pages, entries
// 40700 + i of the first menu.
std::vector<TopMenu> BuildMenus(int window_kind, std::span<const LoadedTimetable> timetables,
                                std::span<const std::string> info_pages = {});
// What a window's own buttons follow besides the loaded timetables.
struct ToolbarChoice {
  int current_timetable = -1;      // the timetable on show; -1 none yet
  bool default_parameters = true;  // the options button of unchanged ones
  bool operator==(ToolbarChoice const&) const = default;
};
std::vector<ToolButton> BuildToolButtons(int window_kind,
                                         std::span<const LoadedTimetable> timetables,
                                         ToolbarChoice const& choice = {});
// The range base a drop-down button lists the timetables with; 0 for none.
int DropDownBase(int command);
// The timetables a drop-down of that base offers (the stop-timetable range
// offers city timetables only).
std::vector<int> DropDownTimetables(int base, std::span<const LoadedTimetable> timetables);

// Whether F10 shows the presets in the window kind (the windows with place
// inputs); elsewhere it is the desktop's key for the menu bar.
bool PresetsKeyed(int window_kind);

// The status panes after pane 0, by id. The connection window shows its
// search settings; those of one timetable only while it is the only one
// loaded.
std::vector<int> StatusPanes(int window_kind, int timetable_count);

// The menu a right click on a status pane shows; empty for a pane without
// one.
std::vector<MenuItem> PaneMenu(int pane_id, std::span<const LoadedTimetable> timetables);
// The menu a right click on the toolbar shows.
std::vector<MenuItem> ToolbarMenu();
// Whether a left click on the pane opens the options at its page: every
// pane but the update pane (45008); -1 is no pane.
bool PaneClickOpensOptions(int pane_id);

// What the commands' enabled and checked states are computed from.
struct CommandContext {
  std::span<const LoadedTimetable> timetables;
  std::span<const OpenFrameInfo> frames;
  bool tooltips = true, active_only = true, low_deck = true, hide_nodes = true;
  bool toolbar_shown = true, toolbar_texts = true;
  bool running_from_cd = false, auto_update = true;
  // An update-offer address is known (a server, or one on the command line).
  bool update_offer_known = true;
};

struct CommandState {
  bool enabled = true;
  bool checked = false;
  bool operator==(CommandState const&) const = default;
};

CommandState StateOf(int command, CommandContext const& context);

// The pane's text and tooltip; an empty text hides nothing but shows
// nothing.
struct PaneText {
  std::string text, tooltip;
};
// 45007: the number of timetables the window uses; 45008: the update
// status 0..5 (with its detail text).
PaneText TimetableCountPane(int count);

// What the connection window's setting panes show, from its parameters.
struct SearchSettingsPanes {
  bool direct_only = false;
  int max_changes = 0;
  int window_direct = 0, window_changes = 0;  // minutes
  int delta_type = 0, delta_percent = 0, delta_metres = 0;
  // The timetable's own settings; false: several take part, and the
  // change-time and means panes show nothing.
  bool single_timetable = false;
  int max_change_time = 0, min_change_time = 0;  // minutes
  bool default_min_time = false;
  // The timetable's type mask is the default one: every means of
  // transport takes part.
  bool every_means = false;
  bool operator==(SearchSettingsPanes const&) const = default;
};
// 45000 the changes and search interval, 45002 the change times, 45005
// whether every means of transport takes part; empty for another pane.
PaneText SettingsPane(int pane_id, SearchSettingsPanes const& settings);
PaneText UpdatePane(int status, std::string const& detail);

}  // namespace vemo
