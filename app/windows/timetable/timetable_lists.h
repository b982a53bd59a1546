#pragma once
// The source lists of the timetable windows: the board of the arrivals/
// departures window and the list of trains. Both are virtual lists over
// rows their models made (no paint asks the kernel), draw each train in
// its type's colour, explain the type and the marks in tooltips, and tell
// the route and remarks lists of their pane of every new selection.
#include <functional>
#include <memory>

#include "models/timetable/board_model.h"
#include "models/timetable/trains_model.h"
#include "windows/common/report_list.h"

namespace vemo {

// What both lists share: Left and Right into the followers, a typed
// character opening the find dialog, the train's type colour.
class CTrainSourceList : public CListCtr2 {
 public:
  // The list's columns for a kind of timetable, without the marks column
  // where the timetable has no marks.
  void SetupColumns(int titles_id, bool with_marks);
  // The pane's followers: Left goes to the remarks (the route when they are
  // empty), Right to the route.
  void SetFollowers(CListCtr2* route, CListCtr2* remarks) {
    route_ = route;
    remarks_ = remarks;
  }
  // A character typed into the list (Ctrl up): the find dialog opens with
  // it.
  std::function<void(wxString const&)> on_typed;
  // The next row from `start` whose train the mask finds, selected; false
  // when there is none.
  virtual bool FindFrom(int start, std::string const& mask) = 0;
  // "Odjezd 3 z 10", "Vlak 3 z 10"; empty without a selection.
  virtual std::string PositionText(int row) const = 0;

 protected:
  CTrainSourceList(wxWindow* parent, CConnDoc& doc);
  // The mark options changed: the rows' texts are made anew.
  virtual void RemakeTexts() = 0;
  void OnKeyDown(wxKeyEvent& event) override;
  bool IsStriped() const override { return true; }
  wxColour TypeColour(int timetable, int type_index) const;
  // The menu every row offers, with `first` items before print.
  std::unique_ptr<wxMenu> RowMenu(std::vector<std::pair<int, std::string>> const& first,
                                  bool lines);

  CConnDoc& doc_;
  CListCtr2* route_ = nullptr;
  CListCtr2* remarks_ = nullptr;
};

class CListAD : public CTrainSourceList {
 public:
  CListAD(wxWindow* parent, CConnDoc& doc, ArrDepModel& model);

  // The rows of the model on show: the item count follows the rows the
  // model has already replaced, the train selected before stays selected
  // where it is still on the board, else row 0.
  void Fill();
  void Empty();
  int GetSelectedTrain() const;
  // The last row of the train; false when the board has none.
  bool SelectTrain(int train);
  bool FindFrom(int start, std::string const& mask) override;
  std::string PositionText(int row) const override { return model_.rows().PositionText(row); }

  void GetSelTrain(CSelTrainRec* record) override;
  std::unique_ptr<wxMenu> GetContextMenu() override;

 protected:
  std::string_view OnGetItemText(int row, int column) const override;
  bool IsStyledRow(int row) override;
  wxColour GetRowTextColour(int row) override;
  std::string GetCellTooltip(int row, int column) override;
  void RemakeTexts() override { model_.RemakeRowTexts(); }

 private:
  ArrDepModel& model_;
};

class CListTrains : public CTrainSourceList {
 public:
  CListTrains(wxWindow* parent, CConnDoc& doc);

  // Refills from the document's filter, keeping the selected train; false
  // when no train is left.
  bool Fill();
  TrainRows const& rows() const { return rows_; }
  int GetSelectedTrain() const { return rows_.TrainOf(GetSelectedItem()); }
  bool SelectTrain(int train);
  bool FindFrom(int start, std::string const& mask) override;
  std::string PositionText(int row) const override { return rows_.PositionText(row); }
  // False (a beep for the caller) when there is no other line that way.
  bool JumpLine(bool forward);

  void GetSelTrain(CSelTrainRec* record) override;
  std::unique_ptr<wxMenu> GetContextMenu() override;

 protected:
  std::string_view OnGetItemText(int row, int column) const override;
  bool IsStyledRow(int row) override;
  wxColour GetRowTextColour(int row) override;
  std::string GetCellTooltip(int row, int column) override;
  void RemakeTexts() override { rows_.ForgetTexts(); }

 private:
  TrainRows rows_;
};

}  // namespace vemo
