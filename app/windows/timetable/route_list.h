#pragma once
// The route list: the stops of the train selected in the pane's source
// list (a board or the trains list), with the selected stop bold and placed
// so that the stops that matter are in view. It follows its source 100 ms
// after the selection changed, and only when the selected train did.
#include <memory>

#include "follower_list.h"
#include "models/timetable/route_list_model.h"

namespace vemo {

class CListRoute : public FollowerList {
 public:
  static constexpr int kDelayMs = 100;

  CListRoute(wxWindow* parent, CConnDoc& doc, int pane_kind);

  // The columns for the document's kind of timetable (again when it
  // changes).
  void SetupList();
  void LoadColumns();

  void Refill(CSelTrainRec const& record) override;
  std::vector<ROUTE2_REC> const& route() const { return rows_.route; }

  // The selected stop's menu, with the pages its station, town and the
  // shown train have.
  std::unique_ptr<wxMenu> GetContextMenu() override;

 protected:
  bool IsStyledRow(int row) override;
  wxFont const* GetRowFont(int row) override;
  std::string GetCellTooltip(int row, int column) override;
  void OnKeyDown(wxKeyEvent& event) override;

 private:
  RouteRows rows_;
};

}  // namespace vemo
