/*
 * Builds the frame shared by the window kinds: menus and toolbar made from item data, status
 * panes, and the bar state and placement kept in the profile. The constructor reads the saved bar
 * state, builds the parts, restores the placement and enforces the minimum size, then binds the
 * handlers that correct the position once the window is on screen. Menu commands pass through
 * TryBefore to the view before the frame's own handlers see them. Closing the window writes the
 * state back under the section of its kind, so the next frame of that kind starts from it.
 */
#include "document_frame.h"

#include <wx/app.h>
#include <wx/display.h>
#include <wx/iconbndl.h>
#include <wx/menu.h>
#include <wx/toolbar.h>
#include <wx/utils.h>

#include <algorithm>
#include <map>
#include <random>

#include "shell/command_ids.h"
#include "shell/profile.h"
#include "shell/string_ids.h"
#include "shell/string_table.h"
#include "shell/text_fields.h"
#include "shell/update_run.h"
#include "shell/window_policy.h"
#include "command_art.h"
#include "gtk_native.h"
#include "pane_status_bar.h"
#include "wx_text.h"

namespace vemo {
namespace {

constexpr int kWindowPosition = 4013;
// Raised in the constructor and lowered in the destructor, so a closed frame still counts until wx
// really deletes it.
int frame_count = 0;

// The timetable an entry of a per-timetable range names; -1 for others
// (the information pages and the change stations name none).
int TimetableOfEntry(int command) {
  // The ranges are half open: base + 3 names timetable 3, while base + kRangeSize is already
  // outside.
  for (int base :
       {cmd::kTimetableInfoBase, cmd::kSettingsTimetableBase, cmd::kArrDepForTimetableBase,
        cmd::kTrainsForTimetableBase, cmd::kConnTimetableBase, cmd::kZjrForTimetableBase})
    if (command >= base && command < base + cmd::kRangeSize) return command - base;
  return -1;
}

// Commands show their pictures; entries that name a timetable show its icon.
void SetEntryBitmap(wxMenuItem* entry, int command, FrameContext const& context) {
  if (!context.menu_icons) return;
  int timetable = TimetableOfEntry(command);
  if (timetable >= 0) {
    // A timetable without an icon in the context leaves its entry plain instead of reading past
    // the vector.
    if (timetable < static_cast<int>(context.timetable_icons.size()))
      entry->SetBitmap(context.timetable_icons[timetable]);
  } else if (command < cmd::kInfoPageBase || command >= cmd::kInfoPageBase + cmd::kRangeSize) {
    entry->SetBitmap(CommandBitmap(command));
  }
}

// Each kind of window shows the picture of the command that opens it; the
// map, which no command of the frames opens, shows the program's.
wxIconBundle KindIcons(WindowKind kind) {
  // 0 stands for "no command" and selects the program's icon below.
  int command = 0;
  switch (kind) {
    case WindowKind::kConnections:
      command = cmd::kNewConnWindow;
      break;
    case WindowKind::kArrDep:
      command = cmd::kArrDepWindow;
      break;
    case WindowKind::kTrains:
      command = cmd::kTrainsWindow;
      break;
    case WindowKind::kStopTimetables:
      command = cmd::kZjrWindow;
      break;
    case WindowKind::kMap:
      break;
  }
  wxIconBundle bundle;
  for (int size : {16, 32}) {
    wxIcon icon;
    icon.CopyFromBitmap(command ? CommandBitmap(command, size) : ProgramIcon(size));
    bundle.AddIcon(icon);
  }
  return bundle;
}

}  // namespace

// Submenus are built by recursion and belong to the menu they are appended to; the caller owns the
// outermost one. Check items get no picture, since their place shows the mark.
wxMenu* MakeMenu(std::vector<MenuItem> const& items, FrameContext const& context) {
  auto* menu = new wxMenu;
  for (MenuItem const& item : items) {
    switch (item.type) {
      case ItemType::kSeparator:
        menu->AppendSeparator();
        break;
      case ItemType::kSubmenu:
        menu->AppendSubMenu(MakeMenu(item.items, context), U8(item.text));
        break;
      case ItemType::kCheck:
        menu->AppendCheckItem(cmd::ToWxId(item.command), U8(item.text));
        break;
      case ItemType::kCommand: {
        // The picture is set before Append, because some wx ports create the native item there and
        // ignore a later bitmap.
        auto* entry = new wxMenuItem(menu, cmd::ToWxId(item.command), U8(item.text));
        SetEntryBitmap(entry, item.command, context);
        menu->Append(entry);
        break;
      }
    }
  }
  return menu;
}

int SectionIdOf(WindowKind kind) {
  switch (kind) {
    case WindowKind::kConnections:
      return 4014;
    case WindowKind::kArrDep:
      return 4047;
    case WindowKind::kTrains:
      return 4055;
    case WindowKind::kStopTimetables:
      return 4083;
    case WindowKind::kMap:
      return 4101;
  }
  // Reached only by a value that is none of the enumerators; it shares the section of the
  // connection windows.
  return 4014;
}

namespace {
// A local static is made on first use, so registering a maker does not depend on the order in
// which globals are initialised.
std::map<WindowKind, FrameMaker>& FrameMakers() {
  static std::map<WindowKind, FrameMaker> makers;
  return makers;
}
}  // namespace

void SetFrameMaker(WindowKind kind, FrameMaker maker) { FrameMakers()[kind] = std::move(maker); }

DocumentFrame* MakeDocumentFrame(WindowKind kind, int timetable, FrameContext const& context,
                                 bool random_place) {
  // An empty maker counts as none, since calling an empty std::function throws.
  auto maker = FrameMakers().find(kind);
  if (maker != FrameMakers().end() && maker->second)
    return maker->second(timetable, context, random_place);
  return new DocumentFrame(kind, timetable, context, random_place);
}

int DocumentFrame::Count() { return frame_count; }

DocumentFrame::DocumentFrame(WindowKind kind, int timetable, FrameContext const& context,
                             bool random_place)
    : DocumentFrame(kind, timetable, context, random_place, Tools::kNow) {}

// The context is kept by reference and read for the frame's whole life, so it must outlive the
// frame.
DocumentFrame::DocumentFrame(WindowKind kind, int timetable, FrameContext const& context,
                             bool random_place, Tools tools)
    : wxFrame(nullptr, wxID_ANY, wxString(), wxDefaultPosition, wxSize(900, 650)),
      kind_(kind),
      timetable_(timetable),
      context_(context) {
  ++frame_count;
  if (context_.profile)
    toolbar_texts_ = context_.profile->GetInt(BarSection(), "Toolbar texts", 1) != 0;
  // Virtual calls made during construction reach this class's versions, not a derived window's. A
  // derived frame with its own name or suffix has to update the title again once it is built.
  UpdateTitle();
  SetIcons(KindIcons(kind_));
  BuildMenus();
  BuildToolBar(tools);
  if (context_.profile && !context_.profile->GetInt(BarSection(), "Toolbar visible", 1))
    GetToolBar()->Hide();

  panes_ = new PaneStatusBar(
      this, StatusPanes(static_cast<int>(kind_), static_cast<int>(context_.timetables.size())));
  SetStatusBar(panes_);
  panes_->on_click = [this](int pane_id) { OnPaneClick(pane_id); };
  // PopupMenu returns only when the menu is closed, so the local pointer keeps it alive just long
  // enough. A pane without a menu shows nothing.
  panes_->on_right_click = [this](int pane_id, wxPoint where) {
    if (std::unique_ptr<wxMenu> menu = PaneMenuOf(pane_id)) panes_->PopupMenu(menu.get(), where);
  };
  // A window bound to one timetable counts 1; one with -1 counts all that are loaded.
  int shown = timetable_ >= 0 ? 1 : static_cast<int>(context_.timetables.size());
  PaneText count = TimetableCountPane(shown);
  panes_->SetPane(45007, count.text, count.tooltip);

  // GTK opens the menu bar on F10 before it looks at the menus' keys.
  if (PresetsKeyed(static_cast<int>(kind_)))
    Bind(wxEVT_CHAR_HOOK, [this](wxKeyEvent& event) {
      if (event.GetKeyCode() != WXK_F10 || event.GetModifiers() != wxMOD_NONE) {
        event.Skip();
        return;
      }
      wxCommandEvent presets(wxEVT_MENU, cmd::ToWxId(cmd::kPresets));
      presets.SetEventObject(this);
      ProcessWindowEvent(presets);
    });

  // Order matters: the minimum size may widen the restored frame, so the target rectangle is read
  // again afterwards. A saved width of 900 raised to 995 would otherwise be "corrected" back to
  // 900 by KeepRestoredRect.
  RestorePlacement();
  ApplyMinSizeAndPlace(random_place);
  if (restored_rect_) restored_rect_ = GetRect();
  PrepareFirstShow(this);
  // Only the first showing uses the wanted place; the reset leaves later hiding and showing alone.
  Bind(wxEVT_SHOW, [this](wxShowEvent& event) {
    event.Skip();
    if (!event.IsShown() || !first_place_) return;
    KeepFirstPlace(this, *first_place_);
    first_place_.reset();
  });
  // Costs nothing once KeepRestoredRect has dropped the rectangle; a frame restored maximised
  // never sets one.
  Bind(wxEVT_IDLE, [this](wxIdleEvent& event) {
    event.Skip();
    if (restored_rect_) KeepRestoredRect();
  });

  // The update thread writes its state; the pane shows what it reads.
  if (context_.update) {
    // Polling twice a second on the main loop keeps the pane in the hands of the user interface
    // thread. While there is no update state to tell, the pane is left as it is.
    update_pane_timer_ = new wxTimer(this);
    Bind(
        wxEVT_TIMER,
        [this](wxTimerEvent&) {
          int status = context_.update->status();
          if (status == kUpdateNone) return;
          PaneText pane = UpdatePane(status, context_.update->text());
          panes_->SetPane(45008, pane.text, pane.tooltip);
        },
        update_pane_timer_->GetId());
    update_pane_timer_->Start(500);
  }

  // The state is saved while the window still exists; Skip then lets the default handler destroy
  // it. Frames of one kind share a section, so the last one closed decides.
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    SaveFrameState();
    event.Skip();
  });
  // The last activated frame is the main window.
  Bind(wxEVT_ACTIVATE, [this](wxActivateEvent& event) {
    if (event.GetActive()) wxTheApp->SetTopWindow(this);
    event.Skip();
  });
  // The button of the timetable on show opens its list also when clicked
  // beside the arrow: it has nothing else to do.
  Bind(
      wxEVT_MENU,
      [this](wxCommandEvent& event) {
        wxToolBar* bar = GetToolBar();
        std::optional<wxRect> rect = ToolRect(bar, bar->GetToolPos(event.GetId()));
        if (!rect) rect = wxRect(bar->ScreenToClient(wxGetMousePosition()), wxSize(0, 0));
        ShowTimetableDropDown(cmd::kShownTimetable, *rect);
      },
      cmd::ToWxId(cmd::kShownTimetable));
  Bind(wxEVT_TOOL_DROPDOWN, [this](wxCommandEvent& event) {
    wxToolBar* bar = GetToolBar();
    int command = cmd::FromWxId(event.GetId());
    // The list opens under the button, from its left edge; a bar that
    // cannot say where its button is opens it where the mouse is.
    std::optional<wxRect> rect = ToolRect(bar, bar->GetToolPos(event.GetId()));
    if (!rect) rect = wxRect(bar->ScreenToClient(wxGetMousePosition()), wxSize(0, 0));
    ShowTimetableDropDown(command, *rect);
  });
  Bind(
      wxEVT_MENU,
      [this](wxCommandEvent&) {
        bool shown = !GetToolBar()->IsShown();
        GetToolBar()->Show(shown);
        SendSizeEvent();
      },
      cmd::ToWxId(cmd::kToolbar));
  // The texts are a style of the bar, so the whole bar is made anew rather than changed in place.
  Bind(
      wxEVT_MENU,
      [this](wxCommandEvent&) {
        toolbar_texts_ = !toolbar_texts_;
        BuildToolBar();
      },
      cmd::ToWxId(cmd::kToolbarTexts));
  Bind(
      wxEVT_UPDATE_UI, [this](wxUpdateUIEvent& event) { event.Check(GetToolBar()->IsShown()); },
      cmd::ToWxId(cmd::kToolbar));
  Bind(
      wxEVT_UPDATE_UI,
      [this](wxUpdateUIEvent& event) {
        event.Enable(GetToolBar()->IsShown());
        event.Check(toolbar_texts_);
      },
      cmd::ToWxId(cmd::kToolbarTexts));
}

