/*
 * Turns input, menu commands and list notices into calls on one MapViewModel, then brings the
 * window in line with it. A new connection, map, size or scroll position goes through Recompute,
 * which has the model compute the transform, lays out the labels, sets the scroll bars and drops
 * the cached picture. A change of looks alone goes through Changed, which drops the picture and
 * asks for a repaint. The next paint event then draws through PaintInto, by way of the cache when
 * buffered. The tooltip is a separate popup window, so redrawing the map neither moves nor hides
 * it.
 */
#include "map_view.h"

#include <wx/dcbuffer.h>
#include <wx/dcclient.h>
#include <wx/dcmemory.h>
#include <wx/menu.h>
#include <wx/popupwin.h>
#include <wx/settings.h>
#include <wx/sizer.h>
#include <wx/stattext.h>

#include "doc/conn_doc.h"
#include "map_print.h"
#include "shell/command_ids.h"
#include "shell/profile.h"
#include "shell/string_table.h"
#include "shell/text_fields.h"
#include "windows/common/document_frame.h"
#include "windows/common/report_list.h"
#include "windows/common/wx_text.h"

namespace vemo {
namespace {

// String table numbers, not the names themselves: the section and both keys are loaded with
// LoadResString. The constructor reads and the destructor writes under the same three, which is
// how the two settings survive.
constexpr int kMapSection = 4101, kWhiteValue = 4102, kPanValue = 4110;
constexpr int kFollowDelay = 100;
constexpr int kMapsMenuText = 0;  // "&%d. %s"

// Handlers are bound to wx ids; OnCommand and OnUpdate turn them back with FromWxId before
// comparing.
int Id(int command) { return cmd::ToWxId(command); }

wxColour SystemWindowColour() { return wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOW); }

// The map as a follower of a result list: an unseen list that passes the
// notice on.
class MapFollower : public CListCtr2 {
 public:
  explicit MapFollower(CMapView* view) : CListCtr2(view), view_(view) { Hide(); }
  void OnListSelChange(CListCtr2* source) override { view_->OnListSelChange(source); }

 private:
  CMapView* view_;
};

}  // namespace

