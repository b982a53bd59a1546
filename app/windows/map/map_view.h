#pragma once
// The map window's view: the shown connection of its connection window
// drawn over the map through a cached picture (or straight to the screen
// with "/M:B"), zoom with the wheel and the keys, scroll bars over the
// map's extent, dragging in pan mode, the tooltip that walks the route,
// the map choice, and following the result list's selection.
#include <wx/bitmap.h>
#include <wx/timer.h>
#include <wx/weakref.h>
#include <wx/window.h>

#include <memory>
#include <optional>
#include <string>

#include "map_painter.h"
#include "models/map/map_view_model.h"
#include "base/sel_train.h"

class wxMenu;
class wxPopupWindow;
class wxStaticText;

namespace vemo {

class CConnDoc;
class CListCtr2;
class Profile;

// What the map asks of its connection window.
class IMapHost {
 public:
  virtual ~IMapHost() = default;
  // The result list's selection moved with the map's next or previous.
  virtual void SelectConnection(int index) = 0;
  // Past the last (first) connection: the window searches later (earlier)
  // ones.
  virtual void SearchLater() = 0;
  virtual void SearchEarlier() = 0;
  // The window's From and To for the title and the printed heading.
  virtual std::string FromText() const = 0;
  virtual std::string ToText() const = 0;
  // The map window closes.
  virtual void MapClosed() = 0;
};

class CMapView : public wxWindow {
 public:
  CMapView(wxWindow* parent, CConnDoc& doc, IMapHost* host, MapViewModel::Services services,
           Profile* profile, bool buffered);
  ~CMapView() override;

  // Shows connection `index` of the document's list (-1 none).
  void SetConnection(int index);
  void ClearConnection() { SetConnection(-1); }
  // After a new search or a deleted connection: the next selection shows
  // its connection even at the index shown now.
  void ForgetConnection();
  // A result list's selection changed: followed after 100 ms.
  void OnListSelChange(CListCtr2* source);
  // What the result list adds as its follower (AddFollower) and removes
  // before the map closes (RemoveFollower).
  CListCtr2* follower() const { return follower_; }

  MapViewModel& model() { return model_; }
  MapViewModel const& model() const { return model_; }
  IGisKernel& gis() { return *services_.gis; }
  CConnDoc& doc() { return doc_; }
  IMapHost* host() { return host_; }
  // The tooltip's stop and text; none while hidden.
  std::optional<RouteStop> tip() const { return tip_; }
  std::string tip_text() const { return tip_text_; }
  bool white() const { return white_; }
  bool pan_mode() const { return pan_mode_; }
  wxColour background() const { return background_; }
  // The picture as the window shows it (a cached one in buffered mode).
  wxBitmap Picture();
  // Draws into any device of that size with the screen's style.
  void PaintInto(wxDC& dc);

  void ShowTooltip(std::optional<RouteStop> stop);
  void TooltipAtPoint(wxPoint point);
  void TooltipStep(TooltipStepKind kind);
  void Zoom(int d);
  void SelectMapAndShow(int map);
  std::unique_ptr<wxMenu> ContextMenu() const;
  // Runs when the view's status text changed (the frame shows it).
  std::function<void()> on_status;
  // The transform and labels for the window's size again.
  void Recompute();

 private:
  void Changed();  // the picture is out of date
  void UpdateScrollBars();
  MapPaintStyle ScreenStyle() const;
  void OnPaint(wxPaintEvent& event);
  void OnSize(wxSizeEvent& event);
  void OnLeftDown(wxMouseEvent& event);
  void OnLeftUp(wxMouseEvent& event);
  void OnMotion(wxMouseEvent& event);
  void OnWheel(wxMouseEvent& event);
  void OnKey(wxKeyEvent& event);
  void OnScroll(wxScrollWinEvent& event);
  void OnCommand(wxCommandEvent& event);
  void OnUpdate(wxUpdateUIEvent& event);
  void OnFollowTimer(wxTimerEvent& event);
  void NextConnection(int step);

  CConnDoc& doc_;
  IMapHost* host_;
  MapViewModel::Services services_;
  MapViewModel model_;
  MapPainter painter_;
  Profile* profile_;
  bool buffered_;
  bool white_ = false, pan_mode_ = false;
  wxColour background_;
  wxBitmap cache_;
  bool dragging_ = false;
  wxPoint last_mouse_;
  wxPopupWindow* tip_window_ = nullptr;
  wxStaticText* tip_label_ = nullptr;
  std::optional<RouteStop> tip_;
  std::string tip_text_;
  wxTimer follow_timer_;
  wxWeakRef<CListCtr2> list_sender_;
  CListCtr2* follower_ = nullptr;
};

}  // namespace vemo
