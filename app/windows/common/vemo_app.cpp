/*
 * Runs the application from start to exit: it parses the arguments, loads the kernel and the
 * timetables behind a splash, opens the first window and then answers the menu commands. Start
 * drives the first part in a fixed order, and StartUp fills the shared state that frames and
 * commands use afterwards. OnCommand carries a command out, while OnUpdateCommand sets the enabled
 * and checked state of its entries. Changed settings reach the open frames as events. The program
 * update works in the background and reports through the main loop; OnExit stops it before the
 * settings are written.
 */
#include "vemo_app.h"

#include <wx/html/helpctrl.h>
#include <wx/kbdstate.h>
#include <wx/menu.h>
#include <wx/intl.h>
#include <wx/log.h>
#include <wx/sysopt.h>
#include <wx/tooltip.h>
#include <wx/clipbrd.h>
#include <wx/utils.h>

#include <algorithm>
#include <clocale>
#include <random>
#include <tuple>

#include "doc/window_services.h"
#include "print/cups_print_server.h"
#include "print/print_engine.h"
#include "shell/command_ids.h"
#include "shell/curl_downloader.h"
#include "shell/external_splash.h"
#include "shell/font_check.h"
#include "shell/kernel_binding.h"
#include "shell/paths.h"
#include "shell/program_start.h"
#include "shell/program_dates.h"
#include "shell/string_ids.h"
#include "shell/string_table.h"
#include "shell/text_fields.h"
#include "shell/timetable_kinds.h"
#include "shell/timetable_loader.h"
#include "shell/update_offer.h"
#include "shell/window_policy.h"
#include "about_dialog.h"
#include "app_options.h"
#include "app_printer.h"
#include "command_art.h"
#include "app_events.h"
#include "browser_dialog.h"
#include "conn_option_sheets.h"
#include "message_box.h"
#include "base/bound_kernel.h"
#include "pane_status_bar.h"
#include "presets_dialog.h"
#include "print_clipboard.h"
#include "program_print.h"
#include "shell_open.h"
#include "splash_window.h"
#include "timetable_dialogs.h"
#include "wx_load_ui.h"
#include "wx_messages.h"
#include "wx_text.h"

