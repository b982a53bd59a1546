#pragma once
// The presets dialog without its window: the nine presets as a window of
// the search state shows them, changed on working copies, written back on
// OK.
#include <array>
#include <string>

#include "conn_doc.h"

namespace vemo {

class PresetsChoice {
 public:
  static constexpr int kRows = 9;

  // The working places: the items the window's timetables show.
  explicit PresetsChoice(CConnDoc& doc);

  // " n. name" (the name empty for an empty preset).
  std::string RowText(int row) const;
  Place* working(int row) { return &working_[row]; }
  bool CanAdd(int row) const { return row >= 0 && row < kRows; }
  bool CanDelete(int row) const { return CanAdd(row) && IsPlace(working_[row]); }
  void Delete(int row);
  // The list the place-selection dialog starts in for the row: its
  // place's, else the search state's current one.
  int ListIdFor(int row) const;
  // OK: each preset shown is removed with its items of the same name in
  // other kinds of timetable, and each working place stored as new.
  void Confirm();

 private:
  std::string Name(Place place) const;

  CConnDoc& doc_;
  std::array<Place, kRows> working_{};
};

}  // namespace vemo
