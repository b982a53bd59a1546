#pragma once
// The printout of a stop timetable: the stops of the direction on the
// left, beside them 24 hour lines of one or two groups of running days, in
// one block or two; the validity, stop remarks and the legend below.
#include <string>
#include <vector>

#include "print/print_job.h"
#include "stop_timetable_model.h"

namespace vemo {

// At most this many groups print.
inline constexpr int kMaxPrintedGroups = 4;

// The stop column: the stop text, or with a zone text the stop text cut
// to 24 characters less the zone's (never below none), a blank and the
// zone.
std::string StopColumn(std::string const& stop_text, std::string const& zone);

// The blocks of 24 hour lines and the groups each shows (one, or two
// sharing the lines): one block for one group, or two groups of which the
// wider fits the row limit; else two blocks.
std::vector<std::vector<int>> DecidePrintLayout(int groups, bool two_fit);

// The job's level bits: zone texts in a city area (1), elsewhere (2) or
// none (5); one group a line (3) or groups sharing lines (4); 6 with zone
// texts.
int StopTimetableLevelBits(bool zones, bool city_area, bool shared_lines);

// The window's print job: its stop list model and the line it shows.
class StopTimetablePrint : public PrintJobSource {
 public:
  StopTimetablePrint(CConnDoc& doc, StopListModel const& stops) : doc_(doc), stops_(stops) {}

  char letter() const override { return 'Z'; }
  CConnDoc const& doc() const override { return doc_; }
  PrintDialogFlags dialog_flags() const override { return {false, true}; }
  bool IsEmpty() const override { return stops_.row_count() == 0; }
  Job Prepare(CPrintParam const& engine) override;
  void Emit(CPrintParam& engine, std::function<void()> const& step) override;

  // Five groups or more do not print (message 313).
  bool TooManyGroups() const { return stops_.group_count() > kMaxPrintedGroups; }
  // The day text of a group in a language: its week-day name in week mode,
  // else the date of the result.
  std::string GetGroupDayText(int group, int language) const;

 private:
  // The cells of a group and its width (the longest of its day text and
  // its cells, in characters).
  struct GroupCells {
    std::string day_text;
    std::vector<std::string> cells;
    int width = 0;
  };
  GroupCells CellsOf(int group, CPrintParam const& engine) const;

  CConnDoc& doc_;
  StopListModel const& stops_;
  std::vector<std::vector<int>> blocks_;
};

}  // namespace vemo