DocumentFrame::~DocumentFrame() {
  delete update_pane_timer_;
  --frame_count;
}

// The trailing backslash is part of the name under which the bar settings are stored; without it
// the saved values would be sought elsewhere.
std::string DocumentFrame::BarSection() const {
  return std::string(LoadResString(SectionIdOf(kind_))) + "\\";
}

std::string DocumentFrame::GetDocumentName() const { return {}; }

std::string DocumentFrame::GetTitleSuffix() const {
  // The enumerators of WindowKind double as string ids: kTrains loads string 5020. They cannot be
  // renumbered without the string table.
  return std::string(LoadResString(static_cast<int>(kind_)));
}

void DocumentFrame::UpdateTitle() {
  std::string title = std::string(LoadResString(sid::kAppTitle)) + GetTitleSuffix();
  std::string name = GetDocumentName();
  if (!name.empty()) title = name + " - " + title;
  if (FromWx(GetTitle()) != title) SetTitle(U8(title));
}

void DocumentFrame::BuildMenus() {
  auto* bar = new wxMenuBar;
  // The qualifier is needed because the member of the same name hides the free function.
  for (TopMenu const& top :
       vemo::BuildMenus(static_cast<int>(kind_), context_.timetables, context_.info_page_titles))
    bar->Append(MakeMenu(top.items, context_), U8(top.title));
  SetMenuBar(bar);
}

