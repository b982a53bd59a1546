#pragma once
// What the stop-timetable window shows, without a display: the week-day
// tabs (one per group of running days), the stop list of a line's
// direction with its travel minutes and zones, the stop timetable of the
// selected stop (computed once per stop, on the first follower's request),
// the times list by hour of one group, the remarks list (validity, stop
// remarks, legend), and the cells a printout puts beside the stops.
#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Qo.h"
#include "doc/conn_doc.h"
#include "shell/selection.h"
#include "remarks_list_model.h"

namespace vemo {

// One direction of a line: its stations in running order, and a mark per
// station, non-zero where the stop names the direction.
struct CDirectionRec {
  std::vector<int> stations;
  std::vector<uint8_t> marks;
  // The route's stations occur in the direction in the same order.
  bool ContainsRoute(std::span<const ROUTE2_REC> route) const;
  bool operator==(CDirectionRec const&) const = default;
};

// ---- Week-day tabs ----

// The name of a group of running days (bits 0-6 Monday to Sunday, bit 7
// holidays) in language block `language`, with three blanks after it.
std::string GetGroupText(uint8_t days, int language);
// The first group that runs on the weekday bit (and, preferred, on
// holidays too); 0 when none does.
int FindGroup(int weekday_bit, std::span<const uint8_t> days, bool holidays);

class WeekDayTabsModel {
 public:
  struct Change {
    int selected = 0;
    bool rebuilt = false;  // the tabs are made anew from texts()
  };
  // `day` above 0 selects the group running on that day (holidays
  // preferred in July and August); else the tab selected now (`current`)
  // stays. Tabs are made anew only when the groups differ.
  Change SetGroups(std::span<const uint8_t> days, int day, int current);
  int count() const { return static_cast<int>(days_.size()); }
  std::vector<uint8_t> const& days() const { return days_; }
  // The tab texts in the Czech block.
  std::vector<std::string> texts() const;
  // Empty outside 0..count-1.
  std::string GetGroupTextAt(int position, int language) const;
  // Ctrl+Tab and Ctrl+Shift+Tab, round the ends; -1 with fewer than two.
  int NextTab(int current) const;
  int PreviousTab(int current) const;

 private:
  std::vector<uint8_t> days_;
};

// ---- The stop list and the stop timetable of its selected stop ----

// Row data bit: the text has symbol runs.
inline constexpr uint32_t kZjrSymbols = 0x10000000;

struct StopRow {
  std::string minutes, name, zone;
  uint32_t data = 0;
  std::string tooltip;
};

// The stop timetable of one stop as the kernel computed it.
struct StopTimetable {
  std::vector<uint8_t> group_days;
  std::vector<std::vector<std::vector<ZJRTIME_REC>>> departures;  // [group][hour]
  std::vector<std::string> legend_marks, legend_texts;
  int first_day = 0, last_day = 0;
  std::string low_floor_mark;  // the text after a low-floor departure
};

// One cell of the times list or of a printout.
struct PrintCellOptions {
  bool no_int = false;  // every departure, no interval text
  int language = 0;     // block of the interval texts
  // Turns symbol runs of the low-floor mark into the output's markup.
  std::function<std::string(std::string const&)> expand;
};

// "mark: text", unless the text begins with its mark and ":" already.
std::string MarkedRemarkText(std::string const& mark, std::string const& text);

// The departures of an hour as a printout shows them: joined by a blank,
// and more than 8 with a regular tail of more than 4 after its anchor cut
// to the anchor and an interval text.
std::string PrintCell(std::span<const ZJRTIME_REC> departures, std::string const& low_floor_mark,
                      PrintCellOptions const& options);

class StopListModel {
 public:
  // Who asks for the stop timetable.
  enum Follower { kRemarks = 0, kTimes = 1 };

  explicit StopListModel(CConnDoc& doc) : doc_(doc) {}

  // The pane's tabs for the computed groups; answers the selected tab.
  void set_update_tabs(std::function<int()> update) { update_tabs_ = std::move(update); }
  // The low-floor option of the program.
  void set_low_floor(std::function<bool()> on) { low_floor_ = std::move(on); }

  // A direction of the line of `train`, the timetable's type mask and the
  // week mode; `line_name` names the line for the zone texts. The rows are
  // made, and preselect() tells which to select.
  void SetDirection(CDirectionRec const& direction, int train, unsigned mask, bool week,
                    std::string const& line_name);
  void DeleteAllRows();
  // The station the next fill selects again (ShowTrainLine).
  void set_selected_station(int station) { selected_station_ = station; }

  std::vector<StopRow> const& rows() const { return rows_; }
  int row_count() const { return static_cast<int>(rows_.size()); }
  int preselect() const { return preselect_; }
  // The last of several stops has no departures: the one before it.
  int AdjustSelection(int row) const;
  // The stop at `row` becomes the selected one; false when it was.
  bool SelectStop(int row);
  int selected_stop() const { return selected_stop_; }
  int selected_station() const { return selected_station_; }