// services.gis is dereferenced for the painter and must not be null. A null profile is allowed:
// both settings then start as false and are not saved. wxWANTS_CHARS lets OnKey see the arrows and
// Enter, which dialog navigation could otherwise take.
CMapView::CMapView(wxWindow* parent, CConnDoc& doc, IMapHost* host, MapViewModel::Services services,
                   Profile* profile, bool buffered)
    : wxWindow(parent, wxID_ANY, wxDefaultPosition, wxDefaultSize,
               wxBORDER_SIMPLE | wxHSCROLL | wxVSCROLL | wxWANTS_CHARS),
      doc_(doc),
      host_(host),
      services_(services),
      model_(services),
      painter_(*services.gis),
      profile_(profile),
      buffered_(buffered),
      follow_timer_(this) {
  std::string section(LoadResString(kMapSection));
  if (profile_) {
    white_ = profile_->GetInt(section, std::string(LoadResString(kWhiteValue)), 0) != 0;
    pan_mode_ = profile_->GetInt(section, std::string(LoadResString(kPanValue)), 0) != 0;
  }
  // Needs white_, so it comes after the profile is read.
  background_ = white_ ? *wxWHITE : SystemWindowColour();
  // OnPaint covers the whole client area itself; with this style wx does not erase the background
  // first, which would flicker.
  SetBackgroundStyle(wxBG_STYLE_PAINT);
  SetMinSize(wxSize(100, 100));

  // Created before the handlers are bound, because ShowTooltip uses tip_window_ even when it only
  // hides, and OnSize calls it.
  tip_window_ = new wxPopupWindow(this, wxBORDER_SIMPLE);
  tip_label_ = new wxStaticText(tip_window_, wxID_ANY, wxString());
  auto* sizer = new wxBoxSizer(wxVERTICAL);
  sizer->Add(tip_label_, 0, wxALL, 3);
  tip_window_->SetSizer(sizer);

  Bind(wxEVT_PAINT, &CMapView::OnPaint, this);
  Bind(wxEVT_SIZE, &CMapView::OnSize, this);
  Bind(wxEVT_LEFT_DOWN, &CMapView::OnLeftDown, this);
  // wx sends a double click in place of the second press, so without this every other click of a
  // quick series would be lost to the tooltip.
  Bind(wxEVT_LEFT_DCLICK, [this](wxMouseEvent& event) { TooltipAtPoint(event.GetPosition()); });
  Bind(wxEVT_LEFT_UP, &CMapView::OnLeftUp, this);
  Bind(wxEVT_MOTION, &CMapView::OnMotion, this);
  Bind(wxEVT_MOUSEWHEEL, &CMapView::OnWheel, this);
  Bind(wxEVT_MIDDLE_DOWN, [this](wxMouseEvent&) {
    model_.ResetView();
    Recompute();
  });
  // PopupMenu does not take ownership; the unique_ptr keeps the menu alive until it returns.
  Bind(wxEVT_RIGHT_DOWN, [this](wxMouseEvent& event) {
    std::unique_ptr<wxMenu> menu = ContextMenu();
    PopupMenu(menu.get(), event.GetPosition());
  });
  Bind(wxEVT_KEY_DOWN, &CMapView::OnKey, this);
  Bind(wxEVT_SCROLLWIN_TOP, &CMapView::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_BOTTOM, &CMapView::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_LINEUP, &CMapView::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_LINEDOWN, &CMapView::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_PAGEUP, &CMapView::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_PAGEDOWN, &CMapView::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_THUMBTRACK, &CMapView::OnScroll, this);
  Bind(wxEVT_SCROLLWIN_THUMBRELEASE, &CMapView::OnScroll, this);
  Bind(wxEVT_TIMER, &CMapView::OnFollowTimer, this, follow_timer_.GetId());
  // The stored background is a copy of the system colour, so it has to be fetched again and the
  // cached picture dropped. Skip lets the event reach the child windows too.
  Bind(wxEVT_SYS_COLOUR_CHANGED, [this](wxSysColourChangedEvent& event) {
    background_ = white_ ? *wxWHITE : SystemWindowColour();
    Changed();
    event.Skip();
  });
  for (int command :
       {cmd::kZoomIn, cmd::kZoomOut, cmd::kBasicView, cmd::kWhiteMap, cmd::kPanMode,
        cmd::kRedrawMap, cmd::kTipStart, cmd::kTipEnd, cmd::kNextConnection,
        cmd::kPreviousConnection, cmd::kPrint, cmd::kPrintFromToolbar, cmd::kContextMenuKey}) {
    Bind(wxEVT_MENU, &CMapView::OnCommand, this, Id(command));
    Bind(wxEVT_UPDATE_UI, &CMapView::OnUpdate, this, Id(command));
  }
  // The last id of a bound range is included, hence the -1. The map's number is the offset from
  // kMapChoiceBase.
  Bind(wxEVT_MENU, &CMapView::OnCommand, this, Id(cmd::kMapChoiceBase),
       Id(cmd::kMapChoiceBase) + cmd::kRangeSize - 1);
  Bind(wxEVT_UPDATE_UI, &CMapView::OnUpdate, this, Id(cmd::kMapChoiceBase),
       Id(cmd::kMapChoiceBase) + cmd::kRangeSize - 1);
  // A range of 0 keeps both bars away until UpdateScrollBars finds a map to scroll.
  SetScrollbar(wxHORIZONTAL, 0, 0, 0);
  SetScrollbar(wxVERTICAL, 0, 0, 0);
  follower_ = new MapFollower(this);
}

CMapView::~CMapView() {
  if (profile_) {
    std::string section(LoadResString(kMapSection));
    profile_->WriteInt(section, std::string(LoadResString(kWhiteValue)), white_ ? 1 : 0);
    profile_->WriteInt(section, std::string(LoadResString(kPanValue)), pan_mode_ ? 1 : 0);
  }
  // A window must not be destroyed while it holds the mouse, as it does when it closes in the
  // middle of a drag.
  if (HasCapture()) ReleaseMouse();
}