void DocumentFrame::BuildToolBar(Tools tools) {
  bool shown = true;
  // The old bar is detached before it is destroyed, as wx refuses to create a second one while the
  // frame still has one. Its visibility carries over to the new bar.
  if (wxToolBar* old = GetToolBar()) {
    shown = old->IsShown();
    SetToolBar(nullptr);
    old->Destroy();
  }
  long style = wxTB_HORIZONTAL | wxTB_FLAT | (toolbar_texts_ ? wxTB_TEXT : 0);
  wxToolBar* bar = CreateToolBar(style);
  bar->SetToolBitmapSize(wxSize(16, 16));
  if (tools == Tools::kNow) AddTools(bar);
  ForwardToolbarContextMenu(bar);
  // A right click anywhere on the bar, on a button or beside them.
  auto popup = [this, bar](wxPoint where) {
    std::unique_ptr<wxMenu> menu = ToolbarMenuOf();
    bar->PopupMenu(menu.get(), where);
  };
  // A menu key sends no position; wxDefaultPosition is passed on unconverted and lets the menu
  // open at the pointer.
  bar->Bind(wxEVT_CONTEXT_MENU, [bar, popup](wxContextMenuEvent& event) {
    wxPoint where = event.GetPosition();
    popup(where == wxDefaultPosition ? wxDefaultPosition : bar->ScreenToClient(where));
  });
  bar->Bind(wxEVT_TOOL_RCLICKED,
            [bar, popup](wxCommandEvent&) { popup(bar->ScreenToClient(wxGetMousePosition())); });
  bar->Show(shown);
  SendSizeEvent();
}