namespace vemo {

namespace {

// The range is half open: base is entry 0, and base + kRangeSize is already outside. Subtracting
// base from a command that passes gives the index of the timetable or page.
bool InRange(int command, int base) { return command >= base && command < base + cmd::kRangeSize; }

// Keeps the page items whose page exists with their names filled in, drops
// the others and the separators they leave.
void FitPageItems(wxMenu* menu, InfoPageItems const& items) {
  for (auto [command, kept, text] :
       {std::tuple{cmd::kTrainFormation, items.train_formation, &items.train_title},
        std::tuple{cmd::kStationPage, items.station_page, &items.station_name},
        std::tuple{cmd::kTownPage, items.town_page, &items.town_name}}) {
    // Menu items carry wx ids, not command numbers, hence the conversion. A menu without this
    // entry is left as it is.
    wxMenuItem* item = menu->FindChildItem(cmd::ToWxId(command));
    if (!item) continue;
    if (!kept) {
      menu->Destroy(item);
      continue;
    }
    // The label is the format and the name its argument. The name is escaped first, since a "&" in
    // a station name would otherwise be taken as a mnemonic mark and vanish from the text.
    item->SetItemLabel(U8(FormatText(FromWx(item->GetItemLabel()), {EscapeMnemonics(*text)})));
  }
  // Looked at only after the page items are gone, because a removed item can leave two separators
  // side by side.
  std::vector<bool> separators;
  for (wxMenuItem* item : menu->GetMenuItems()) separators.push_back(item->IsSeparator());
  // Each Destroy moves the later items up by one, so the positions hold only when they come from
  // the last to the first.
  for (int position : ExtraSeparators(separators))
    menu->Destroy(menu->FindItemByPosition(position));
}

}  // namespace

// The cast is unchecked and valid only while the running application is a VemoApp. Code that can
// run under another application needs a dynamic_cast, as in FitInfoPageItems.
VemoApp& App() { return static_cast<VemoApp&>(*wxApp::GetInstance()); }

VemoApp::VemoApp() = default;
VemoApp::~VemoApp() = default;

bool VemoApp::OnInit() {
  std::vector<std::string> args;
  for (int i = 1; i < argc; ++i) args.push_back(FromWx(argv[i]));
  // The help text of "/?" is what was asked for: the program ends with
  // success, without a window.
  return Start(args) || only_help_shown_;
}

// OnInit reports success after the help text, so wx goes on to this call. Without the test the
// main loop would start with no window to end it.
int VemoApp::OnRun() { return only_help_shown_ ? 0 : wxApp::OnRun(); }

void VemoApp::UseProgramLanguage() {
  // The locale is made once per process; a repeated Start keeps the first one, even if the
  // language letter has changed.
  if (locale_) return;
  wxLanguage language = wxLANGUAGE_CZECH;
  switch (UiLanguageLetter()) {
    case 'E':
      language = wxLANGUAGE_ENGLISH_UK;
      break;
    case 'G':
      language = wxLANGUAGE_GERMAN;
      break;
    case 'S':
      language = wxLANGUAGE_SLOVAK;
      break;
    default:
      break;
  }
  locale_ = std::make_unique<wxLocale>();
  if (wxLocale::IsAvailable(language)) {
    wxLogNull quiet;
    // GTK's and the system's texts follow the C library's locale; wx's
    // own catalogue comes with it.
    locale_->Init(language);
    // Numbers keep the point the program and its files write.
    setlocale(LC_NUMERIC, "C");
  } else {
    // Without the system's locale, wx's own texts at least.
    auto* translations = new wxTranslations;
    // Set takes ownership of the object, so nothing here deletes it.
    wxTranslations::Set(translations);
    translations->SetLanguage(language);
    translations->AddStdCatalog();
  }
}

// Clears the state of an earlier run first, so that it can be called again. The language is set
// before the first text is loaded, and the profile exists before StartUp reads from it. False
// means either that only the help was shown, which only_help_shown_ records, or that StartUp
// failed; started_ turns true only after StartUp has succeeded.
bool VemoApp::Start(std::vector<std::string> const& args) {
  args_ = args;
  options_ = {};
  frame_context_ = {};
  started_ = false;
  information_target_ = {};
  ParseArgs(args_, 0, &options_, nullptr);
  SetUiLanguage();
  UseProgramLanguage();
  if (options_.help_requested) {
    ShowMessageBox(nullptr, std::string(LoadResString(sid::kCommandLineHelp)),
                   wxOK | wxICON_INFORMATION);
    only_help_shown_ = true;
    return false;
  }
  if (help_dir_.empty()) help_dir_ = GetModuleDir() + "help";
  profile_ = std::make_unique<Profile>(Profile::DefaultPath());
  if (!StartUp()) return false;
  started_ = true;
  // Handlers added with Bind pile up, so a repeated Start must not add them again.
  if (!commands_bound_) BindCommands();
  commands_bound_ = true;
  StartUpdate();
  OpenFirstWindow();
  // A damaged settings file stopped nothing; the user learns of it, and of
  // where the file as it was is kept, once the program is up.
  std::string damage = ProfileLoadMessage(profile_->path(), profile_->load());
  if (!damage.empty()) ShowMessageBox(GetTopWindow(), damage, wxOK | wxICON_WARNING);
  return true;
}

// Loads what the windows need without opening a document frame. The kernel comes first, then the
// timetables, then the settings and the supports that depend on them, and last the shared window
// and print objects. A failure of the kernel or the timetables ends it with the splash already
// closed.
bool VemoApp::StartUp() {
  // The splash program beside Vemo when there is one, else our own window.
  ExternalSplash external;
  SplashWindow* splash = nullptr;
  if (!external.Start(GetModuleDir() + "Splash")) {
    splash = new SplashWindow();
    splash->Show();
    splash->Update();
  }
  WxLoadUi ui(splash);
  // Every way out of StartUp goes through here. The ui drops its pointer before the window is
  // destroyed, so that a later status text cannot reach a window that is gone.
  auto close_splash = [&] {
    ui.set_splash(nullptr);
    if (splash) splash->Destroy();
    splash = nullptr;
    external.WaitForEnd(10000);
  };

  if (!BindKernel(std::string(LoadResString(sid::kKernelLibrary)), args_, &options_, &kernel_,
                  &ui)) {
    close_splash();
    return false;
  }
  TimetableLoader loader(&kernel_, &ui,
                         LoadOptionsFor(options_, UiLanguageLetter(), TodayDayNumber()));
  if (!loader.LoadTimetables()) {
    close_splash();
    return false;
  }

  // Symbols in day remarks need the "Timetable" font.
  std::optional<std::string> font = FindFontFamilyFile("Timetable");
  settings_.symbol_font = font.has_value();
  // Mode 2 goes with the font, mode 1 without it. The font can be found with an empty file name;
  // there is then no file to take a date from, and the day below is 0.
  settings_.marks_mode = settings_.symbol_font ? 2 : 1;
  settings_.symbol_font_day = font && !font->empty() ? LatestFileDay(0, *font) : 0;
  settings_.LoadRemarksOptions(*profile_, kernel_);
  settings_.ApplyMarksMode(kernel_);
  // The two tab numbers go from the settings to the option sheets here, and SaveSettings brings
  // them back at the end.
  settings_.Load(*profile_);
  *COptionsConn::GetLastTab() = settings_.options_tab1;
  *COptions6::GetLastTab() = settings_.options_tab2;
  wxToolTip::Enable(settings_.tooltips);

  // The context holds bare pointers to the profile and the update state, so both must live as long
  // as a frame may use them.
  frame_context_.profile = profile_.get();
  frame_context_.update = &update_state_;
  frame_context_.menu_icons = options_.menu_icons;
  frame_context_.timetables = ReadLoadedTimetables(kernel_, UiLanguageLetter());
  ui.SplashText(std::string(LoadResString(sid::kLoadingSupplements)));
  info_pages_ = {};
  supports_ = BindTimetableSupports(kernel_, UiLanguageLetter(), profile_.get(), &info_pages_);
  frame_context_.info_page_titles = info_pages_.titles;
  // The print settings, then the windows' shared state: the parameter
  // layout told to the kernel and its defaults copied.
  print_.reset();
  // print_ is dropped before this line because it was built with the kernel of window_services_;
  // further down the two are made in the opposite order. The objects created under a null test are
  // kept over a repeated Start. Among them the print server must come before the printer, which
  // receives a pointer to it.
  window_services_.reset();
  if (!messages_) messages_ = std::make_unique<MainWindowMessages>();
  if (!print_server_) print_server_ = CreateCupsPrintServer();
  if (!printer_) printer_ = std::make_unique<AppPrinter>(print_server_.get());
  if (!clipboard_) clipboard_ = std::make_unique<WxClipboard>();
  window_services_ = std::make_unique<WindowServices>(
      kernel_, profile_.get(), &settings_, options_.direct_connections_default, UiLanguageLetter());
  print_ = std::make_unique<CPrintParam>(ProgramPrintServices(
      window_services_->kernel(), *messages_, *print_server_, *clipboard_, settings_, supports_));
  print_->LoadSettings(*profile_, UiLanguageLetter());
  // One icon per support and in the same order, so the same number finds both. A bundle without
  // icon 1 passes an empty path but still takes its place in the list.
  frame_context_.timetable_icons.clear();
  for (TimetableSupport const& support : supports_) {
    auto icon = support.bundle().icons.find(1);
    frame_context_.timetable_icons.push_back(
        TimetableBitmap(icon == support.bundle().icons.end() ? std::string() : icon->second));
  }
  close_splash();
  return true;
}

void VemoApp::OpenFirstWindow() {
  switch (options_.first_window_kind) {
    case 1:
      OpenFrame(WindowKind::kArrDep, -1);
      break;
    case 2:
      OpenFrame(WindowKind::kTrains, -1);
      break;
    // Stop timetables need at least one city timetable; without one the connections window opens
    // instead.
    case 3: {
      bool city = std::any_of(frame_context_.timetables.begin(), frame_context_.timetables.end(),
                              [](LoadedTimetable const& t) { return t.kind == kKindCity; });
      OpenFrame(city ? WindowKind::kStopTimetables : WindowKind::kConnections, -1);
      break;
    }
    default:
      OpenFrame(WindowKind::kConnections, -1);
      break;
  }
}

// Walks wx's own list of top-level windows, so no second list has to be kept in step. A closed
// frame can stay on that list until wx deletes it, and the two tests leave it out.
std::vector<DocumentFrame*> VemoApp::Frames() const {
  std::vector<DocumentFrame*> frames;
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* frame = dynamic_cast<DocumentFrame*>(window);
        frame && !frame->IsBeingDeleted() && !IsScheduledForDestruction(frame))
      frames.push_back(frame);
  return frames;
}