// ---- The shown connection ----

void CMapView::SetConnection(int index) {
  // The tooltip's stop holds an index into the old route's legs, so it goes before the model
  // changes.
  ShowTooltip(std::nullopt);
  // False means the model has nothing new to show; the transform, the picture and the status text
  // then stay as they are.
  if (!model_.SetConnection(&doc_, index)) return;
  Recompute();
  if (on_status) on_status();
}

void CMapView::ForgetConnection() { model_.ForgetConnection(); }

void CMapView::OnListSelChange(CListCtr2* source) {
  list_sender_ = source;
  // Starting a running timer restarts it. Moving quickly through the list therefore loads one
  // connection, 100 ms after the last notice, and not one for each row passed.
  follow_timer_.StartOnce(kFollowDelay);
}

void CMapView::OnFollowTimer(wxTimerEvent&) {
  // The weak reference turns null if the list is destroyed while the timer runs.
  if (!list_sender_) return;
  CSelTrainRec record;
  list_sender_->GetSelTrain(&record);
  // Rows of the connection shown already change nothing.
  if (record.valid) SetConnection(record.connection);
}

// Moves by step within the loaded connections, or has the host search beyond them. With 5
// connections and index 4, a step of +1 gives 5, which is out of range, so SearchLater is called;
// from index 0 a step of -1 calls SearchEarlier.
void CMapView::NextConnection(int step) {
  int index = model_.connection();
  if (index < 0) return;
  int count = doc_.connection_count();
  if (index + step >= 0 && index + step < count) {
    // The map changes first, so if the host's list reports its new selection back, the follow
    // timer finds that connection already shown.
    SetConnection(index + step);
    if (host_) host_->SelectConnection(index + step);
  } else if (host_) {
    if (step > 0)
      host_->SearchLater();
    else
      host_->SearchEarlier();
    SetFocus();
  }
}

// ---- The view ----

MapPaintStyle CMapView::ScreenStyle() const {
  MapPaintStyle style;
  style.background = background_;
  // Falls back to 96 where the window reports no resolution.
  style.dpi = GetDPI().y > 0 ? GetDPI().y : 96;
  style.station_font = wxSystemSettings::GetFont(wxSYS_DEFAULT_GUI_FONT);
  style.town_font = style.station_font;
  return style;
}

// The order matters: the labels are placed with the transform that ComputeView has just made, and
// the scroll bars read the same view. The labels need a device context only to measure text in the
// screen's fonts; nothing is drawn here.
void CMapView::Recompute() {
  wxSize size = GetClientSize();
  wxSize dpi = GetDPI();
  wxSize mm = wxGetDisplaySizeMM();
  wxSize pixels = wxGetDisplaySize();
  model_.ComputeView(size.x, size.y, DeviceMetrics::Of(pixels.x, mm.x, dpi.x));
  if (model_.geometry_ready()) {
    wxClientDC dc(this);
    MapPaintStyle style = ScreenStyle();
    WxLabelMeasurer measurer(dc, style);
    model_.LayoutLabels(measurer);
  }
  UpdateScrollBars();
  Changed();
}

// Each change of what the picture shows has to end here, or buffered mode would go on painting the
// old bitmap.
void CMapView::Changed() {
  cache_ = wxNullBitmap;
  Refresh(false);
}

void CMapView::UpdateScrollBars() {
  bool shown = model_.geometry_ready() && model_.has_extent();
  for (bool vertical : {false, true}) {
    int orientation = vertical ? wxVERTICAL : wxHORIZONTAL;
    if (!shown) {
      SetScrollbar(orientation, 0, 0, 0);
      continue;
    }
    ScrollBarState bar = model_.ScrollBar(vertical);
    // Example: with range 1000, page 300 and position 800 the bar is set to 700, the last offset
    // that still shows a full page. The test of page against range comes first, since std::clamp
    // needs a lower bound no greater than its upper one.
    int range = bar.range, page = bar.page, position = bar.position;
    // wx's bars start at 0: positions are offsets into the extent.
    if (page >= range)
      SetScrollbar(orientation, 0, 0, 0);
    else
      SetScrollbar(orientation, std::clamp(position, 0, range - page), page, range);
  }
}