void DocumentFrame::AddTools(wxToolBar* bar) {
  // The choice is remembered for UpdateToolbarButtons to compare with.
  toolbar_choice_ = ToolbarChoiceOf();
  for (ToolButton const& button :
       BuildToolButtons(static_cast<int>(kind_), context_.timetables, *toolbar_choice_)) {
    // Command 0 is a bare separator; Help gets one in front and is then added as well.
    if (button.command == 0 || button.command == cmd::kHelp) bar->AddSeparator();
    if (button.command == 0) continue;
    bar->AddTool(cmd::ToWxId(button.command), toolbar_texts_ ? U8(button.label) : wxString(),
                 CommandBitmap(button.command), U8(button.tooltip),
                 button.drop_down ? wxITEM_DROPDOWN : wxITEM_NORMAL);
  }
  bar->Realize();
}

void DocumentFrame::UpdateToolbarButtons() {
  wxToolBar* bar = GetToolBar();
  // Before the first AddTools the stored choice is empty and equals no value, so a bar made with
  // Tools::kWithView always gets its buttons here.
  if (!bar || ToolbarChoiceOf() == toolbar_choice_) return;
  // The bar itself stays: the change may come from the list of one of its
  // buttons, still open.
  bar->ClearTools();
  AddTools(bar);
  SendSizeEvent();
}