DocumentFrame* VemoApp::OpenFrame(WindowKind kind, int timetable) {
  if (auto* main = dynamic_cast<DocumentFrame*>(GetTopWindow())) main->SaveFrameState();
  // Asked before the new frame is made. Afterwards Frames() would find the new one as well, and
  // the answer would be true every time.
  bool another_of_kind = false;
  for (DocumentFrame* frame : Frames()) another_of_kind |= frame->kind() == kind;
  DocumentFrame* frame = MakeDocumentFrame(kind, timetable, frame_context_, another_of_kind);
  frame->Show();
  // From here on the new frame is the main one: MainWindowTimetable and AskSelection turn to it.
  SetTopWindow(frame);
  return frame;
}

DocumentFrame* VemoApp::FindOrOpen(WindowKind kind, int timetable, bool new_requested) {
  std::vector<DocumentFrame*> frames = Frames();
  // Filled in the order of frames, so the index in the decision is valid for both lists. Nothing
  // may open or close a frame between the two uses.
  std::vector<OpenFrameInfo> infos;
  for (DocumentFrame* frame : frames)
    infos.push_back({static_cast<int>(frame->kind()), frame->timetable(), frame->IsIconized()});
  OpenDecision decision = DecideFindOrOpen(infos, static_cast<int>(kind), timetable, new_requested);
  if (decision.action == OpenAction::kOpenNew) return OpenFrame(kind, timetable);
  DocumentFrame* frame = frames[decision.index];
  if (decision.restore && frame->IsIconized()) frame->Iconize(false);
  frame->Raise();
  frame->SetFocus();
  return frame;
}

