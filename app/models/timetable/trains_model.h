#pragma once
// The list of trains without its window: every train of the timetable, or
// those the window's type filter and "Active only" leave, in the
// timetable's order; the rows' texts made when a row is first asked for
// and kept until the next fill; the selection kept over a refill, the
// jumps between the lines of bus and city timetables, and the train a
// message from another window asks for.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "doc/conn_doc.h"
#include "base/sel_train.h"

namespace vemo {

inline constexpr int kTrainsColumns = 4;
struct TrainRow {
  std::array<std::string, kTrainsColumns> cells;
  std::string number;  // the number as its line is told by
  int type_index = -1;
  int overlay = 0;
};

// The trains a type mask leaves: those whose type word lies inside it;
// every train without type words.
std::vector<int> FilterTrains(std::vector<unsigned> const& type_words, int train_count,
                              unsigned mask);

class TrainRows {
 public:
  // Rebuilds the rows for the document's timetable and says which row
  // holds `keep` now (the train selected before; -1 none): its row, row 0
  // when it is gone or there was none.
  int Fill(CConnDoc& doc, int keep);
  void Clear();
  // The rows' texts are made again when next shown (the mark options
  // changed).
  void ForgetTexts() {
    for (std::optional<TrainRow>& row : rows_) row.reset();
  }

  int count() const { return count_; }
  bool filtered() const { return filtered_; }
  int timetable() const { return timetable_; }
  int kind() const { return kind_; }
  int TrainOf(int row) const;
  // -1 when the train is not listed.
  int RowOf(int train) const;
  // The row's texts, made on the first request. While `busy` says the
  // kernel takes no call, a row not yet made shows empty.
  TrainRow const& row(int r) const;
  void set_busy(std::function<bool()> busy) { busy_ = std::move(busy); }

  CSelTrainRec SelTrain(int row) const;
  std::string PositionText(int row) const;
  std::string Title(int row) const;
  // The next row of another line after `row` (backward: the last trip of
  // the line above); -1 none.
  int JumpLine(int row, bool forward) const;
  // The next row from `start` whose number the mask finds; -1 none.
  int Find(int start, std::string const& mask) const;

 private:
  CConnDoc* doc_ = nullptr;
  bool filtered_ = false;
  std::vector<int> list_;
  int count_ = 0;
  int timetable_ = -1, kind_ = 0, language_ = 0;
  mutable std::vector<std::optional<TrainRow>> rows_;
  std::function<bool()> busy_;
};

// A train another window asks for: the type bits the document's filter
// lacks for it (the "this train runs in variants" bit aside) are added.
// True when the mask changed.
bool AddTrainTypeToMask(CConnDoc& doc, int train);

// Notices a change of day from a timer that looks at the clock: the
// program has no message for a changed system time.
class DayWatch {
 public:
  explicit DayWatch(std::function<int()> today) : today_(std::move(today)), day_(today_()) {}
  // True once for each new day seen.
  bool Changed() {
    int now = today_();
    if (now == day_) return false;
    day_ = now;
    return true;
  }

 private:
  std::function<int()> today_;
  int day_;
};

}  // namespace vemo
