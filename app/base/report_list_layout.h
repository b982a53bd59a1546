#pragma once
// The arithmetic of the report list that every list of the program uses,
// apart from the widget so that it runs without a display: columns from a
// column titles, how widths are spread over the list and fitted to
// it, the stored width string, rows wrapped over several list rows and
// wrapped again on resize, where the runs of a styled cell text stand, where
// SelectItem scrolls to, and which colours a row takes.
//
// Column titles are titles joined by "|". Each title's pixel width
// (raw, markers and underscores included) is its column's reference width;
// "_" pads a title with a blank; a first "*" centres (leading blanks
// trimmed), "<" aligns left (trailing blanks trimmed), ">" right (leading
// blanks trimmed); a "!" after that makes the column stretch.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "styled_text.h"

namespace vemo {

enum class RunFont { kList, kBold, kSymbol };

// Widths of texts in the list's fonts, in pixels. kList is the font the
// row is drawn in; a symbol run comes as its UTF-8 text (the font's bytes
// decoded from Windows-1250).
class TextMetrics {
 public:
  virtual ~TextMetrics() = default;
  virtual int RunWidth(std::string_view text, RunFont font) const = 0;
};

// The width of a styled text: the sum of its runs.
int StyledTextWidth(std::string_view text, TextMetrics const& metrics, StyleState start = {});

enum class ColumnAlign { kLeft = 0, kRight = 1, kCenter = 2 };

struct ColumnDef {
  std::string title;
  ColumnAlign align = ColumnAlign::kLeft;
  bool stretch = false;
  int reference_width = 0;
  bool operator==(ColumnDef const&) const = default;
};

std::vector<ColumnDef> ParseColumnTitles(std::string_view titles, TextMetrics const& metrics);

// Every column width from a target width: with one stretch flag per column
// the stretch columns share what the fixed ones leave, in proportion to
// their reference widths (while the fixed columns are not wider than both
// the target and the reference total; else every column keeps its
// reference width); without flags every column is scaled by target /
// reference total. The last column takes what the others leave. No width
// is below 0 (fixed columns wider than the target leave the stretch
// columns and the last one empty) or above 32767. Empty when the target or
// the reference total is 0 or less, or there are fewer than two columns.
std::vector<int> DistributeWidths(int target, int reference_total, std::span<const int> reference,
                                  std::span<const int> stretch);

// The columns of one list: their reference widths from the titles
// and the widths they have now.
class ReportColumns {
 public:
  void Set(std::vector<ColumnDef> columns);
  std::vector<ColumnDef> const& defs() const { return defs_; }
  int count() const { return static_cast<int>(widths_.size()); }
  std::vector<int> const& widths() const { return widths_; }
  int reference_total() const { return reference_total_; }
  std::span<const int> reference_widths() const { return reference_; }
  std::span<const int> stretch_flags() const { return stretch_; }
  int Total() const;

  // Sets the widths by DistributeWidths; false when nothing changed.
  bool Distribute(int target, int reference_total, std::span<const int> reference,
                  std::span<const int> stretch);
  // Back to the proportions of the specification at the current total.
  void RestoreProportions();
  // The user dragged a column's edge.
  void SetWidth(int column, int width);
  // A column whose texts need `needed` pixels gets them: a fixed column
  // keeps them at later fits too, and what it takes comes from the stretch
  // columns (widest first), else from the last column. False when it
  // was wide enough.
  bool WidenToText(int column, int needed);
  // Fits the columns to the list's usable width: the reference widths are
  // spread over it when it differs from the width of the last fit (and no
  // header change is under way); else the columns are clipped to it and
  // the last one widened to fill it.
  void Fit(int width, bool in_header_change);

  // The stored form: the total, then "|" and each width; empty (nothing
  // to store) with at most one column or a total of 0.
  std::string WidthString() const;
  // A stored form with exactly count + 1 fields is spread over the current
  // total (all columns scaled, true); anything else restores the
  // titles' proportions (false).
  bool ApplyWidthString(std::string_view text);