// The event carries a pointer to the local record, and the window that handles it writes the
// answer there. The event must therefore be processed before this method returns; a queued one
// would write into a dead variable. Without an answer the record keeps its initial values, which
// is why callers test found.
SelectedObject VemoApp::AskSelection(bool arrivals) {
  SelectedObject record;
  if (wxWindow* main = GetTopWindow()) {
    wxCommandEvent ask(EVT_GET_SELECTED_OBJECT);
    ask.SetInt(arrivals ? 1 : 0);
    ask.SetClientData(&record);
    SendToDescendants(main, ask);
  }
  return record;
}

void VemoApp::ShowBoardForSelection(bool arrivals) {
  SelectedObject record = AskSelection(arrivals);
  if (!record.found) return;
  // The state of Ctrl is read now, while the command is handled: held down, it asks for a new
  // window instead of an open one.
  bool new_requested = wxGetKeyState(WXK_CONTROL);
  if (DocumentFrame* frame = FindOrOpen(WindowKind::kArrDep, record.timetable, new_requested))
    frame->ShowStationBoard(record);
}

void VemoApp::ShowZjrForSelection() {
  SelectedObject record = AskSelection(false);
  if (!record.found) return;
  bool new_requested = wxGetKeyState(WXK_CONTROL);
  DocumentFrame* frame = FindOrOpen(WindowKind::kStopTimetables, record.timetable, new_requested);
  if (!frame) return;
  ROUTE2_REC* route = nullptr;
  int count = kernel_.QoTrainRoute(record.timetable, record.train, &route);
  // A train the kernel does not know has no route; its minute is 0.
  if (count <= 0 || !route) {
    kernel_.QoError();
    count = 0;
  }
  // After a failure count is 0, so the span is empty and a null route is not read through.
  int minute = DepartureMinuteAt({route, static_cast<size_t>(count)}, record.station);
  frame->ShowTrainLine(record.station, record.partner, record.train, minute);
}

// Closing changes the list of windows, so the frames are collected first. OnUpdateDone goes on to
// its restart only when this returns true.
bool VemoApp::CloseAllFrames() {
  std::vector<DocumentFrame*> snapshot = Frames();
  return CloseFramesInOrder<DocumentFrame>(snapshot,
                                           [](DocumentFrame* frame) { return frame->Close(); });
}

void VemoApp::EnableFrames(bool enable) {
  for (DocumentFrame* frame : Frames()) frame->Enable(enable);
}

int VemoApp::MainWindowTimetable() const {
  auto* main = dynamic_cast<DocumentFrame*>(GetTopWindow());
  return main ? main->timetable() : -1;
}

// wx takes both ends of an id range as included, hence the end minus 1.
void VemoApp::BindCommands() {
  Bind(wxEVT_MENU, &VemoApp::OnCommand, this, cmd::kFirstWxId, cmd::WxIdEnd() - 1);
  Bind(wxEVT_UPDATE_UI, &VemoApp::OnUpdateCommand, this, cmd::kFirstWxId, cmd::WxIdEnd() - 1);
}

