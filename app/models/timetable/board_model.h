#pragma once
// The arrivals/departures board without its window: which way a query
// goes, the board the kernel computes for it (type mask, date or day type,
// the reduction of a place's own stations), the rows' texts made once when
// the board is filled, so that drawing and scrolling never ask the kernel,
// and the window's search, refresh and toggle with the board they leave on
// show.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "Qo.h"
#include "doc/conn_doc.h"
#include "base/messages.h"
#include "base/sel_train.h"

namespace vemo {

// Departures when both places are set and the arrivals flag is off, or
// only From is set; arrivals when both are set and the flag is on, or only
// To is set (and when neither is).
bool BoardListsDepartures(Place const& from, Place const& to, bool arrivals);

// The stations of the current timetable a place stands for, as the board
// takes them.
std::vector<int> BoardStations(CConnDoc& doc, Place const& place);

struct BoardOutcome {
  std::vector<ARRDEP_REC> records;
  int error = 0;  // the kernel's, 0 for none
};

// The board of the current timetable between the places. Unfiltered: every
// type and day; else the document's type mask (trains that run on no
// further day dropped in day-type mode with "Active only"), the date or day
// type unless the day type is "no restriction", and with `hide_nodes` the
// trains that also call at another station of the board's place.
BoardOutcome ComputeBoard(CConnDoc& doc, Place const& from, Place const& to, bool departures,
                          bool unfiltered, bool hide_nodes);

// One row's texts: time, then by the kind of timetable type or number,
// number or name, name and marks (or the marks alone).
inline constexpr int kBoardColumns = 5;
struct BoardRow {
  std::array<std::string, kBoardColumns> cells;
  int type_index = -1;  // the colour and picture of the train's type
  int overlay = 0;      // 1 or 2, 0 none
};

// The column titles of a kind of timetable (boards, trains).
int BoardColumnSpecId(int kind);
int TrainsColumnSpecId(int kind);
// Whether the marks column is shown: rail timetables and those with
// service codes.
bool HasMarksColumn(IKernel& kernel, int timetable);

class BoardRows {
 public:
  // Replaces the rows as a whole by those of the records.
  void Fill(CConnDoc& doc, std::vector<ARRDEP_REC> records, bool both_sides, bool departures);
  void Clear();
  // The rows' texts made again for the same trains, as the mark options
  // now have them.
  void MakeTexts(CConnDoc& doc);

  int count() const { return static_cast<int>(records_.size()); }
  std::vector<ARRDEP_REC> const& records() const { return records_; }
  BoardRow const& row(int r) const { return rows_[r]; }
  bool departures() const { return departures_; }
  bool both_sides() const { return both_sides_; }
  int timetable() const { return timetable_; }
  int kind() const { return kind_; }
  int train(int r) const { return records_[r].train; }
  // The other station of a row, -1 for none.
  int other_station(int r) const;
  // The stations of a row in travel order.
  void TravelPair(int r, int* first, int* second) const;
  // The day the row's train left its first station; 0 for a board by day
  // type.
  int FirstDay(int r) const;

  // The first row of the train, or its last; -1 when it has none.
  int FirstRowOf(int train) const;
  int LastRowOf(int train) const;
  // For the followers; `row` -1 is no selection.
  CSelTrainRec SelTrain(int row) const;
  // "Odjezd 3 z 10" and its kin; empty for no selection.
  std::string PositionText(int row) const;
  // The next row from `start` whose train the mask finds; -1 none.
  int Find(IKernel& kernel, CConnDoc const& doc, int start, std::string const& mask) const;

 private:
  std::vector<ARRDEP_REC> records_;
  std::vector<BoardRow> rows_;
  std::vector<int> trains_;
  bool both_sides_ = false, departures_ = true;
  int timetable_ = -1, kind_ = 0;
  int first_day_base_ = 0;  // the snapshot's date; 0 by day type
};

// The window's query and what it shows. The form's places are the
// document's From and To; the stored query is the board's.
class ArrDepModel {
 public:
  ArrDepModel(CConnDoc& doc, IMessages& messages) : doc_(doc), messages_(messages) {}

  enum class Searched {
    kShown,        // rows on show
    kRefused,      // the required place text is not there
    kKernelError,  // reported; the board on show stays
    kNothing,      // message 211 or 212; the board on show stays
  };
  // The search command with the inputs' texts. `required` is the place
  // text the command line asks for (empty none).
  Searched Search(std::string const& from_text, std::string const& to_text,
                  std::string const& required = {});
  // The board on show again for the stored query (options, "Active only",
  // a new day); an empty result empties it silently. False when nothing
  // is on show.
  bool Refresh();
  // Arrivals/departures: the flag flips, and a board on show turns round.
  void Toggle();
  // No board on show.
  void Clear();
  // The rows' marks as the mark options now have them.
  void RemakeRowTexts() { rows_.MakeTexts(doc_); }

  bool HasBoard() const { return IsPlace(stored_from_) || IsPlace(stored_to_); }
  bool HasRows() const { return rows_.count() > 0; }
  // "From->To", for the title; empty without rows.
  std::string BoardName() const;
  // " - odjezdy" and its kin; empty without rows.
  std::string TitleSuffix() const;
  bool IsAir() const;
  // The toggle is offered: both places set, or a board of both on show.
  bool CanToggle() const;

  BoardRows const& rows() const { return rows_; }
  bool arrivals = false;
  bool hide_nodes() const;
  Place stored_from() const { return stored_from_; }
  Place stored_to() const { return stored_to_; }
  bool stored_departures() const { return stored_departures_; }
  std::string const& board_from_text() const { return board_from_text_; }
  std::string const& board_to_text() const { return board_to_text_; }
  // The last error the kernel reported in a search.
  int last_error() const { return last_error_; }
  // Called when the rows were replaced (the list refills).
  std::function<void()> on_rows_changed;

 private:
  CConnDoc& doc_;
  IMessages& messages_;
  BoardRows rows_;
  Place stored_from_ = kNoPlace, stored_to_ = kNoPlace;
  bool stored_departures_ = true;
  std::string board_from_text_, board_to_text_;
  int last_error_ = 0;
};

}  // namespace vemo