  // A follower's request: true when it is to refill. Computes the stop
  // timetable of a newly selected stop once; a follower served for it is
  // not refilled again.
  bool GetSelTrain(Follower asking);
  // Another week-day tab: false when the group stays (the times list keeps
  // its rows).
  bool SelectGroup(int group);
  int current_group() const { return current_group_; }
  int group_count() const { return static_cast<int>(table_.group_days.size()); }
  bool week() const { return week_; }
  void set_week(bool week) { week_ = week; }
  StopTimetable const& table() const { return table_; }
  int computed_stop() const { return computed_stop_; }
  // How often a stop timetable was computed: what tests count.
  int computations() const { return computations_; }

  // The times list's 24 departure cells of the current group, and whether
  // each has symbol runs.
  std::vector<std::string> TimesCells(std::vector<uint32_t>* data = nullptr) const;
  // A cell of group g and hour h: the departures joined by `separator`;
  // for print, more than 8 departures end in an interval text.
  std::string Cell(int group, int hour, std::string_view separator) const;
  std::string GetPrintCell(int group, int hour, PrintCellOptions const& options) const;
  std::vector<RemarkRow> RemarkRows() const;

  CDirectionRec const& direction() const { return direction_; }
  int train() const { return train_; }
  unsigned mask() const { return mask_; }
  // The stop's remark mark (0 none).
  char stop_mark(int stop) const;
  std::vector<char> const& stop_remark_marks() const { return remark_marks_; }
  std::vector<std::string> const& stop_remark_texts() const { return remark_texts_; }

  // "Zastávka %d z %d"; empty without a selection.
  std::string GetStatusText(int selected_row) const;
  // The selected stop's and the direction's last stop's display names.
  void GetStopAndEndNames(std::string* stop, std::string* end) const;
  // For the board of the selected stop: the train of the first departure
  // of the hour selected in the times list (a row after the first).
  SelectedObject GetSelectedObject(int times_row) const;

 private:
  int Timetable() const { return doc_.current_timetable(); }
  int DataLanguage() const;
  void FillStops(std::string const& line_name);
  void Compute();

  CConnDoc& doc_;
  std::function<int()> update_tabs_;
  std::function<bool()> low_floor_;
  CDirectionRec direction_;
  int train_ = -1;
  unsigned mask_ = 0;
  bool week_ = false;
  std::vector<char> stop_marks_;  // per stop
  std::vector<char> remark_marks_;
  std::vector<std::string> remark_texts_;
  std::vector<int> least_;
  std::vector<StopRow> rows_;
  int preselect_ = 0;
  int selected_station_ = -1;
  int selected_stop_ = -1, computed_stop_ = -1;
  std::array<bool, 2> served_{};
  int current_group_ = 0;
  StopTimetable table_;
  int computations_ = 0;
};

// ---- The form: line, direction, type-ahead ----

// Typing in the line combo: characters within 500 ms make one prefix.
class LineTypeAhead {
 public:
  static constexpr long kPauseMs = 500;
  // The item to select for a character typed at `time_ms`; -1 for none
  // or the selected one.
  int OnChar(std::string_view character, long time_ms, std::span<const std::string> items,
             int selected);
  std::string const& prefix() const { return prefix_; }

 private:
  int Find(std::span<const std::string> items, int selected) const;

  std::string prefix_;
  long last_ms_ = -1000000;
};

struct LineItem {
  std::string text;  // number, " - ", type
  int train = -1;
};

// The lines of a timetable and the directions of the chosen one.
class LineChoice {
 public:
  explicit LineChoice(CConnDoc& doc) : doc_(doc) {}

  // The lines of the timetable's type mask; the one remembered is chosen,
  // else the first.
  void FillLines();
  // The chosen line's directions on the query date; the direction whose
  // text was chosen stays chosen, else the first. False without a line.
  bool OnLineChange(bool week);
  bool SelectLine(int index);  // and OnLineChange is the caller's

  std::vector<LineItem> const& lines() const { return lines_; }
  std::vector<CDirectionRec> const& directions() const { return directions_; }
  std::vector<std::string> const& direction_texts() const { return direction_texts_; }
  int line() const { return line_; }
  int direction() const { return direction_; }
  void set_direction(int index) { direction_ = index; }
  std::string direction_text() const;
  int line_train() const;
  // The number text of the chosen line.
  std::string const& line_name() const { return line_name_; }
  void set_line_name(std::string name) { line_name_ = std::move(name); }
  void set_direction_text(std::string text) { direction_text_ = std::move(text); }
  std::string const& remembered_direction() const { return direction_text_; }
  // The line item whose text begins with the number text and a blank.
  int FindLineOfNumber(std::string const& number) const;
  // The first direction that holds the route.
  int FindDirectionOfRoute(std::span<const ROUTE2_REC> route) const;

 private:
  CConnDoc& doc_;
  std::vector<LineItem> lines_;
  std::vector<CDirectionRec> directions_;
  std::vector<std::string> direction_texts_;
  int line_ = -1, direction_ = -1;
  std::string line_name_, direction_text_;
};

// ---- The pane ----

struct ZjrPaneRects {
  struct Rect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(Rect const&) const = default;
  };
  Rect stops, times, remarks, horizontal, vertical, tabs;
};
// The pane of size w x h: the stops left and the times right above the
// remarks, the tab strip (when shown) above the times.
ZjrPaneRects LayoutZjrPane(int w, int h, int ratio_h, int ratio_v, int sash_h, int sash_w,
                           int tab_height);

}  // namespace vemo