// A command with a number of its own returns from inside the switch; only the default case reaches
// the ranges below it. What matches nothing there, such as a stop timetable entry for a timetable
// that is not a city one or a page index past the end, is skipped so that wx can look for another
// handler.
void VemoApp::OnCommand(wxCommandEvent& event) {
  int command = cmd::FromWxId(event.GetId());
  std::vector<LoadedTimetable> const& timetables = frame_context_.timetables;
  // Accepts any number, since MainWindowTimetable gives -1 when the top window is not a document
  // frame.
  auto is_city = [&](int i) {
    return i >= 0 && i < static_cast<int>(timetables.size()) && timetables[i].kind == kKindCity;
  };
  switch (command) {
    case cmd::kNewConnWindow:
      OpenFrame(WindowKind::kConnections, -1);
      return;
    case cmd::kArrDepWindow:
    case cmd::kArrDepWindowAir:
      OpenFrame(WindowKind::kArrDep, MainWindowTimetable());
      return;
    case cmd::kTrainsWindow:
    case cmd::kTrainsWindowAir:
      OpenFrame(WindowKind::kTrains, MainWindowTimetable());
      return;
    // A city timetable of the main window is opened directly. Otherwise the window opens with -1
    // if any city timetable is loaded, and without one nothing happens.
    case cmd::kZjrWindow: {
      int single = MainWindowTimetable();
      if (is_city(single))
        OpenFrame(WindowKind::kStopTimetables, single);
      else if (std::any_of(timetables.begin(), timetables.end(),
                           [](auto const& t) { return t.kind == kKindCity; }))
        OpenFrame(WindowKind::kStopTimetables, -1);
      return;
    }
    case cmd::kExit:
      CloseAllFrames();
      return;
    case cmd::kPresets: {
      // For the search state of the window in front.
      auto* frame = dynamic_cast<DocumentFrame*>(wxGetActiveWindow());
      // The active window may be a dialog or none of ours; the main window then stands in. A frame
      // without a search state leaves the command without effect.
      if (!frame) frame = dynamic_cast<DocumentFrame*>(GetTopWindow());
      CConnDoc* doc = frame ? frame->search_state() : nullptr;
      if (doc && window_services_)
        ShowPresetsDialog(frame, *doc, window_services_->global_index(), *messages_);
      return;
    }
    case cmd::kArrivalsList:
    case cmd::kDeparturesList:
      ShowBoardForSelection(command == cmd::kArrivalsList);
      return;
    case cmd::kZjrForSelection:
      ShowZjrForSelection();
      return;
    case cmd::kInformation:
      ShowBrowserPage(InformationPage(GetModuleDir()));
      return;
    case cmd::kUpdateOffer: {
      BrowserPage page = UpdateOffer(GetModuleDir(), dynamic_cast<DocumentFrame*>(GetTopWindow()));
      if (!page.url.empty()) ShowBrowserPage(page);
      return;
    }
    case cmd::kAutoUpdate:
      settings_.auto_update = !settings_.auto_update;
      return;
    case cmd::kTrainFormation: {
      BrowserPage page = TrainFormationPage();
      if (!page.url.empty()) ShowBrowserPage(page);
      return;
    }
    case cmd::kStationPage:
    case cmd::kTownPage: {
      // The target is the one stored by the last PrepareInfoPageItems call, so it belongs to the
      // menu shown last. Its timetable can lie outside supports_, which the next test catches.
      InformationTarget const& target = information_target_;
      if (target.timetable < 0 || target.timetable >= static_cast<int>(supports_.size())) return;
      TimetableSupport const& support = supports_[target.timetable];
      std::string path = command == cmd::kStationPage
                             ? support.GetStationPagePath(target.station_page)
                             : support.GetTownPagePath(target.town_page);
      if (!path.empty()) OpenWithShell(path);
      return;
    }
    case cmd::kHelp:
      ShowHelp();
      return;
    case cmd::kAbout: {
      AboutDialog about(GetTopWindow(), kernel_.QoVer());
      about.ShowModal();
      return;
    }
    case cmd::kToggleTooltips:
      settings_.tooltips = !settings_.tooltips;
      // The switch works for the whole program at once; the event then lets the open windows
      // follow.
      wxToolTip::Enable(settings_.tooltips);
      BroadcastToFrames(EVT_TOOLTIPS_CHANGED);
      return;
    case cmd::kActiveOnly:
      settings_.active_only = !settings_.active_only;
      SendToFrames(EVT_ACTIVE_ONLY_CHANGED);
      return;
    case cmd::kLowDeck:
      settings_.low_deck = !settings_.low_deck;
      SendToFrames(EVT_LOW_DECK_CHANGED);
      return;
    case cmd::kHideNodes:
      settings_.hide_nodes = !settings_.hide_nodes;
      SendToFrames(EVT_NODES_CHANGED);
      return;
    case cmd::kDateRemarkOptions:
    case cmd::kColourOptions:
    case cmd::kMarksOptions:
      ShowProgramOptions(command);
      return;
    default:
      break;
  }
  // The per-timetable entries of the drop-downs open a further frame
  // without the limit of three.
  if (InRange(command, cmd::kArrDepForTimetableBase))
    OpenFrame(WindowKind::kArrDep, command - cmd::kArrDepForTimetableBase);
  else if (InRange(command, cmd::kTrainsForTimetableBase))
    OpenFrame(WindowKind::kTrains, command - cmd::kTrainsForTimetableBase);
  else if (InRange(command, cmd::kZjrForTimetableBase) &&
           is_city(command - cmd::kZjrForTimetableBase))
    OpenFrame(WindowKind::kStopTimetables, command - cmd::kZjrForTimetableBase);
  else if (InRange(command, cmd::kTimetableInfoBase) &&
           command - cmd::kTimetableInfoBase < kernel_.QoQoCount())
    ShowTimetableInfo(command - cmd::kTimetableInfoBase);
  else if (InRange(command, cmd::kInfoPageBase) &&
           command - cmd::kInfoPageBase < static_cast<int>(info_pages_.paths.size()))
    OpenWithShell(info_pages_.paths[command - cmd::kInfoPageBase]);
  else
    event.Skip();
}

