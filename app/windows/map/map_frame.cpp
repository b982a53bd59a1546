/*
 * Puts a map view into a document frame and connects it to the menu, toolbar, title and status
 * line. ShowMapWindow is the way in: it creates the window or reuses the one in the caller's slot,
 * then hands the view a connection. The view reports back through on_status, which refreshes the
 * map choice button, the title and the status text together. The host supplies the title's place
 * names and is told once when the window goes away.
 */
#include "map_frame.h"

#include <wx/accel.h>
#include <wx/artprov.h>
#include <wx/menu.h>
#include <wx/sizer.h>
#include <wx/toolbar.h>

#include "doc/conn_doc.h"
#include "shell/command_ids.h"
#include "shell/string_ids.h"
#include "shell/string_table.h"
#include "shell/text_fields.h"
#include "windows/common/command_art.h"
#include "base/bound_kernel.h"
#include "windows/common/pane_status_bar.h"
#include "windows/common/vemo_app.h"
#include "windows/common/wx_text.h"

namespace vemo {

int CMapFrm::count_ = 0;

// The base class gets count_ > 0 before the body raises the count, so the first open map passes
// false and a second one true.
CMapFrm::CMapFrm(CConnDoc& doc, IMapHost* host, MapViewModel::Services services,
                 FrameContext const& context, bool buffered)
    : DocumentFrame(WindowKind::kMap, -1, context, count_ > 0), host_(host) {
  ++count_;
  view_ = new CMapView(this, doc, host, services, context.profile, buffered);
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(view_, 1, wxEXPAND);
  SetSizer(sizer);
  SetView(view_);
  SetMinSize(wxSize(200, 200));
  // The map prints from its Soubor menu as every window does.
  if (wxMenuBar* bar = GetMenuBar(); bar && bar->GetMenuCount() > 0) {
    wxMenu* file = bar->GetMenu(0);
    // Inserting at 0 and then at 1 puts the print item and its separator ahead of the entries the
    // menu already has.
    file->Insert(0, cmd::ToWxId(cmd::kPrint), U8("&Tisk ...\tCtrl+P"));
    file->InsertSeparator(1);
  }
  AddMapTools();
  // Ctrl+P prints, F3 and F4 step to the next and previous connection.
  wxAcceleratorEntry keys[] = {
      {wxACCEL_CTRL, 'P', cmd::ToWxId(cmd::kPrint)},
      {wxACCEL_NORMAL, WXK_F3, cmd::ToWxId(cmd::kNextConnection)},
      {wxACCEL_NORMAL, WXK_F4, cmd::ToWxId(cmd::kPreviousConnection)},
  };
  SetAcceleratorTable(wxAcceleratorTable(3, keys));
  view_->on_status = [this] {
    ShowMapChoice(view_->model().map_count() > 1);
    UpdateMapTitle();
    ShowIdleStatus();
  };
  // The frame makes its toolbar anew when its texts are turned on or off:
  // the map's buttons come back after it.
  Bind(
      wxEVT_MENU,
      [this](wxCommandEvent& event) {
        // Skip lets the frame's own handler rebuild the toolbar; CallAfter waits until this event
        // is done, so the buttons go onto the new bar and not the one being replaced.
        event.Skip();
        CallAfter([this] {
          AddMapTools();
          ShowMapChoice(view_->model().map_count() > 1);
        });
      },
      cmd::ToWxId(cmd::kToolbarTexts));
  Bind(wxEVT_MOVE, [this](wxMoveEvent& event) {
    view_->ShowTooltip(std::nullopt);
    event.Skip();
  });
  Bind(wxEVT_CLOSE_WINDOW, [this](wxCloseEvent& event) {
    // Clearing host_ after the call keeps the destructor from reporting the same closing again.
    // Skip lets the normal close handling go on.
    if (host_) host_->MapClosed();
    host_ = nullptr;
    event.Skip();
  });
  UpdateMapTitle();
}

// Tells the host only if no close event came first, as when the frame is destroyed directly.
CMapFrm::~CMapFrm() {
  --count_;
  if (host_) host_->MapClosed();
}

void CMapFrm::AddMapTools() {
  wxToolBar* bar = toolbar();
  if (!bar) return;
  bar->AddSeparator();
  bar->AddTool(cmd::ToWxId(cmd::kPrintFromToolbar), U8("Tisk"),
               CommandBitmap(cmd::kPrintFromToolbar), U8("Vytiskne mapu"));
  struct Tool {
    int command;
    const char* art;
    const char* label;
    const char* help;
    wxItemKind kind;
  } tools[] = {
      {cmd::kPreviousConnection, wxART_GO_BACK, "Předchozí", "Předchozí spojení", wxITEM_NORMAL},
      {cmd::kNextConnection, wxART_GO_FORWARD, "Další", "Další spojení", wxITEM_NORMAL},
      {cmd::kZoomIn, wxART_PLUS, "Zvětšit", "Zvětšit mapu", wxITEM_NORMAL},
      {cmd::kZoomOut, wxART_MINUS, "Zmenšit", "Zmenšit mapu", wxITEM_NORMAL},
      {cmd::kBasicView, wxART_GO_HOME, "Celá trasa", "Základní zobrazení", wxITEM_NORMAL},
  };
  for (Tool const& tool : tools)
    bar->AddTool(cmd::ToWxId(tool.command), U8(tool.label),
                 wxArtProvider::GetBitmap(wxString::FromAscii(tool.art),
                                          wxString::FromAscii(wxART_TOOLBAR), wxSize(16, 16)),
                 U8(tool.help), tool.kind);
  // Tools added to an existing bar need Realize before they are laid out and shown.
  bar->Realize();
  Bind(
      wxEVT_TOOL_DROPDOWN, [this](wxCommandEvent&) { ShowMapChoiceMenu(); },
      cmd::ToWxId(cmd::kMapChoice));
  Bind(
      wxEVT_TOOL, [this](wxCommandEvent&) { ShowMapChoiceMenu(); }, cmd::ToWxId(cmd::kMapChoice));
}

void CMapFrm::ShowMapChoice(bool shown) {
  wxToolBar* bar = toolbar();
  if (!bar) return;
  int id = cmd::ToWxId(cmd::kMapChoice);
  bool present = bar->FindById(id) != nullptr;
  // Runs on each status report, so an unchanged state must leave the bar alone.
  if (present == shown) return;
  // Made anew each time: GTK's toolbar cannot take a removed tool back.
  if (shown)
    bar->AddTool(id, U8("Mapa"),
                 wxArtProvider::GetBitmap(wxString::FromAscii(wxART_LIST_VIEW),
                                          wxString::FromAscii(wxART_TOOLBAR), wxSize(16, 16)),
                 U8("Výběr mapy"), wxITEM_DROPDOWN);
  else
    bar->DeleteTool(id);
  bar->Realize();
}

void CMapFrm::ShowMapChoiceMenu() {
  MapViewModel const& model = view_->model();
  if (model.map_count() < 2) return;
  wxMenu menu;
  for (int m = 0; m < model.map_count(); ++m)
    menu.AppendCheckItem(cmd::ToWxId(cmd::kMapChoiceBase + m),
                         U8(NumberedMenuText(m, model.map_names()[static_cast<size_t>(m)])));
  // Item ids are the base plus the map's index: with the third map current, base + 2 is checked.
  menu.Check(cmd::ToWxId(cmd::kMapChoiceBase + model.current_map()), true);
  // This call returns the chosen id instead of sending a command, so the choice is passed to the
  // view as a menu event; wxID_NONE means the menu was dismissed.
  int id = GetPopupMenuSelectionFromUser(menu);
  if (id != wxID_NONE) {
    wxCommandEvent event(wxEVT_MENU, id);
    view_->GetEventHandler()->ProcessEvent(event);
  }
}

// One known place is enough for a name: "A" with an empty To gives "A - ". With no host or both
// texts empty, the application title stands in.
void CMapFrm::UpdateMapTitle() {
  std::string name;
  if (host_) {
    std::string from = host_->FromText(), to = host_->ToText();
    if (!from.empty() || !to.empty()) name = from + " - " + to;
  }
  if (name.empty()) name = std::string(LoadResString(sid::kAppTitle));
  wxString title = U8(name + std::string(LoadResString(static_cast<int>(WindowKind::kMap))));
  if (GetTitle() != title) SetTitle(title);
}

void CMapFrm::ShowIdleStatus() {
  if (panes()) panes()->SetPane(0, view_->model().StatusText(), {});
}

namespace {

// The kernel's map calls live as long as the program.
IGisKernel& ProgramGis() {
  // Built on the first call from the application's kernel, so the application object must exist by
  // then.
  static BoundGisKernel gis(App().kernel());
  return gis;
}

}  // namespace

bool HasConnectionMap(CConnDoc& doc, int connection) {
  // No library bound (a window on a stand-in kernel): no maps.
  if (!App().kernel().bound()) return false;
  return ConnectionHasMap(doc, doc.kernel(), ProgramGis(), doc.context().language_letter,
                          connection);
}

// A non-null slot is used as it is, so it must be null again once its window is gone. For an open
// window, doc and host are ignored and only the connection changes.
CMapFrm* ShowMapWindow(CMapFrm** slot, CConnDoc& doc, IMapHost* host, int connection) {
  CMapFrm* frame = *slot;
  if (!frame) {
    VemoApp& app = App();
    MapViewModel::Services services;
    services.kernel = &doc.kernel();
    services.gis = &ProgramGis();
    services.type_colour = [&app](int timetable, int type) {
      auto const& supports = app.supports();
      // With three timetables loaded, -1 and 3 both get the all-ones value instead of indexing
      // outside the list.
      if (timetable < 0 || timetable >= static_cast<int>(supports.size())) return 0xFFFFFFFFu;
      return supports[static_cast<size_t>(timetable)].Colour(type);
    };
    services.language_letter = doc.context().language_letter;
    frame = new CMapFrm(doc, host, services, app.frame_context(), app.options().map_buffered);
    *slot = frame;
    frame->Show();
  }
  frame->Raise();
  frame->view()->SetConnection(connection);
  return frame;
}

}  // namespace vemo
