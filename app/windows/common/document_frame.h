#pragma once
// The common frame of every document window: its title, menus, toolbar
// (pictures, or pictures with texts) with drop-down lists of the
// timetables, status panes, saved placement and bar state, and the rules
// that make the windows one program (the last activated is the main
// window). Commands go to the frame's view first, then the frame, then the
// application. The subsystems' windows fill the frame with their view; until
// they exist, a frame of their kind stands open with its title.
#include <wx/bitmap.h>
#include <wx/frame.h>
#include <wx/timer.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "shell/frame_menus.h"
#include "shell/selection.h"

class wxMenu;
class wxToolBar;

namespace vemo {

class PaneStatusBar;
class Profile;

enum class WindowKind {
  kConnections = 5000,
  kArrDep = 5010,
  kTrains = 5020,
  kStopTimetables = 5030,
  kMap = 5040
};

// The profile section (string id) of a kind's window.
int SectionIdOf(WindowKind kind);

// What every frame is built from; the application owns it.
class UpdateState;

struct FrameContext {
  Profile* profile = nullptr;
  UpdateState const* update = nullptr;
  std::vector<LoadedTimetable> timetables;
  std::vector<std::string> info_page_titles;
  // One per loaded timetable: its bundle's icon, or the default picture.
  std::vector<wxBitmap> timetable_icons;
  bool menu_icons = true;
};

// A menu made of items as data, with the commands' pictures when the
// context asks for menu icons.
wxMenu* MakeMenu(std::vector<MenuItem> const& items, FrameContext const& context);

class CConnDoc;
class DocumentFrame;

// Makes the frame of a window kind whose view lives in a library above
// this one (the timetable windows). The program's main registers them at
// start-up, and so does a test; a kind without one opens as a plain frame.
using FrameMaker =
    std::function<DocumentFrame*(int timetable, FrameContext const& context, bool random_place)>;
void SetFrameMaker(WindowKind kind, FrameMaker maker);
DocumentFrame* MakeDocumentFrame(WindowKind kind, int timetable, FrameContext const& context,
                                 bool random_place);

class DocumentFrame : public wxFrame {
 public:
  // `timetable` is the one the window shows, -1 for none.
  DocumentFrame(WindowKind kind, int timetable, FrameContext const& context, bool random_place);
  ~DocumentFrame() override;

  WindowKind kind() const { return kind_; }
  int timetable() const { return timetable_; }
  PaneStatusBar* panes() const { return panes_; }
  wxToolBar* toolbar() const { return GetToolBar(); }
  bool toolbar_texts() const { return toolbar_texts_; }

  // The title: the program's name and the kind's suffix, after what the
  // window shows ("Ashford->Dover - Jízdní řád Ek 2009/2010 ") when it
  // shows something.
  virtual void UpdateTitle();
  // What the window's view shows, for the title; empty when nothing.
  virtual std::string GetDocumentName() const;
  // What the title shows after the program's name: the kind's suffix.
  virtual std::string GetTitleSuffix() const;
  // Saves the bar state and the placement.
  void SaveFrameState();
  // Enforces the minimum size; with `random_place` moves the window to a
  // random place inside the free area of its display.
  void ApplyMinSizeAndPlace(bool random_place);
  // The window that receives the frame's commands first; none by default.
  void SetView(wxWindow* view) { view_ = view; }
  // The search state of the window's view, whose enabled timetables decide
  // which items of the presets the presets dialog (command 32812) shows;
  // none for a window without places.
  virtual CConnDoc* search_state() { return nullptr; }

  // What the window was opened or brought to the front for: the board of a
  // selected station (the whole selection), or a selected train at its stop
  // with the minute it leaves there. The window's view shows it.
  virtual void ShowStationBoard(SelectedObject const& selection);
  virtual void ShowTrainLine(int station, int partner, int train, int minute);
  SelectedObject const& shown_selection() const { return shown_selection_; }
  int shown_minute() const { return shown_minute_; }

  // The right-click menus of a status pane (none for a pane without one)
  // and of the toolbar; shown where the click was.
  std::unique_ptr<wxMenu> PaneMenuOf(int pane_id) const;
  std::unique_ptr<wxMenu> ToolbarMenuOf() const;
  // The list of timetables under a drop-down button; none for others.
  std::unique_ptr<wxMenu> DropDownMenuOf(int command) const;
  // A left click on a pane: the options open at the pane's page.
  void OnPaneClick(int pane_id);
  // Which options page the next options command opens; the connection
  // window chooses, the others have no options of their own.
  virtual void SelectOptionsTab(int pane_id) { (void)pane_id; }
  // The first status pane at rest: what the window says of itself when
  // nothing else is to be said (its list's position); empty by default.
  virtual void ShowIdleStatus();

  // Number of frames alive, of every kind.
  static int Count();

  // The buttons that follow the window's state (ToolbarChoiceOf) are shown
  // anew when it changed: after the options, a timetable switch or a
  // widened filter.
  void UpdateToolbarButtons();

 protected:
  // When the bar gets its buttons: at once, or, for a frame whose buttons
  // follow its view (ToolbarChoiceOf), from the first UpdateToolbarButtons
  // once the view is made, so that they are made once and not again.
  enum class Tools { kNow, kWithView };
  DocumentFrame(WindowKind kind, int timetable, FrameContext const& context, bool random_place,
                Tools tools);

  bool TryBefore(wxEvent& event) override;
  // What the window's own buttons follow; nothing by default.
  virtual ToolbarChoice ToolbarChoiceOf() { return {}; }

 private:
  void BuildMenus();
  void BuildToolBar(Tools tools = Tools::kNow);
  void AddTools(wxToolBar* bar);
  void ShowTimetableDropDown(int command, wxRect const& button);
  void RestorePlacement();
  std::string BarSection() const;

  WindowKind kind_;
  int timetable_;
  FrameContext const& context_;
  PaneStatusBar* panes_ = nullptr;
  wxWindow* view_ = nullptr;
  bool toolbar_texts_ = true;
  // What the bar's buttons were made for; none before they are.
  std::optional<ToolbarChoice> toolbar_choice_;
  bool routing_to_view_ = false;
  int min_width_ = 0, min_height_ = 0;
  SelectedObject shown_selection_;
  int shown_minute_ = -1;
  wxTimer* update_pane_timer_ = nullptr;
  // Where the window was asked to open (saved or random), until it is on
  // the screen.
  std::optional<wxPoint> first_place_;
  // The saved rectangle, frame included, until the window manager has
  // framed the window there. wx sizes a new window's frame by the
  // decorations of the last window it saw framed; where those differ (a
  // dialog without a sizing border before this frame) the frame comes out
  // a few pixels off, and each restart would add them again.
  std::optional<wxRect> restored_rect_;
  int rect_corrections_ = 0;
  void KeepRestoredRect();
};

}  // namespace vemo