// wx sends this event again and again while the program is idle, so it must stay quick and change
// nothing but the event. The state is worked out afresh each time from the settings and the open
// frames, which is why the commands never have to refresh the menus themselves.
void VemoApp::OnUpdateCommand(wxUpdateUIEvent& event) {
  std::vector<OpenFrameInfo> infos;
  for (DocumentFrame* frame : Frames())
    infos.push_back({static_cast<int>(frame->kind()), frame->timetable(), frame->IsIconized()});
  CommandContext context;
  context.timetables = frame_context_.timetables;
  context.frames = infos;
  context.tooltips = settings_.tooltips;
  context.active_only = settings_.active_only;
  context.low_deck = settings_.low_deck;
  context.hide_nodes = settings_.hide_nodes;
  context.auto_update = settings_.auto_update;
  context.running_from_cd = running_from_cd_;
  context.update_offer_known = !OfferAddress().empty();
  CommandState state = StateOf(cmd::FromWxId(event.GetId()), context);
  event.Enable(state.enabled);
  if (event.GetSetChecked() || state.checked) event.Check(state.checked);
}

TimetableInfoTexts VemoApp::TimetableInfo(int timetable) {
  TimetableFacts facts;
  TIMETABLEINFO_REC* info = kernel_.QoQoInfo(timetable);
  // An unknown timetable gives empty texts, and the dialog then opens with empty fields.
  if (!info) return {};
  auto dmy = [](DMY_REC const& d) { return Dmy{d.day, d.month, d.year}; };
  int language = kernel_.QoGetLangIndex(timetable, UiLanguageLetter());
  // A language outside the table falls back to the first one: with language_count 2, both -1 and 2
  // become 0.
  if (language < 0 || language >= info->language_count) language = 0;
  if (info->names) facts.name = kernel_.FromKernel(info->names[language]);
  if (info->descriptions) facts.description = kernel_.FromKernel(info->descriptions[language]);
  facts.data_from = dmy(info->data_from);
  facts.data_to = dmy(info->data_to);
  facts.first_day = dmy(info->first_day);
  facts.last_day = dmy(info->last_day);
  facts.created = dmy(info->created);
  facts.id = info->id;
  // A std::string cannot be built from a null pointer, so a missing path becomes an empty text.
  facts.path = info->path ? info->path : "";
  char** extensions = nullptr;
  int count = kernel_.QoGetExtensions(timetable, &extensions);
  for (int i = 0; i < count && extensions; ++i)
    if (extensions[i]) facts.extensions.push_back(extensions[i]);
  if (timetable < static_cast<int>(supports_.size()) &&
      !supports_[timetable].bundle().folder.empty())
    facts.resource_path = supports_[timetable].bundle().folder;
  return MakeTimetableInfoTexts(facts);
}

