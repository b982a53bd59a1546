#pragma once
// The remarks list: everything the timetable says of the train or the
// connection selected in the pane's source list, one kind of text per row
// group with its picture and tooltip, long texts wrapped over rows. It
// follows its source 200 ms after the selection changed, and only when the
// selection did.
#include <functional>
#include <vector>

#include "conn/model/conn_doc.h"
#include "timetable/model/remarks_list_model.h"
#include "ui/list_follower.h"
#include "ui/report_list.h"

namespace vemo {

class CListRem : public CListCtr2 {
 public:
  static constexpr int kDelayMs = 200;
  static constexpr int kConnectionPane = 1, kArrDepPane = 2, kTrainsPane = 3;

  CListRem(wxWindow* parent, CConnDoc& doc, int pane_kind);

  void SetupList();
  // Empties the list and forgets what it showed, so that the next valid
  // record refills it (the pane's source was emptied).
  void DeleteAllRows();
  // The pane's source list and its other follower, where Left and Right go.
  void SetPaneLists(CListCtr2* source, CListCtr2* route);
  // After each refill (the trains window's title follows the train).
  void SetRefillNotice(std::function<void()> notice) { refill_notice_ = std::move(notice); }

  void Refill(CSelTrainRec const& record);
  SelectionFollower& follower() { return follower_.model(); }

  void OnListSelChange(CListCtr2* source) override;

 protected:
  bool IsStyledRow(int row) override;
  std::string GetCellTooltip(int row, int column) override;
  void OnKeyDown(wxKeyEvent& event) override;
  void OnListFocused() override;

 private:
  CConnDoc& doc_;
  int pane_kind_;
  bool heading_ = true;
  ListFollower follower_;
  CListCtr2* source_list_ = nullptr;
  CListCtr2* route_ = nullptr;
  std::function<void()> refill_notice_;
};

}  // namespace vemo