void DocumentFrame::ShowIdleStatus() {
  if (panes_) panes_->SetPane(0, "", {});
}

void DocumentFrame::ShowStationBoard(SelectedObject const& selection) {
  shown_selection_ = selection;
  // -1 marks a board, which has no minute of departure.
  shown_minute_ = -1;
}

void DocumentFrame::ShowTrainLine(int station, int partner, int train, int minute) {
  shown_selection_ = {1, timetable_, station, partner, 0, train};
  shown_minute_ = minute;
}

std::unique_ptr<wxMenu> DocumentFrame::PaneMenuOf(int pane_id) const {
  std::vector<MenuItem> items = PaneMenu(pane_id, context_.timetables);
  if (items.empty()) return nullptr;
  return std::unique_ptr<wxMenu>(MakeMenu(items, context_));
}

std::unique_ptr<wxMenu> DocumentFrame::ToolbarMenuOf() const {
  return std::unique_ptr<wxMenu>(MakeMenu(ToolbarMenu(), context_));
}

void DocumentFrame::OnPaneClick(int pane_id) {
  if (!PaneClickOpensOptions(pane_id)) return;
  // The page is chosen first, because handling the options command may open the sheet before
  // ProcessWindowEvent returns.
  SelectOptionsTab(pane_id);
  wxCommandEvent options(wxEVT_MENU, cmd::ToWxId(cmd::kOptions));
  options.SetEventObject(this);
  ProcessWindowEvent(options);
}

std::unique_ptr<wxMenu> DocumentFrame::DropDownMenuOf(int command) const {
  int base = DropDownBase(command);
  if (base == 0) return nullptr;
  std::vector<MenuItem> items;
  // The list that switches the window's own timetable checks the one on show.
  ItemType type = base == cmd::kSettingsTimetableBase ? ItemType::kCheck : ItemType::kCommand;
  // Entries carry the timetable's index, not their place in the list: for timetables 0 and 2 the
  // commands are base and base + 2, which TimetableOfEntry turns back into icons.
  for (int i : DropDownTimetables(base, context_.timetables))
    items.push_back({type, base + i, NumberedMenuText(i, context_.timetables[i].name), {}});
  return std::unique_ptr<wxMenu>(MakeMenu(items, context_));
}

void DocumentFrame::ShowTimetableDropDown(int command, wxRect const& button) {
  // A button at top 0 with height 24 has its bottom at 23, so the list opens at 24. The empty
  // rectangle used for the mouse opens it exactly at the pointer.
  if (std::unique_ptr<wxMenu> menu = DropDownMenuOf(command))
    GetToolBar()->PopupMenu(menu.get(), button.GetLeft(), button.GetBottom() + 1);
}

void DocumentFrame::RestorePlacement() {
  if (!context_.profile) return;
  auto placement = ParsePlacement(
      context_.profile->GetProfileStringIds(SectionIdOf(kind_), kWindowPosition, ""));
  if (!placement) return;
  // The saved right and bottom lie one past the frame, while wxRect takes its corners inclusive:
  // left 100 and right 1000 give a width of 900. SaveFrameState adds the one back.
  wxRect saved(wxPoint(placement->left, placement->top),
               wxPoint(placement->right - 1, placement->bottom - 1));
  if (saved.GetWidth() < 50 || saved.GetHeight() < 50) return;
  // A placement saved on a display that is gone is moved onto one that is
  // there, never left off-screen.
  int display = wxDisplay::GetFromPoint(saved.GetTopLeft());
  wxRect area =
      wxDisplay(display == wxNOT_FOUND ? 0u : static_cast<unsigned>(display)).GetClientArea();
  // The size is cut down before the position is clamped. A width larger than the area would put
  // the upper bound below the lower one, for which std::clamp is undefined.
  saved.SetWidth(std::min(saved.GetWidth(), area.GetWidth()));
  saved.SetHeight(std::min(saved.GetHeight(), area.GetHeight()));
  saved.SetX(std::clamp(saved.GetX(), area.GetLeft(), area.GetRight() - saved.GetWidth() + 1));
  saved.SetY(std::clamp(saved.GetY(), area.GetTop(), area.GetBottom() - saved.GetHeight() + 1));
  SetSize(saved);
  first_place_ = saved.GetPosition();
  if (placement->flags & 2)
    Maximize();
  else
    restored_rect_ = saved;
}