void VemoApp::ShowProgramOptions(int command) {
  BoundKernel kernel(kernel_);
  wxWindow* parent = GetTopWindow();
  if (command == cmd::kDateRemarkOptions) {
    COptions7 dialog(parent, kernel, settings_);
    // Remark events go out only after a real change, while the colour sheet below sends its event
    // after every OK.
    if (dialog.ShowModal() == wxID_OK && dialog.changed()) BroadcastToFrames(EVT_REMARKS_CHANGED);
  } else if (command == cmd::kMarksOptions) {
    CMarks dialog(parent, settings_);
    if (dialog.ShowModal() != wxID_OK || !dialog.changed()) return;
    // The kernel gets the new mode before the frames hear of it. In the other order a frame that
    // asks the kernel again while handling the event would still get the old marks.
    settings_.ApplyMarksMode(kernel_);
    BroadcastToFrames(EVT_REMARKS_CHANGED);
  } else {
    COptions8 dialog(parent, kernel, settings_, supports_, profile_.get(), UiLanguageLetter());
    if (dialog.ShowModal() == wxID_OK) BroadcastToFrames(EVT_COLORS_CHANGED);
  }
}

void VemoApp::ShowTimetableInfo(int timetable) {
  // Bundle icons count from 1 and this array from 0, so icon 2 lands in icons[1]. A missing icon
  // leaves its path empty, which the dialog accepts.
  std::string icons[2];
  if (timetable >= 0 && timetable < static_cast<int>(supports_.size()))
    for (int i = 0; i < 2; ++i)
      if (auto icon = supports_[timetable].bundle().icons.find(i + 1);
          icon != supports_[timetable].bundle().icons.end())
        icons[i] = icon->second;
  TimetableInfoDialog dialog(GetTopWindow(), TimetableInfo(timetable), icons[0], icons[1]);
  dialog.ShowModal();
}

// Once per run, when automatic update is on, the program does not run from
// a CD and an update server is set.
void VemoApp::StartUpdate() {
  // Stored before the early return, because OnUpdateCommand needs it even when no update runs.
  running_from_cd_ = IsRunningFromCd();
  std::string index_url = UpdateIndexUrl(settings_.update_server);
  if (!settings_.auto_update || running_from_cd_ || index_url.empty()) return;
  // CallAfter runs the work it is given later in the main loop. OnUpdateDone shows a message box
  // and closes windows, which must not happen in another thread.
  UpdateRunOptions options{GetModuleDir(), index_url, nullptr};
  update_thread_.Start(
      options, std::make_unique<CurlDownloader>(update_thread_.cancel_flag()),
      std::make_unique<PosixUpdateFiles>(), &update_state_,
      [](std::function<void()> work) { wxTheApp->CallAfter(std::move(work)); },
      [this](int status) { OnUpdateDone(status); });
}

void VemoApp::OnUpdateDone(int status) {
  if (status != kUpdateDone) return;
  int answer =
      ShowMessageBox(GetTopWindow(), std::string(LoadResString(sid::kUpdatedRestartQuestion)),
                     wxYES_NO | wxICON_QUESTION | wxSTAY_ON_TOP);
  // The restart needs both a yes and all frames closed; if one frame refuses to close, the program
  // simply goes on.
  if (answer != wxID_YES || !CloseAllFrames()) return;
  // The program's own file, started again without a shell.
  std::string self = GetModuleFilePath();
  // As an argument list the path stays one piece even with spaces in it; the null pointer ends the
  // list.
  const char* argv[] = {self.c_str(), nullptr};
  wxExecute(const_cast<char**>(argv), wxEXEC_ASYNC);
}

void VemoApp::PrepareInfoPageItems(wxMenu* menu, int timetable, int train, int station, int date) {
  InfoPageItems items =
      PrepareInfoPages(kernel_, supports_, timetable, train, station, date, UiLanguageLetter(),
                       !TrainFormationAddress(settings_.formation_server).empty());
  // Stored even without a menu, since the commands for the train formation, the station page and
  // the town page read it later.
  information_target_ = items.target;
  if (menu) FitPageItems(menu, items);
}

void FitInfoPageItems(wxMenu* menu, int timetable, int train, int station, int date) {
  if (auto* app = dynamic_cast<VemoApp*>(wxTheApp))
    app->PrepareInfoPageItems(menu, timetable, train, station, date);
  else if (menu)
    FitPageItems(menu, {});
}

BrowserPage VemoApp::TrainFormationPage() {
  return vemo::TrainFormationPage(kernel_, TrainFormationAddress(settings_.formation_server),
                                  information_target_, UiLanguageLetter());
}

std::string VemoApp::OfferAddress() const {
  return UpdateOfferAddress(settings_.update_server, options_.update_offer_address);
}

