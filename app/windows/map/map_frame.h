#pragma once
// The map window's frame: a document frame of its own kind holding the
// map view of one connection window. The connection window owns at most
// one; ShowMapWindow opens it or brings it to the front.
#include <string>

#include "map_view.h"
#include "windows/common/document_frame.h"

namespace vemo {

class CMapFrm : public DocumentFrame {
 public:
  CMapFrm(CConnDoc& doc, IMapHost* host, MapViewModel::Services services,
          FrameContext const& context, bool buffered);
  ~CMapFrm() override;

  CMapView* view() const { return view_; }
  // Shows the map-choice button only for a connection over several maps.
  void ShowMapChoice(bool shown);
  // The title from the connection window's From and To, and the status
  // line from the shown connection.
  void UpdateMapTitle();
  void ShowIdleStatus() override;
  static int Count() { return count_; }

 private:
  void AddMapTools();
  void ShowMapChoiceMenu();

  CMapView* view_ = nullptr;
  IMapHost* host_;
  static int count_;
};

// The program's map window for a connection window: the one in `*slot`
// brought to the front, else a new one stored there; either way it shows
// connection `connection` of the window's list. The host's MapClosed must
// clear the slot.
CMapFrm* ShowMapWindow(CMapFrm** slot, CConnDoc& doc, IMapHost* host, int connection);
// Whether the map window has a map for connection `connection` of the
// window's list: one of its current search whose legs all lie on a map.
bool HasConnectionMap(CConnDoc& doc, int connection);

}  // namespace vemo