void DocumentFrame::KeepRestoredRect() {
  // Until the window is mapped, and while it is maximised or full screen, its frame says nothing
  // about the saved rectangle, so the check waits for a later idle event.
  if (!IsShown() || !IsMapped(this) || IsMaximized() || IsFullScreen()) return;
  std::optional<wxRect> frame = FrameExtents(this);
  // Done when the frame is where it was saved; a manager that keeps
  // putting it elsewhere is asked twice at most.
  if (!frame || *frame == *restored_rect_ || rect_corrections_ >= 2) {
    restored_rect_.reset();
    return;
  }
  // Until wx has heard from the manager how it framed the window, it
  // cannot size the frame right.
  if (GetRect() != *frame) return;
  ++rect_corrections_;
  SetSize(*restored_rect_);
}

void DocumentFrame::ApplyMinSizeAndPlace(bool random_place) {
  int display_index = wxDisplay::GetFromWindow(this);
  wxDisplay display(display_index == wxNOT_FOUND ? 0u : static_cast<unsigned>(display_index));
  // The minimum starts at 0, so a display up to 1000 wide sets none and a wider one sets 995. A
  // second call finds 995 and leaves it.
  if (min_width_ < 920 && display.GetGeometry().GetWidth() > 1000) min_width_ = 995;
  wxSize size = GetSize();
  SetMinSize(wxSize(min_width_, min_height_));
  if (size.x < min_width_ || size.y < min_height_)
    SetSize(std::max(size.x, min_width_), std::max(size.y, min_height_));
  if (!random_place) return;
  // One generator, seeded once, serves all frames, so windows opened in a row get different
  // places.
  static std::mt19937 random{std::random_device{}()};
  wxRect area = display.GetClientArea();
  int x = 0, y = 0;
  RandomPlacement({area.x, area.y, area.width, area.height}, GetSize().x, GetSize().y, random, &x,
                  &y);
  Move(x, y);
  // Kept for the first showing, when the window manager may have put the window elsewhere.
  first_place_ = wxPoint(x, y);
}

void DocumentFrame::SaveFrameState() {
  if (!context_.profile) return;
  context_.profile->WriteInt(BarSection(), "Toolbar visible", GetToolBar()->IsShown());
  context_.profile->WriteInt(BarSection(), "Toolbar texts", toolbar_texts_);
  wxRect normal = GetRect();
  WindowPlacement placement;
  placement.flags = IsMaximized() ? 2 : 0;
  placement.show = IsIconized() ? 1 : 0;
  placement.min_x = placement.min_y = placement.max_x = placement.max_y = -1;
  placement.left = normal.GetLeft();
  placement.top = normal.GetTop();
  placement.right = normal.GetRight() + 1;
  placement.bottom = normal.GetBottom() + 1;
  context_.profile->WriteProfileStringIds(SectionIdOf(kind_), kWindowPosition,
                                          FormatPlacement(placement));
}

bool DocumentFrame::TryBefore(wxEvent& event) {
  // Commands reach the view first; what it leaves goes on to the frame and
  // then to the application.
  if (view_ && !routing_to_view_ &&
      (event.GetEventType() == wxEVT_MENU || event.GetEventType() == wxEVT_UPDATE_UI)) {
    // While the view handles a command, one that it sends to the frame itself goes straight to the
    // frame's handlers instead of back into the view.
    routing_to_view_ = true;
    // Handling stays local to the view and does not climb to its parents, so a command it leaves
    // reaches the frame once, by the normal path below.
    bool handled = view_->GetEventHandler()->ProcessEventLocally(event);
    routing_to_view_ = false;
    if (handled) return true;
  }
  return wxFrame::TryBefore(event);
}

}  // namespace vemo