BrowserPage VemoApp::UpdateOffer(std::string const& program_dir, DocumentFrame* status_frame) {
  std::string address = OfferAddress();
  if (address.empty()) return {};
  wxBusyCursor wait;
  // status_frame is null when the top window is not a document frame; the progress texts are then
  // dropped and the page is still made.
  auto status = [status_frame](int id) {
    if (status_frame) status_frame->panes()->SetPane(0, std::string(LoadResString(id)), {});
  };
  status(321);
  OfferFacts facts;
  // Keeps the low 15 bits, so the number lies in 0..32767: 74565 becomes 9029.
  facts.random = std::random_device{}() & 0x7FFF;
  facts.kernel_day =
      LatestFileDay(0, program_dir + std::string(LoadResString(sid::kKernelLibrary)));
  facts.font_day = settings_.symbol_font_day;
  status(322);
  facts.timetables = InstalledFiles(program_dir, ".qo");
  status(323);
  facts.fares = InstalledFiles(program_dir, ".qop");
  status(325);
  facts.maps = InstalledFiles(program_dir, ".qom");
  facts.program_dir = program_dir;
  status(328);
  return UpdateOfferPage(address, facts);
}

// A page with a message is an error and shows only that text; otherwise the dialog opens with the
// address. The first status pane is emptied at the end in both cases, which also removes the
// progress text left by UpdateOffer.
void VemoApp::ShowBrowserPage(BrowserPage const& page) {
  auto* frame = dynamic_cast<DocumentFrame*>(GetTopWindow());
  if (!page.message.empty()) {
    ShowMessageBox(frame, page.message, wxOK | wxICON_ERROR | wxSTAY_ON_TOP);
  } else {
    BrowserDialog dialog(frame, profile_.get(), page.placement_value_id, page.url, page.title,
                         page.error_text);
    dialog.ShowModal();
  }
  if (frame) frame->panes()->SetPane(0, "", {});
}

void VemoApp::OpenWithShell(std::string const& target) {
  if (auto error = ShellOpen(target)) ShowMessageBox(GetTopWindow(), *error, wxOK | wxICON_WARNING);
}

void VemoApp::ShowHelp() {
  // Built at the first request and kept, so the book is added once.
  if (!help_) {
    // The desktop's MIME database calls ".htm" XHTML, which wx's help
    // viewer would show as plain text; its own table says HTML.
    wxSystemOptions::SetOption(wxS("filesys.no-mimetypesmanager"), 1);
    help_ = std::make_unique<wxHtmlHelpController>(wxHF_DEFAULT_STYLE);
    help_->AddBook(U8(help_dir_ + "/vemo.hhp"));
  }
  help_->DisplayContents();
}

// Passes the event on through SendToDescendants, for changes that concern the windows inside the
// frames too. SendToFrames below gives it to the frame's own handler only.
void VemoApp::BroadcastToFrames(wxEventType type) {
  for (DocumentFrame* frame : Frames()) SendToDescendants(frame, wxCommandEvent(type));
}

void VemoApp::SendToFrames(wxEventType type) {
  for (DocumentFrame* frame : Frames()) {
    // A fresh event for each frame, so that what one handler does to it, such as skipping it, does
    // not carry over to the next.
    wxCommandEvent event(type);
    frame->GetEventHandler()->ProcessEvent(event);
  }
}

void VemoApp::SaveSettings() {
  // Before a successful start the settings may still hold defaults instead of the stored values,
  // and saving them would overwrite the user's own. The flush below needs only a profile.
  if (started_) {
    // Remark options are written only after a change, unlike the other settings, which are written
    // each time.
    if (settings_.remarks_changed) settings_.SaveRemarksOptions(*profile_, kernel_);
    if (print_) print_->SaveSettings(*profile_);
    settings_.options_tab1 = *COptionsConn::GetLastTab();
    settings_.options_tab2 = *COptions6::GetLastTab();
    settings_.Save(*profile_);
    if (window_services_) window_services_->presets().Save();
  }
  // Everything saved at exit reaches the disk now.
  if (profile_) profile_->Flush();
}

int VemoApp::OnExit() {
  // Downloads stop at once; a swap in progress may finish.
  update_thread_.Stop(5000);
  help_.reset();
  // Needs print_, window_services_ and profile_, so none of them may be released before this call.
  SaveSettings();
  // A copy stays on the clipboard after the program has ended.
  if (wxTheClipboard) wxTheClipboard->Flush();
  return wxApp::OnExit();
}

}  // namespace vemo
