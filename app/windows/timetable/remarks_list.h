#pragma once
// The remarks list: everything the timetable says of the train or the
// connection selected in the pane's source list, one kind of text per row
// group with its picture and tooltip, long texts wrapped over rows. It
// follows its source 200 ms after the selection changed, and only when the
// selection did.
#include <functional>
#include <vector>

#include "follower_list.h"
#include "models/timetable/remarks_list_model.h"

namespace vemo {

class CListRem : public FollowerList {
 public:
  static constexpr int kDelayMs = 200;

  CListRem(wxWindow* parent, CConnDoc& doc, int pane_kind);

  void SetupList();
  // Empties the list and forgets what it showed, so that the next valid
  // record refills it (the pane's source was emptied).
  void DeleteAllRows();
  // After each refill (the trains window's title follows the train).
  void SetRefillNotice(std::function<void()> notice) { refill_notice_ = std::move(notice); }

  void Refill(CSelTrainRec const& record) override;

 protected:
  bool IsStyledRow(int row) override;
  std::string GetCellTooltip(int row, int column) override;
  void OnKeyDown(wxKeyEvent& event) override;

 private:
  bool heading_ = true;
  std::function<void()> refill_notice_;
};

}  // namespace vemo