// Clears the device, then draws either the map or, while there is no geometry, the model's message
// centred in the device. An empty message leaves the plain background.
void CMapView::PaintInto(wxDC& dc) {
  dc.SetBackground(wxBrush(background_));
  dc.Clear();
  MapPaintStyle style = ScreenStyle();
  if (model_.geometry_ready()) {
    painter_.Paint(dc, model_, style);
    return;
  }
  std::string message = model_.MessageText();
  if (message.empty()) return;
  // The message has Windows line ends, while DrawLabel breaks lines at "\n" alone. Each pass
  // removes one "\r\n", so the loop ends.
  for (size_t at; (at = message.find("\r\n")) != std::string::npos;) message.replace(at, 2, "\n");
  dc.SetFont(style.station_font);
  dc.SetTextForeground(wxSystemSettings::GetColour(wxSYS_COLOUR_WINDOWTEXT));
  wxSize size = dc.GetSize();
  dc.DrawLabel(U8(message), wxRect(0, 0, size.x, size.y), wxALIGN_CENTRE);
}

// Returns the cached bitmap while its size still matches the window, else draws a new one. Without
// buffering nothing is stored, so each call draws afresh.
wxBitmap CMapView::Picture() {
  wxSize size = GetClientSize();
  if (cache_.IsOk() && cache_.GetSize() == size) return cache_;
  // A bitmap needs at least one pixel each way, and a client area can be 0 wide or high.
  wxBitmap picture(std::max(size.x, 1), std::max(size.y, 1));
  {
    // The inner block ends the memory device before the bitmap is used, which releases the bitmap
    // from it.
    wxMemoryDC dc(picture);
    PaintInto(dc);
  }
  if (buffered_) cache_ = picture;
  return picture;
}

void CMapView::OnPaint(wxPaintEvent&) {
  // A paint handler has to create a wxPaintDC, or on some platforms the window stays marked as
  // needing paint.
  wxPaintDC dc(this);
  if (buffered_)
    dc.DrawBitmap(Picture(), 0, 0);
  else
    PaintInto(dc);
}

void CMapView::OnSize(wxSizeEvent& event) {
  ShowTooltip(std::nullopt);
  event.Skip();
  Recompute();
}

// ---- Zoom, scroll, pan ----

void CMapView::Zoom(int d) {
  // At the limit the model refuses and nothing changes, the tooltip included. Otherwise the labels
  // are laid out again, as their room on the map has changed, but ComputeView is not run as it is
  // in Recompute. A d of -1 zooms in and +1 zooms out, as the commands pass it.
  if (!model_.Zoom(d)) return;
  ShowTooltip(std::nullopt);
  wxClientDC dc(this);
  MapPaintStyle style = ScreenStyle();
  WxLabelMeasurer measurer(dc, style);
  model_.LayoutLabels(measurer);
  UpdateScrollBars();
  Changed();
}

void CMapView::OnWheel(wxMouseEvent& event) { Zoom(event.GetWheelRotation() < 0 ? -1 : +1); }

void CMapView::OnScroll(wxScrollWinEvent& event) {
  wxEventType type = event.GetEventType();
  ScrollCode code = ScrollCode::kOther;
  if (type == wxEVT_SCROLLWIN_TOP) code = ScrollCode::kTop;
  if (type == wxEVT_SCROLLWIN_BOTTOM) code = ScrollCode::kBottom;
  if (type == wxEVT_SCROLLWIN_LINEUP) code = ScrollCode::kLineUp;
  if (type == wxEVT_SCROLLWIN_LINEDOWN) code = ScrollCode::kLineDown;
  if (type == wxEVT_SCROLLWIN_PAGEUP) code = ScrollCode::kPageUp;
  if (type == wxEVT_SCROLLWIN_PAGEDOWN) code = ScrollCode::kPageDown;
  // Dragging and letting go are handled alike, so the map follows the thumb live. The track
  // position serves this code; the other codes describe a movement of their own.
  if (type == wxEVT_SCROLLWIN_THUMBTRACK || type == wxEVT_SCROLLWIN_THUMBRELEASE)
    code = ScrollCode::kThumb;
  bool vertical = event.GetOrientation() == wxVERTICAL;
  int track = event.GetPosition();
  ShowTooltip(std::nullopt);
  model_.Scroll(vertical, code, track);
  Recompute();
}