 private:
  std::vector<ColumnDef> defs_;
  std::vector<int> reference_, stretch_, widths_;
  int reference_total_ = 0;
  int last_fit_width_ = 0;
};

// Row data bits the list itself reads.
inline constexpr uint32_t kRowContinuation = 0x80000000u;  // a soft-wrapped line goes on
inline constexpr uint32_t kRowNoWrap = 0x08000000u;        // never wrapped

// One list row of a wrapped text. Only the first row of a text takes its
// image; a row after a hard break "|" starts a new line (no continuation
// bit), one after a soft break carries kRowContinuation.
struct WrappedRow {
  std::string text;
  uint32_t data = 0;
  bool first = false;
  StyleState start;  // the style a run of an earlier row carries in
  bool operator==(WrappedRow const&) const = default;
};

// The rows of a text wrapped at `width` pixels. Trailing blanks are
// trimmed; an empty text gives no row. A text that fits without "|", or
// whose data has kRowNoWrap, is one row. Else it breaks at each "|" and,
// where a line is too wide, after the last blank, tab, newline or ";" that
// fits (inside the word when there is none, at least one character). A
// width of 0 or less breaks only at "|".
std::vector<WrappedRow> WrapText(std::string_view text, uint32_t data, int width,
                                 TextMetrics const& metrics, StyleState start = {});

// The usable wrap width of a column: its width - 14, less 16 more in
// column 0 of a list with small images, + 8 in column 0.
int WrapWidthOf(int column_width, int column, bool has_images);

// A row of a list that keeps its texts.
struct ReportRow {
  std::vector<std::string> texts;  // per column
  int image = -1;
  uint32_t data = 0;
  StyleState start;  // of column 0
  bool checked = false;
};

// The rows of a list that keeps its texts, with the wrapping of column 0.
class ReportRows {
 public:
  std::vector<ReportRow> const& rows() const { return rows_; }
  std::vector<ReportRow>& rows() { return rows_; }
  int count() const { return static_cast<int>(rows_.size()); }
  void Clear() { rows_.clear(); }

  // Inserts the wrapped rows of `text` at `row`; while *overwrite is above
  // 0 a row replaces the one standing there and *overwrite counts down.
  // Returns the number of rows made (0 for an empty text).
  int InsertWrapped(int row, std::string_view text, int image, uint32_t data, int width,
                    TextMetrics const& metrics, int* overwrite = nullptr, StyleState start = {});
  // Wraps every line again at a new width: nothing when the width is the
  // old one, or grew from a usable one while no line is wrapped (false). *keep (a row, may be
  // null) follows its line to the line's first row.
  bool Rewrap(int old_width, int new_width, TextMetrics const& metrics, int* keep);

 private:
  std::vector<ReportRow> rows_;
};

// Where the runs of a styled cell text stand in a cell from `left` to
// `right`: right-aligned and centred texts keep 6 pixels off the right
// edge, no text starts left of the left edge. When a run ends past the
// right edge, "..." is drawn over it at ellipsis_x (its width plus one
// pixel before the edge, not left of the left edge) and later runs are
// left out.
struct PlacedRun {
  std::string_view text;  // into the cell's text
  RunFont font = RunFont::kList;
  int x = 0, width = 0;
};
struct CellLayout {
  std::vector<PlacedRun> runs;
  int ellipsis_x = -1;  // -1: the text fits
  int right = 0;        // the edge runs are clipped at
};
inline constexpr std::string_view kEllipsis = "...";
// Fills *out, reusing its room. A text that is not `styled` is one plain
// run, its markers shown as they are.
void LayoutCellText(std::string_view text, int left, int right, ColumnAlign align,
                    TextMetrics const& metrics, CellLayout* out, StyleState start = {},
                    bool styled = true);

// The top row after SelectItem(row, rows from the top, force): -1 when
// the list does not scroll (not forced and the row lies on the visible
// page). The row lands `position` rows below the top, as far as the list
// allows: the page does not run past the last row and the top stays
// within the list.
int SelectItemTop(int row, int position, bool force, int top, int page_rows, int row_count);

// The colours of a row by role; the widget turns roles into colours.
enum class ColourRole {
  kWindowText,
  kWindow,
  kHighlightText,
  kHighlight,
  kButtonFace,
  kGiven,    // the text colour the list asked for
  kAltLine,  // the application's alternate-row colour
};
struct RowColourRoles {
  ColourRole text = ColourRole::kWindowText, background = ColourRole::kWindow;
  bool operator==(RowColourRoles const&) const = default;
};
// A row looks selected when it is selected and the list has the focus or
// shows its selection always; `striped` gives an unselected even row the
// alternate colour.
RowColourRoles ItemColourRoles(bool selected, bool has_focus, bool show_selection_always,
                               bool given_text, bool striped, int row);

}  // namespace vemo
