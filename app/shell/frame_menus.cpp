/*
 * Turns a window kind and the loaded timetables into plain lists of menus, buttons and status
 * panes, and computes a command's state on request. Nothing is remembered between calls, so the
 * lists must be built again when the timetables change. The parts are tied together by command
 * ids: an entry for timetable i carries a range base plus i, and that index counts in the full
 * list, even where some timetables are left out. A MenuItem holds no state; check marks and
 * greying come from StateOf.
 */
#include "shell/frame_menus.h"

#include <algorithm>

#include "shell/command_ids.h"
#include "shell/string_ids.h"
#include "shell/string_table.h"
#include "shell/text_fields.h"
#include "shell/timetable_kinds.h"
#include "shell/update_run.h"

namespace vemo {
namespace {

// The window kinds callers pass as plain ints. StateOf hands the same numbers to CanOpenNewFrame,
// so both sides must agree on them; 0 must stay unused, as it means "no window" below.
constexpr int kConnections = 5000, kArrDep = 5010, kTrains = 5020, kZjr = 5030, kMap = 5040;

// The test for an empty list is needed because all_of is true for one: with nothing loaded the
// windows get the general wording, not the flight wording. A single timetable of another kind has
// the same effect.
bool AllAir(std::span<const LoadedTimetable> timetables) {
  return !timetables.empty() && std::all_of(timetables.begin(), timetables.end(),
                                            [](auto const& t) { return t.kind == kKindAir; });
}

int CountCity(std::span<const LoadedTimetable> timetables) {
  return static_cast<int>(std::count_if(timetables.begin(), timetables.end(),
                                        [](auto const& t) { return t.kind == kKindCity; }));
}

MenuItem Command(int command, const char* text) { return {ItemType::kCommand, command, text, {}}; }
MenuItem Check(int command, const char* text) { return {ItemType::kCheck, command, text, {}}; }
MenuItem Separator() { return {ItemType::kSeparator, 0, {}, {}}; }

// Maps a command that opens a window to the kind it opens. The air commands share the kind of
// their ordinary twins, so StateOf applies one limit to both; 0 tells StateOf to go on to its
// other tests.
int WindowKindOfCommand(int command) {
  switch (command) {
    case cmd::kNewConnWindow:
      return kConnections;
    case cmd::kArrDepWindow:
    case cmd::kArrDepWindowAir:
      return kArrDep;
    case cmd::kTrainsWindow:
    case cmd::kTrainsWindowAir:
      return kTrains;
    case cmd::kZjrWindow:
      return kZjr;
    default:
      return 0;
  }
}

}  // namespace

// BuildMenus prints F10 behind the presets item by this test, so the key has to be bound by the
// same one or the menu text and the key disagree.
bool PresetsKeyed(int window_kind) { return window_kind == kConnections || window_kind == kArrDep; }

// Builds four menus in a fixed order. Lists that depend on the timetables are capped and numbered
// by position, so the result is valid only for the timetable order it was built from.
std::vector<TopMenu> BuildMenus(int window_kind, std::span<const LoadedTimetable> timetables,
                                std::span<const std::string> info_pages) {
  bool air = AllAir(timetables);
  std::vector<TopMenu> menus;

  TopMenu file{"&Soubor", {}};
  // The windows that show one timetable switch it from their first menu,
  // once there is another to switch to.
  int switchable = window_kind == kZjr ? CountCity(timetables)
                   : window_kind == kArrDep || window_kind == kTrains
                       ? static_cast<int>(timetables.size())
                       : 0;
  // The count only decides whether the popup appears. Its entries run over the full list, so that
  // the base plus i still names timetable i.
  if (switchable > 1) {
    MenuItem popup{ItemType::kSubmenu, 0, "&Jízdní řád", {}};
    // Ids must not run into the next range, so timetables past the cap are left out. The
    // drop-downs and the pane menu use the same cap and thus offer the same indexes.
    int count = std::min<int>(static_cast<int>(timetables.size()), cmd::kRangeSize - 1);
    for (int i = 0; i < count; ++i)
      popup.items.push_back({ItemType::kCheck,
                             cmd::kSettingsTimetableBase + i,
                             NumberedMenuText(i, timetables[i].name),
                             {}});
    file.items.push_back(std::move(popup));
    file.items.push_back(Separator());
  }
  int pages = std::min<int>(static_cast<int>(info_pages.size()), cmd::kRangeSize);
  for (int i = 0; i < pages; ++i)
    file.items.push_back(
        {ItemType::kCommand, cmd::kInfoPageBase + i, EscapeMnemonics(info_pages[i]), {}});
  // The separator goes in only after at least one page; otherwise the menu of a window without a
  // timetable popup would begin with a separator.
  if (pages > 0) file.items.push_back(Separator());
  file.items.push_back(Command(cmd::kExit, "&Konec\tAlt+F4"));
  menus.push_back(std::move(file));

  TopMenu view{"&Zobrazit", {}};
  // The toolbar entries use the same ids as ToolbarMenu, so one answer from StateOf serves both
  // places.
  view.items = {
      Check(cmd::kToolbar, "&Panel nástrojů"),
      Check(cmd::kToolbarTexts, "T&exty na panelu nástrojů"),
      Separator(),
      Check(cmd::kToggleTooltips, "&Bublinová nápověda"),
      Check(cmd::kActiveOnly, "&Jen platné"),
      Check(cmd::kLowDeck, "&Nízkopodlažní spoje"),
      Check(cmd::kHideNodes, "&Skrýt uzly"),
      Separator(),
      Command(cmd::kDateRemarkOptions, "&Datumové poznámky ..."),
      Command(cmd::kColourOptions, "&Barvy ..."),
      Command(cmd::kMarksOptions, "&Značky ..."),
      Separator(),
      Command(cmd::kPresets, PresetsKeyed(window_kind) ? "Předv&olby ...\tF10" : "Předv&olby ...")};
  menus.push_back(std::move(view));

  TopMenu windows{"&Okna", {}};
  windows.items.push_back(Command(cmd::kNewConnWindow, "Nové okno &spojení\tCtrl+N"));
  // Air data changes the command id along with the text. WindowKindOfCommand and DropDownBase list
  // both ids of each pair, so a new air variant has to be added there too.
  if (air) {
    windows.items.push_back(Command(cmd::kArrDepWindowAir, "&Přílety a odlety"));
    windows.items.push_back(Command(cmd::kTrainsWindowAir, "&Lety"));
  } else {
    windows.items.push_back(Command(cmd::kArrDepWindow, "&Příjezdy a odjezdy"));
    windows.items.push_back(Command(cmd::kTrainsWindow, "&Vlaky"));
  }
  // The same condition guards the toolbar button and the enabled state in StateOf; changing it in
  // one place only would leave a dead entry or hide a working command.
  if (CountCity(timetables) > 0)
    windows.items.push_back(Command(cmd::kZjrWindow, "&Zastávkové jízdní řády"));
  menus.push_back(std::move(windows));

  TopMenu help{"&Nápověda", {}};
  help.items.push_back(Command(cmd::kHelp, "&Obsah nápovědy\tF1"));
  help.items.push_back(Separator());
  // A single timetable needs no popup: the plain item carries the bare base, which is also the id
  // of index 0, so the handler sees the same command as for the first entry of a popup.
  if (timetables.size() == 1) {
    help.items.push_back(Command(cmd::kTimetableInfoBase, "&Informace o jízdním řádu"));
  } else if (!timetables.empty()) {
    MenuItem popup{ItemType::kSubmenu, 0, "&Informace o jízdních řádech", {}};
    int count = std::min<int>(static_cast<int>(timetables.size()), cmd::kRangeSize - 1);
    for (int i = 0; i < count; ++i)
      popup.items.push_back({ItemType::kCommand,
                             cmd::kTimetableInfoBase + i,
                             NumberedMenuText(i, timetables[i].name),
                             {}});
    help.items.push_back(std::move(popup));
  }
  help.items.push_back(Separator());
  help.items.push_back(Command(cmd::kInformation, "&Informace"));
  help.items.push_back(Command(cmd::kUpdateOffer, "Nabídka &aktualizací ..."));
  help.items.push_back(Check(cmd::kAutoUpdate, "Automatická akt&ualizace"));
  help.items.push_back(Separator());
  help.items.push_back(Command(cmd::kAbout, "&O aplikaci"));
  menus.push_back(std::move(help));
  return menus;
}

namespace {

ToolButton ToolSeparator() { return {0, {}, {}, false}; }

// The buttons of a window's own commands, before the program's: the
// timetable the window shows first, chosen from the drop-down of loaded
// timetables.
std::vector<ToolButton> WindowToolButtons(int window_kind,
                                          std::span<const LoadedTimetable> timetables,
                                          ToolbarChoice const& choice) {
  bool air = AllAir(timetables);
  int current = choice.current_timetable;
  // The range test comes first because the index is -1 until a timetable is on show, and may lie
  // past the end of a shorter list; both cases count as not city.
  bool city = current >= 0 && current < static_cast<int>(timetables.size()) &&
              timetables[current].kind == kKindCity;
  ToolButton timetable{cmd::kShownTimetable, "Jízdní řád", "Změní zobrazovaný jízdní řád", true};
  ToolButton find{cmd::kFind, "Hledat", "Hledat vlak", false};
  ToolButton find_next{cmd::kFindNext, "Další", "Hledat další vlak", false};
  // Changed parameters show on the button: the window is not showing all.
  ToolButton options{choice.default_parameters ? cmd::kOptions : cmd::kOptionsChanged, "Možnosti",
                     "Nastaví možnosti pro výpis/hledání", false};
  ToolButton print{cmd::kPrintFromToolbar, "Tisk", "Vytiskne údaje", false};
  ToolButton copy{cmd::kCopy, "Kopírovat", "Nakopíruje údaje do schránky", false};
  // One loaded timetable leaves nothing to switch to.
  std::vector<ToolButton> shown;
  if (timetables.size() > 1) shown.push_back(timetable);
  switch (window_kind) {
    case kArrDep: {
      std::vector<ToolButton> buttons = shown;
      if (city)
        buttons.push_back(
            {cmd::kShowAsZjr, "Zastávka", "Zobrazí odjezdy jako zastávkový jízdní řád", false});
      // Separates the timetable buttons from the rest only if there are some. With one city
      // timetable on show the bar starts with the stop button and a separator; with one rail
      // timetable it starts directly with the find button.
      if (!buttons.empty()) buttons.push_back(ToolSeparator());
      buttons.insert(buttons.end(),
                     {find,
                      find_next,
                      air ? ToolButton{cmd::kToggleArrDepAir, "Přílety", "Přílety / odlety", false}
                          : ToolButton{cmd::kToggleArrDep, "Příjezdy", "Příjezdy / odjezdy", false},
                      options,
                      ToolSeparator(),
                      {cmd::conn::kChooseFrom, "Z", "Nastavení Z", false},
                      {cmd::conn::kChooseTo, "Do", "Nastavení Do", false},
                      {cmd::conn::kSwap, "Zaměnit", "Zamění Z a Do", false},
                      {cmd::kObjectStations, "Objekt", "Nastavení objektu", false},
                      ToolSeparator(),
                      {cmd::kReset, "Nové", "Nastaví požadavky do výchozího stavu", false},
                      {cmd::kResetItem, "Položka", "Nastaví položku do výchozího stavu", false},
                      ToolSeparator(),
                      {cmd::kCalendar, "Kalendář", "Vyvolá okno s kalendářem", false},
                      print,
                      copy,
                      ToolSeparator()});
      return buttons;
    }
    case kTrains:
      shown.insert(shown.end(), {find, find_next, options, print, copy, ToolSeparator()});
      return shown;
    case kZjr:
      if (!shown.empty()) shown.push_back(ToolSeparator());
      shown.insert(shown.end(), {print, copy, ToolSeparator()});
      return shown;
    // The other kinds have no buttons of their own. They also get no closing separator, so the
    // program's buttons start the bar.
    default:
      return {};
  }
}

}  // namespace

std::vector<ToolButton> BuildToolButtons(int window_kind,
                                         std::span<const LoadedTimetable> timetables,
                                         ToolbarChoice const& choice) {
  bool several = timetables.size() > 1;
  bool air = AllAir(timetables);
  // The window's own buttons come first and bring their closing separator with them, so the
  // program's buttons can simply be appended.
  std::vector<ToolButton> buttons = WindowToolButtons(window_kind, timetables, choice);
  buttons.push_back({cmd::kNewConnWindow, "Spojení", "Nové okno spojení", false});
  if (air) {
    // The drop-down needs at least two timetables to choose from; in the map window this button
    // stays a plain one even then.
    buttons.push_back(
        {cmd::kArrDepWindowAir, "Přílety", "Přílety a odlety", several && window_kind != kMap});
    buttons.push_back({cmd::kTrainsWindowAir, "Lety", "Lety", several});
  } else {
    buttons.push_back(
        {cmd::kArrDepWindow, "Odjezdy", "Příjezdy a odjezdy", several && window_kind != kMap});
    buttons.push_back({cmd::kTrainsWindow, "Vlaky", "Vlaky", several});
  }
  int city = CountCity(timetables);
  // Counts city timetables rather than all, because this drop-down lists only those: one city and
  // three rail timetables give a plain button.
  if (city > 0)
    buttons.push_back({cmd::kZjrWindow, "Zastávky", "Zastávkové jízdní řády", city > 1});
  buttons.push_back({cmd::kHelp, "Nápověda", "Obsah nápovědy", false});
  return buttons;
}

// A drop-down entry's command is this base plus an index from DropDownTimetables, which takes the
// same base to decide what to list. 0 means that the button has no list.
int DropDownBase(int command) {
  switch (command) {
    case cmd::kArrDepWindow:
    case cmd::kArrDepWindowAir:
      return cmd::kArrDepForTimetableBase;
    case cmd::kTrainsWindow:
    case cmd::kTrainsWindowAir:
      return cmd::kTrainsForTimetableBase;
    case cmd::kZjrWindow:
      return cmd::kZjrForTimetableBase;
    case cmd::kShownTimetable:
      return cmd::kSettingsTimetableBase;
    case cmd::kOptions:
    case cmd::kOptionsChanged:
      return cmd::kConnTimetableBase;
    default:
      return 0;
  }
}

// Returns positions in the full list, not a fresh numbering. For the kinds rail, city, rail, city
// the stop-timetable base gives 1 and 3, and StateOf later looks up exactly these positions.
std::vector<int> DropDownTimetables(int base, std::span<const LoadedTimetable> timetables) {
  std::vector<int> indexes;
  int count = std::min<int>(static_cast<int>(timetables.size()), cmd::kRangeSize - 1);
  for (int i = 0; i < count; ++i)
    if (base != cmd::kZjrForTimetableBase || timetables[i].kind == kKindCity) indexes.push_back(i);
  return indexes;
}

std::vector<int> StatusPanes(int window_kind, int timetable_count) {
  if (window_kind != kConnections) return {45007, 45008};
  // No timetable at all is treated like several: the window shows the count pane instead of the
  // panes for one timetable's settings.
  if (timetable_count == 1) return {45000, 45002, 45005, 45008};
  return {45000, 45007, 45008};
}

std::vector<MenuItem> PaneMenu(int pane_id, std::span<const LoadedTimetable> timetables) {
  switch (pane_id) {
    case 45000:
      return {Command(cmd::kDirectOnly, "&Jen přímá spojení\tF8"),
              Command(cmd::kParameters, "&Parametry ...")};
    case 45002:
      return {Command(cmd::kMoreParameters, "&Další parametry ...")};
    case 45005:
      return {Command(cmd::kMeans, "&Prostředky ...")};
    // These entries fall in a range that StateOf reports as disabled, so they stay grey until the
    // connection view enables them.
    case 45007: {
      std::vector<MenuItem> items;
      int count = std::min<int>(static_cast<int>(timetables.size()), cmd::kRangeSize - 1);
      for (int i = 0; i < count; ++i)
        items.push_back({ItemType::kCommand,
                         cmd::kConnTimetableBase + i,
                         NumberedMenuText(i, timetables[i].name),
                         {}});
      items.push_back(Separator());
      items.push_back(Command(cmd::kSettingsTimetableBase, "&Jízdní řády ..."));
      return items;
    }
    default:
      return {};
  }
}

std::vector<MenuItem> ToolbarMenu() {
  return {Check(cmd::kToolbar, "Panel &nástrojů"),
          Check(cmd::kToolbarTexts, "T&exty na panelu nástrojů")};
}

bool PaneClickOpensOptions(int pane_id) { return pane_id >= 0 && pane_id != 45008; }

// Tests run from window commands through single ids to id ranges. A command that none of them
// covers ends at the default state, enabled and unchecked, so one that can be unavailable needs
// its own case here.
CommandState StateOf(int command, CommandContext const& context) {
  if (int kind = WindowKindOfCommand(command)) {
    bool enabled = CanOpenNewFrame(context.frames, kind);
    if (kind == kZjr) enabled = enabled && CountCity(context.timetables) > 0;
    return {enabled, false};
  }
  switch (command) {
    case cmd::kToggleTooltips:
      return {true, context.tooltips};
    case cmd::kActiveOnly:
      return {true, context.active_only};
    case cmd::kLowDeck:
      return {true, context.low_deck};
    case cmd::kHideNodes:
      return {true, context.hide_nodes};
    case cmd::kToolbar:
      return {true, context.toolbar_shown};
    // Without the toolbar its texts cannot be switched, but the check mark still shows the stored
    // choice.
    case cmd::kToolbarTexts:
      return {context.toolbar_shown, context.toolbar_texts};
    case cmd::kAutoUpdate:
      return {!context.running_from_cd, context.auto_update};
    case cmd::kUpdateOffer:
      return {!context.running_from_cd && context.update_offer_known, false};
    // Every window that offers its options in its menu handles them.
    case cmd::kOptions:
    case cmd::kOptionsChanged:
      return {true, false};
    // The settings and the timetables of a search belong to the connection
    // window: its view enables them; without it they stay off.
    case cmd::kDirectOnly:
    case cmd::kParameters:
    case cmd::kMoreParameters:
    case cmd::kMeans:
      return {false, false};
    default:
      break;
  }
  for (int base : {cmd::kSettingsTimetableBase, cmd::kConnTimetableBase})
    if (command >= base && command < base + cmd::kRangeSize) return {false, false};
  if (command >= cmd::kZjrForTimetableBase &&
      command < cmd::kZjrForTimetableBase + cmd::kRangeSize) {
    // The test above keeps the subtraction from going negative. An id past the loaded timetables
    // gives an index that is too large and is reported as disabled before the list is read.
    size_t i = command - cmd::kZjrForTimetableBase;
    return {i < context.timetables.size() && context.timetables[i].kind == kKindCity, false};
  }
  return {};
}

PaneText TimetableCountPane(int count) {
  return {FormatResString(sid::kTimetableCountPane, {count}),
          std::string(LoadResString(sid::kTimetableCountTooltip))};
}

PaneText SettingsPane(int pane_id, SearchSettingsPanes const& s) {
  switch (pane_id) {
    case 45000: {
      PaneText pane;
      if (s.direct_only) {
        // Minutes become whole hours by integer division, which drops the rest: 1440 gives 24, and
        // 90 gives 1.
        pane.text = FormatResString(sid::kDirectIntervalPane, {s.window_direct / 60});
        pane.tooltip = LoadResString(sid::kIntervalTooltip);
      } else {
        pane.text =
            FormatResString(sid::kChangesIntervalPane, {s.max_changes, s.window_changes / 60});
        pane.tooltip = LoadResString(sid::kChangesIntervalTooltip);
      }
      std::string delta;
      // Only types 1 and 2 add a detour limit; any other value leaves the suffix empty and the
      // pane as it is. Metres are cut to whole kilometres, so 2500 shows as 2 km.
      if (s.delta_type == 1)
        delta = ", " + std::to_string(s.delta_percent) + " %";
      else if (s.delta_type == 2)
        delta = ", " + std::to_string(s.delta_metres / 1000) + " km";
      if (!delta.empty()) {
        // The suffix starts with a comma, so one blank at the end of the resource text has to go
        // first, or it would stand before the comma.
        if (pane.text.ends_with(' ')) pane.text.pop_back();
        pane.text += delta;
        pane.tooltip += LoadResString(sid::kDetourTooltip);
      }
      return pane;
    }
    case 45002: {
      // Direct connections have no changes to time, so the pane is empty for them as well.
      if (s.direct_only || !s.single_timetable) return {};
      int m = s.max_change_time;
      // Whole hours are shown as hours and everything else as minutes: 120 gives 2 hours, 90 stays
      // 90 minutes, and 0 takes the hours form.
      PaneText pane{m % 60 != 0 ? FormatResString(sid::kMaxChangeMinutesPane, {m})
                                : FormatResString(sid::kMaxChangeHoursPane, {m / 60}),
                    std::string(LoadResString(sid::kMaxChangeTimeTooltip))};
      // A minimum that differs from the default is appended to the maximum, and the tooltip is
      // replaced, not extended, since it now has to explain both times.
      if (!s.default_min_time) {
        pane.text += FormatResString(sid::kMinChangePane, {s.min_change_time});
        pane.tooltip = LoadResString(sid::kChangeTimesTooltip);
      }
      return pane;
    }
    case 45005:
      if (!s.single_timetable) return {};
      if (s.every_means)
        return {FormatResString(sid::kAllMeansPane, {}),
                std::string(LoadResString(sid::kAllMeansTooltip))};
      return {FormatResString(sid::kChosenMeansPane, {}),
              std::string(LoadResString(sid::kChosenMeansTooltip))};
    default:
      return {};
  }
}

PaneText UpdatePane(int status, std::string const& detail) {
  // Per UpdateStatus.
  static const char* const kTexts[][2] = {
      {"", ""},
      {"start", "Spouští se ověření aktualizace"},
      {"akt.", "Probíhá ověření aktualizace"},
      {"OK", "Aplikace i data jsou aktuální"},
      {"chyba", "Při automatické aktualizaci aplikace došlo k chybě"},
      {"aktualizováno",
       "Aplikace a data byly aktualizovány, změny se projeví po novém spuštění aplikace"},
  };
  // The status is used directly as the row number, so this test must come before the lookup. The
  // table has rows 0 to 5; a new status needs a row in the same position.
  if (status < kUpdateStarting || status > kUpdateDone) return {};
  PaneText pane{kTexts[status][0], kTexts[status][1]};
  // The detail goes only into the tooltip, so the pane keeps its short text. Status 4 with a
  // detail shows "chyba", and the detail follows the error sentence after a colon.
  if (!detail.empty()) pane.tooltip += ": " + detail;
  return pane;
}

}  // namespace vemo