void CMapView::OnLeftDown(wxMouseEvent& event) {
  SetFocus();
  // A plain click asks for a tooltip; dragging needs pan mode or Ctrl held at the press. Ctrl may
  // be let go afterwards, since OnMotion looks only at dragging_.
  if (!pan_mode_ && !event.ControlDown()) {
    TooltipAtPoint(event.GetPosition());
    return;
  }
  ShowTooltip(std::nullopt);
  dragging_ = true;
  last_mouse_ = event.GetPosition();
  SetCursor(wxCursor(wxCURSOR_HAND));
  // With the mouse captured, motion and the release still arrive when the pointer leaves the
  // window.
  CaptureMouse();
}

void CMapView::OnLeftUp(wxMouseEvent&) {
  if (!dragging_) return;
  dragging_ = false;
  if (HasCapture()) ReleaseMouse();
  // A drag started with Ctrl goes back to the normal cursor, while pan mode keeps the hand.
  SetCursor(pan_mode_ ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
}

void CMapView::OnMotion(wxMouseEvent& event) {
  if (!dragging_ || event.GetPosition() == last_mouse_) return;
  // Old position minus new: moving the pointer from x 100 to x 90 gives Pan +10. Storing the new
  // position each time makes the next difference start from here.
  wxPoint moved = last_mouse_ - event.GetPosition();
  last_mouse_ = event.GetPosition();
  model_.Pan(moved.x, moved.y);
  Recompute();
}

void CMapView::OnKey(wxKeyEvent& event) {
  bool ctrl = event.ControlDown();
  switch (event.GetKeyCode()) {
    case WXK_RETURN:
    case WXK_NUMPAD_ENTER:
    case WXK_HOME:
      // Ctrl+Home and Ctrl+Enter restore the basic view; without Ctrl the same keys go to the
      // start of the route.
      if (ctrl) {
        model_.ResetView();
        Recompute();
      } else {
        TooltipStep(TooltipStepKind::kStart);
      }
      return;
    case WXK_END:
      TooltipStep(TooltipStepKind::kEnd);
      return;
    case WXK_PAGEUP:
      TooltipStep(TooltipStepKind::kPreviousLeg);
      return;
    case WXK_PAGEDOWN:
      TooltipStep(TooltipStepKind::kNextLeg);
      return;
    case WXK_ESCAPE:
      ShowTooltip(std::nullopt);
      return;
    case WXK_LEFT:
    case WXK_UP:
    case WXK_RIGHT:
    case WXK_DOWN: {
      // With Ctrl a line of the map, else the tooltip's stop.
      int code = event.GetKeyCode();
      bool back = code == WXK_LEFT || code == WXK_UP;
      if (ctrl) {
        // The first argument picks the vertical direction for Up and Down. The track position of 0
        // goes with a line step, which is not a thumb position.
        model_.Scroll(code == WXK_UP || code == WXK_DOWN,
                      back ? ScrollCode::kLineUp : ScrollCode::kLineDown, 0);
        Recompute();
      } else {
        TooltipStep(back ? TooltipStepKind::kPrevious : TooltipStepKind::kNext);
      }
      return;
    }
    case WXK_NUMPAD_ADD:
      Zoom(-1);
      return;
    case WXK_NUMPAD_SUBTRACT:
      Zoom(+1);
      return;
    default:
      // Keys not used here are passed on, so that shortcuts and navigation still work.
      event.Skip();
  }
}

// ---- Tooltip ----

void CMapView::ShowTooltip(std::optional<RouteStop> stop) {
  // An empty stop hides the tooltip and clears its text. For any other stop the model must have a
  // route with that leg, because the leg is looked up by index without a check.
  tip_ = stop;
  if (!stop) {
    tip_text_.clear();
    if (tip_window_->IsShown()) tip_window_->Hide();
    return;
  }
  tip_text_ = model_.TooltipText(*stop);
  MapLeg const& leg = model_.legs()[static_cast<size_t>(stop->leg)];
  // A leg marked kNoColour has no colour value to convert, so 0 is used for it.
  tip_label_->SetForegroundColour(FromColorRef(leg.colour == MapLeg::kNoColour ? 0 : leg.colour));
  tip_window_->SetBackgroundColour(SystemWindowColour());
  tip_label_->SetLabelText(U8(tip_text_));
  tip_window_->Layout();
  // Fit has to follow the new text, since the placement below reads the popup's size.
  tip_window_->Fit();
  MapPoint at = model_.StopScreen(*stop);
  wxPoint screen = ClientToScreen(wxPoint(at.x, at.y));
  wxSize size = tip_window_->GetSize();
  int x = screen.x + 5;
  // Flips to the left of the stop when the right edge would pass the display. On a display 1920
  // wide, a stop at 1900 with a popup 100 wide would end at 2005, so it goes to 1795.
  if (x + size.x > wxGetDisplaySize().x) x = screen.x - 5 - size.x;
  tip_window_->Move(x, screen.y + 5);
  tip_window_->Show();
}

void CMapView::TooltipAtPoint(wxPoint point) {
  if (!model_.geometry_ready()) return;
  std::optional<RouteStop> nearest = model_.NearestStop({point.x, point.y});
  // A second click at the same stop closes its tooltip: an empty value passed to ShowTooltip hides
  // it.
  if (tip_ && nearest == tip_) nearest.reset();
  ShowTooltip(nearest);
}

void CMapView::TooltipStep(TooltipStepKind kind) {
  if (!model_.geometry_ready()) return;
  std::optional<RouteStop> target = model_.Step(tip_, kind);
  // With no stop to step to, the present tooltip stays as it is.
  if (target) ShowTooltip(target);
}

// ---- Maps and menus ----

void CMapView::SelectMapAndShow(int map) {
  ShowTooltip(std::nullopt);
  model_.SelectMap(map);
  // The zoom and position belonged to the former map, so the new one starts from its basic view.
  model_.ResetView();
  Recompute();
}

// Builds a fresh menu at each call, so the map list is current. Check marks and disabled items are
// not set here: wx asks OnUpdate for them when the menu pops up. The caller owns the result, and
// the menu owns its submenu.
std::unique_ptr<wxMenu> CMapView::ContextMenu() const {
  auto menu = std::make_unique<wxMenu>();
  menu->Append(Id(cmd::kTipStart), U8("&Začátek trasy\tHome"));
  menu->Append(Id(cmd::kTipEnd), U8("&Konec trasy\tEnd"));
  menu->AppendSeparator();
  menu->Append(Id(cmd::kZoomIn), U8("Zvětšit\tNum +"));
  menu->Append(Id(cmd::kZoomOut), U8("Zmenšit\tNum -"));
  menu->Append(Id(cmd::kBasicView), U8("&Základní zobrazení\tCtrl+Home"));
  menu->AppendCheckItem(Id(cmd::kPanMode), U8("&Posun mapy myší"));
  // Where the system's window colour is white already, the choice would change nothing and is left
  // out; OnUpdate disables the command by the same test.
  if (SystemWindowColour() != *wxWHITE)
    menu->AppendCheckItem(Id(cmd::kWhiteMap), U8("&Bílé pozadí"));
  if (model_.map_count() > 1) {
    auto* maps = new wxMenu;
    for (int m = 0; m < model_.map_count(); ++m)
      maps->AppendCheckItem(Id(cmd::kMapChoiceBase + m),
                            U8(NumberedMenuText(m, model_.map_names()[static_cast<size_t>(m)])));
    menu->AppendSeparator();
    menu->AppendSubMenu(maps, U8("&Mapa"));
  }
  menu->AppendSeparator();
  menu->Append(Id(cmd::kPrint), U8("&Tisk...\tCtrl+P"));
  (void)kMapsMenuText;
  return menu;
}

void CMapView::OnCommand(wxCommandEvent& event) {
  int command = cmd::FromWxId(event.GetId());
  // Tested before the switch because the map choices are a range of ids, one for each map, and not
  // single commands.
  if (command >= cmd::kMapChoiceBase && command < cmd::kMapChoiceBase + cmd::kRangeSize) {
    SelectMapAndShow(command - cmd::kMapChoiceBase);
    return;
  }
  switch (command) {
    case cmd::kZoomIn:
      Zoom(-1);
      break;
    case cmd::kZoomOut:
      Zoom(+1);
      break;
    case cmd::kBasicView:
      model_.ResetView();
      Recompute();
      break;
    case cmd::kWhiteMap:
      white_ = !white_;
      background_ = white_ ? *wxWHITE : SystemWindowColour();
      // Only the colour differs, so the transform, labels and scroll bars can stay.
      Changed();
      break;
    case cmd::kPanMode:
      pan_mode_ = !pan_mode_;
      SetCursor(pan_mode_ ? wxCursor(wxCURSOR_HAND) : wxNullCursor);
      break;
    case cmd::kRedrawMap:
      ShowTooltip(std::nullopt);
      Changed();
      break;
    case cmd::kTipStart:
      TooltipStep(TooltipStepKind::kStart);
      break;
    case cmd::kTipEnd:
      TooltipStep(TooltipStepKind::kEnd);
      break;
    case cmd::kNextConnection:
      NextConnection(+1);
      break;
    case cmd::kPreviousConnection:
      NextConnection(-1);
      break;
    case cmd::kPrint:
    case cmd::kPrintFromToolbar:
      if (model_.geometry_ready())
        PrintMap(*this, dynamic_cast<DocumentFrame*>(wxGetTopLevelParent(this)));
      break;
    case cmd::kContextMenuKey: {
      std::unique_ptr<wxMenu> menu = ContextMenu();
      wxSize size = GetClientSize();
      // Opened from the keyboard there is no pointer position to go by, so the menu appears in the
      // middle.
      PopupMenu(menu.get(), size.x / 2, size.y / 2);
      break;
    }
    default:
      event.Skip();
  }
}

void CMapView::OnUpdate(wxUpdateUIEvent& event) {
  int command = cmd::FromWxId(event.GetId());
  if (command >= cmd::kMapChoiceBase && command < cmd::kMapChoiceBase + cmd::kRangeSize) {
    // Only the entry of the map in use gets the check mark.
    event.Check(command - cmd::kMapChoiceBase == model_.current_map());
    return;
  }
  int count = doc_.connection_count();
  int shown = model_.connection();
  switch (command) {
    case cmd::kZoomIn:
      event.Enable(model_.CanZoomIn());
      break;
    case cmd::kZoomOut:
      event.Enable(model_.CanZoomOut());
      break;
    case cmd::kWhiteMap:
      event.Check(white_);
      event.Enable(SystemWindowColour() != *wxWHITE);
      break;
    case cmd::kPanMode:
      event.Check(pan_mode_);
      break;
    case cmd::kTipStart:
    case cmd::kTipEnd:
    case cmd::kPrint:
    case cmd::kPrintFromToolbar:
      event.Enable(model_.geometry_ready());
      break;
    case cmd::kNextConnection:
      // Stays enabled on the last connection while the document allows a later search. With 3
      // connections and index 2, 2 + 1 < 3 fails, so later_allowed decides alone.
      event.Enable(count >= 1 && (doc_.later_allowed() || shown + 1 < count));
      break;
    case cmd::kPreviousConnection:
      event.Enable(count >= 1 && (doc_.earlier_allowed() || shown >= 1));
      break;
    default:
      event.Skip();
  }
}

}  // namespace vemo
