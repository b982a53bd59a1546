/*
 * Computes the geometry of a report list as plain numbers and rows, with text widths supplied by a
 * TextMetrics. Titles become column definitions, ReportColumns turns their reference widths into
 * current ones, and its fitting, restoring and stored-width paths all end in DistributeWidths.
 * WrapText cuts a text into rows and marks soft breaks with kRowContinuation; ReportRows relies on
 * that mark to join the rows of a line and wrap them again. The style reached at the end of one
 * row is carried into the next, so rows must be measured in order. The remaining functions place
 * runs in a cell and choose the scroll position and colour roles.
 */
#include "report_list_layout.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <numeric>

namespace vemo {
namespace {

// Symbol wins over bold when a style has both.
RunFont FontOf(StyleState style) {
  if (style.symbol) return RunFont::kSymbol;
  return style.bold ? RunFont::kBold : RunFont::kList;
}

bool IsBlank(char ch) { return ch == ' ' || ch == '\t'; }

std::string_view TrimTrailingBlanks(std::string_view text) {
  while (!text.empty() && IsBlank(text.back())) text.remove_suffix(1);
  return text;
}

bool IsBreakAfter(char ch) { return ch == ' ' || ch == '\t' || ch == '\n' || ch == ';'; }

// Byte offsets of the ends of the UTF-8 characters of `text`.
void CharacterEnds(std::string_view text, std::vector<size_t>* ends) {
  // A byte of the form 10xxxxxx continues a character, so a character ends where the next byte is
  // not of that form. The three bytes of "aé" give the ends 1 and 3.
  ends->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    if (i > 0 && !continuation) ends->push_back(i);
  }
  if (!text.empty()) ends->push_back(text.size());
}

// The visitor does nothing; the text is walked only for the style that the markers leave in
// `start`.
StyleState StyleAfter(std::string_view text, StyleState start) {
  VisitStyledText(text, start, [](std::string_view, StyleState) {});
  return start;
}

int Clamp16(int64_t width) { return static_cast<int>(std::clamp<int64_t>(width, 0, 32767)); }

}  // namespace

int StyledTextWidth(std::string_view text, TextMetrics const& metrics, StyleState start) {
  int width = 0;
  VisitStyledText(text, start, [&](std::string_view piece, StyleState style) {
    width += metrics.RunWidth(piece, FontOf(style));
  });
  return width;
}

// Splits at "|", so two bars in a row or a bar at the end give a column with an empty title. For
// ">_!Cena" the underscore becomes a blank, ">" sets right alignment, trimming brings "!" to the
// front, and the column stretches with the title "Cena".
std::vector<ColumnDef> ParseColumnTitles(std::string_view titles, TextMetrics const& metrics) {
  std::vector<ColumnDef> columns;
  if (titles.empty()) return columns;
  for (size_t start = 0;;) {
    size_t bar = titles.find('|', start);
    std::string_view raw = titles.substr(start, bar == std::string_view::npos ? bar : bar - start);
    ColumnDef column;
    // Measured before the markers and padding go, so underscores in a title widen its column even
    // where the blanks are trimmed later.
    column.reference_width = metrics.RunWidth(raw, RunFont::kList);
    std::string title(raw);
    std::replace(title.begin(), title.end(), '_', ' ');
    // For a title of blanks alone the search gives npos, and erasing that many characters empties
    // it.
    auto trim_leading = [&] { title.erase(0, title.find_first_not_of(' ')); };
    auto trim_trailing = [&] {
      size_t last = title.find_last_not_of(' ');
      title.erase(last == std::string::npos ? 0 : last + 1);
    };
    if (!title.empty() && title[0] == '*') {
      title.erase(0, 1);
      trim_leading();
      column.align = ColumnAlign::kCenter;
    } else if (!title.empty() && title[0] == '<') {
      title.erase(0, 1);
      trim_trailing();
    } else if (!title.empty() && title[0] == '>') {
      title.erase(0, 1);
      trim_leading();
      column.align = ColumnAlign::kRight;
    }
    if (!title.empty() && title[0] == '!') {
      title.erase(0, 1);
      column.stretch = true;
    }
    column.title = std::move(title);
    columns.push_back(std::move(column));
    if (bar == std::string_view::npos) break;
    start = bar + 1;
  }
  return columns;
}

// With a target of 500, references 100, 200, 100 and the last two stretching, 400 pixels are
// shared 200 : 100. The second column gets 266 after truncation, and the last takes 500 - 366 =
// 134.
std::vector<int> DistributeWidths(int target, int reference_total, std::span<const int> reference,
                                  std::span<const int> stretch) {
  size_t n = reference.size();
  if (target <= 0 || reference_total <= 0 || n < 2) return {};
  std::vector<int64_t> scaled(reference.begin(), reference.end());
  // The number of flags chooses the method: an empty span scales every column. Flags that are all
  // 0 still count as flags, so the columns keep their reference widths and only the last one takes
  // up the difference.
  if (stretch.size() == n) {
    int64_t fixed = 0, stretch_total = 0, stretch_count = 0;
    for (size_t i = 0; i < n; ++i) {
      if (stretch[i]) {
        stretch_total += reference[i];
        ++stretch_count;
      } else {
        fixed += reference[i];
      }
    }
    if (fixed < target || fixed < reference_total) {
      // Negative when the fixed columns are wider than the target; Clamp16 then turns the stretch
      // columns' widths into 0.
      int64_t share = target - fixed;
      for (size_t i = 0; i < n; ++i) {
        if (!stretch[i]) continue;
        // Stretch columns without a width of their own share alike.
        scaled[i] = stretch_total > 0 ? share * reference[i] / stretch_total
                                      : share / std::max<int64_t>(stretch_count, 1);
      }
    }
  } else {
    for (size_t i = 0; i < n; ++i) scaled[i] = int64_t{reference[i]} * target / reference_total;
  }
  std::vector<int> widths(n);
  int64_t given = 0;
  for (size_t i = 0; i + 1 < n; ++i) {
    widths[i] = Clamp16(scaled[i]);
    given += widths[i];
  }
  // The last column gets the remainder rather than its scaled width, which makes up for the pixels
  // lost in the divisions. Scaling 100, 100, 100 to 200 gives 66, 66, 68.
  widths[n - 1] = Clamp16(target - given);
  return widths;
}

void ReportColumns::Set(std::vector<ColumnDef> columns) {
  defs_ = std::move(columns);
  reference_.clear();
  stretch_.clear();
  for (ColumnDef const& column : defs_) {
    reference_.push_back(column.reference_width);
    stretch_.push_back(column.stretch ? 1 : 0);
  }
  reference_total_ = std::accumulate(reference_.begin(), reference_.end(), 0);
  widths_ = reference_;
  // New columns are spread over the list at the next fit, whatever its width.
  last_fit_width_ = 0;
}

int ReportColumns::Total() const { return std::accumulate(widths_.begin(), widths_.end(), 0); }

bool ReportColumns::Distribute(int target, int reference_total, std::span<const int> reference,
                               std::span<const int> stretch) {
  std::vector<int> widths = DistributeWidths(target, reference_total, reference, stretch);
  // An empty result means there was nothing sensible to spread, and the size test then keeps the
  // present widths.
  if (widths.size() != widths_.size() || widths == widths_) return false;
  widths_ = std::move(widths);
  return true;
}

void ReportColumns::RestoreProportions() {
  Distribute(Total(), reference_total_, reference_, stretch_);
}

// Neither the reference width nor last_fit_width_ changes, so a dragged width survives a Fit at
// the same list width and gives way to the reference proportions once the list's width differs.
void ReportColumns::SetWidth(int column, int width) {
  if (column >= 0 && column < count()) widths_[column] = std::clamp(width, 0, 32767);
}

bool ReportColumns::WidenToText(int column, int needed) {
  if (column < 0 || column >= count() || widths_[column] >= needed) return false;
  needed = std::min(needed, 32767);
  // Raising the reference width makes the gain of a fixed column last through later spreads; the
  // total must grow by the same amount to remain the sum of the references.
  if (!stretch_[column] && reference_[column] < needed) {
    reference_total_ += needed - reference_[column];
    reference_[column] = needed;
  }
  int more = needed - widths_[column];
  widths_[column] = needed;
  // Each round takes at least 1 pixel, so the loop ends. With stretch columns of 80 and 40 and 30
  // pixels to find, the wider one gives 10, 8, 7 and 5 and ends at 50, while the other keeps its
  // 40.
  while (more > 0) {
    int giver = -1;
    for (int c = 0; c < count(); ++c)
      if (c != column && stretch_[c] && widths_[c] > 0 &&
          (giver < 0 || widths_[c] > widths_[giver]))
        giver = c;
    if (giver < 0) giver = count() - 1 == column ? -1 : count() - 1;
    // With nobody left to give, the columns together end up wider than before by what is still
    // missing.
    if (giver < 0 || widths_[giver] == 0) break;
    int taken = std::min(more, widths_[giver]);
    // Shared out a little at a time, so that the stretch columns end
    // equally narrowed.
    if (stretch_[giver]) taken = std::min(taken, std::max(1, widths_[giver] / 8));
    widths_[giver] -= taken;
    more -= taken;
  }
  return true;
}

void ReportColumns::Fit(int width, bool in_header_change) {
  // During a header change last_fit_width_ is not updated, so a new list width met then is still
  // spread at the first Fit afterwards.
  if (count() > 1 && !in_header_change && width != last_fit_width_) {
    last_fit_width_ = width;
    Distribute(width, reference_total_, reference_, stretch_);
    return;
  }
  // Columns are clipped from the left: 100, 100, 100 in a width of 150 become 100, 50, 0. In a
  // width of 350 the last one grows to 150.
  int x = 0;
  for (int& w : widths_) {
    if (x + w > width) w = std::max(0, width - x);
    x += w;
  }
  if (!widths_.empty() && x < width) widths_.back() += width - x;
}

std::string ReportColumns::WidthString() const {
  int total = Total();
  if (count() <= 1 || total == 0) return {};
  std::string text = std::to_string(total);
  for (int w : widths_) text += "|" + std::to_string(w);
  return text;
}

bool ReportColumns::ApplyWidthString(std::string_view text) {
  std::vector<int> fields;
  if (!text.empty()) {
    for (size_t start = 0;;) {
      size_t bar = text.find('|', start);
      std::string_view field =
          text.substr(start, bar == std::string_view::npos ? bar : bar - start);
      // A field that is not a number leaves this 0.
      int value = 0;
      std::from_chars(field.data(), field.data() + field.size(), value);
      fields.push_back(value);
      if (bar == std::string_view::npos) break;
      start = bar + 1;
    }
  }
  if (count() > 0 && static_cast<int>(fields.size()) == count() + 1) {
    // The stored total serves as the reference, so "300|100|50|150" over a current total of 600
    // gives 200, 100, 300. The result is true for a matching field count even if no width changes.
    Distribute(Total(), fields[0], std::span<const int>(fields).subspan(1), {});
    return true;
  }
  RestoreProportions();
  return false;
}

std::vector<WrappedRow> WrapText(std::string_view text, uint32_t data, int width,
                                 TextMetrics const& metrics, StyleState start) {
  std::vector<WrappedRow> rows;
  text = TrimTrailingBlanks(text);
  if (text.empty()) return rows;
  if (data & kRowNoWrap) {
    rows.push_back({std::string(text), data, true, start});
    return rows;
  }
  StyleState style = start;
  uint32_t line_data = data;
  bool first = true;
  std::vector<size_t> ends;
  // A row records the style it starts with before its own markers are applied, so `style` must
  // advance after the push. Later rows are then measured and drawn in the style carried over.
  auto add = [&](std::string_view part) {
    rows.push_back({std::string(part), line_data, first, style});
    style = StyleAfter(part, style);
    first = false;
  };
  std::string_view rest = text;
  while (!rest.empty()) {
    size_t bar = rest.find('|');
    std::string_view line = rest.substr(0, bar);
    std::string_view trimmed = TrimTrailingBlanks(line);
    if (width <= 0 || StyledTextWidth(trimmed, metrics, style) <= width) {
      // A blank line between two bars gives no row, but its markers still count for what follows.
      if (!trimmed.empty())
        add(trimmed);
      else
        style = StyleAfter(line, style);
      if (bar == std::string_view::npos) break;
      rest.remove_prefix(bar + 1);
      // A hard break starts a line of its own.
      line_data = data & ~kRowContinuation;
      continue;
    }
    // The longest prefix that fits, in whole characters.
    CharacterEnds(line, &ends);
    // Binary search in characters: the first `low` are known to fit and the first `high` are taken
    // not to, as the whole line was too wide. This needs widths that do not shrink as the prefix
    // grows.
    size_t low = 0, high = ends.size();
    while (high - low > 1) {
      size_t mid = (low + high) / 2;
      if (StyledTextWidth(line.substr(0, ends[mid - 1]), metrics, style) <= width)
        low = mid;
      else
        high = mid;
    }
    size_t fit = low ? ends[low - 1] : 0;
    // Break after the last blank or ";" up to the first character that
    // does not fit; within the word when there is none, and never before
    // the first character.
    size_t cut = 0;
    // The search starts at the first byte that does not fit, so a blank just past the edge may end
    // the row. If "abc" fits of "abc def", fit is 3, the blank at index 3 gives a cut of 4, and
    // "def" starts the next row.
    for (size_t i = std::min(fit + 1, line.size()); i-- > 0;) {
      if (IsBreakAfter(line[i])) {
        cut = i + 1;
        break;
      }
    }
    // At least one character is taken even when none fits, or the loop would never end.
    if (cut == 0) cut = fit ? fit : ends[0];
    // The row keeps the blank it was cut after, because Rewrap joins the pieces as they stand and
    // would otherwise run words together.
    add(line.substr(0, cut));
    rest.remove_prefix(cut);
    line_data = data | kRowContinuation;
  }
  return rows;
}

// A width of 100 gives 86 in later columns, 94 in column 0, and 78 in column 0 with images.
int WrapWidthOf(int column_width, int column, bool has_images) {
  int width = column_width - 14;
  if (column == 0 && has_images) width -= 16;
  if (column == 0) width += 8;
  return width;
}

int ReportRows::InsertWrapped(int row, std::string_view text, int image, uint32_t data, int width,
                              TextMetrics const& metrics, int* overwrite, StyleState start) {
  row = std::clamp(row, 0, count());
  std::vector<WrappedRow> wrapped = WrapText(text, data, width, metrics, start);
  for (WrappedRow& piece : wrapped) {
    ReportRow made;
    made.texts.push_back(std::move(piece.text));
    made.image = piece.first ? image : -1;
    made.data = piece.data;
    made.start = piece.start;
    // If the text makes fewer rows than *overwrite, the rest of the count is left for the caller,
    // whose old rows still stand. A replaced row loses its other columns and its check.
    if (overwrite && *overwrite > 0 && row < count()) {
      rows_[row] = std::move(made);
      --*overwrite;
    } else {
      rows_.insert(rows_.begin() + row, std::move(made));
    }
    ++row;
  }
  return static_cast<int>(wrapped.size());
}

bool ReportRows::Rewrap(int old_width, int new_width, TextMetrics const& metrics, int* keep) {
  if (new_width == old_width) return false;
  bool any_wrapped = std::any_of(rows_.begin(), rows_.end(),
                                 [](ReportRow const& r) { return r.data & kRowContinuation; });
  // Rows made before the list had a width were broken only at "|": they
  // wrap at the first width there is.
  if (new_width > old_width && old_width > 0 && !any_wrapped) return false;
  // Lines are handled from the bottom up, so that replacing one by more or fewer rows does not
  // shift the indexes of those still to come.
  for (int end = count() - 1; end >= 0;) {
    int head = end;
    while (head > 0 && (rows_[head].data & kRowContinuation)) --head;
    std::string joined;
    for (int r = head; r <= end; ++r)
      if (!rows_[r].texts.empty()) joined += rows_[r].texts[0];
    ReportRow line = std::move(rows_[head]);
    std::vector<WrappedRow> wrapped = WrapText(joined, line.data, new_width, metrics, line.start);
    std::vector<ReportRow> made;
    for (WrappedRow& piece : wrapped) {
      ReportRow row;
      // The first row of the line keeps the other columns, image and check; continuation rows
      // carry only text, data and style.
      if (piece.first) {
        row = line;
        row.texts.resize(std::max<size_t>(row.texts.size(), 1));
      } else {
        row.texts.resize(1);
      }
      row.texts[0] = std::move(piece.text);
      row.data = piece.data;
      row.start = piece.start;
      made.push_back(std::move(row));
    }
    int old_count = end - head + 1;
    int new_count = static_cast<int>(made.size());
    // A row inside the line moves to its head, and lines handled later, further up, shift it by
    // their change in length. With *keep at 5 in rows 4 to 6 it becomes 4; if rows 1 to 3 then
    // shrink to two rows, it becomes 3.
    if (keep && *keep >= head && *keep <= end)
      *keep = head;
    else if (keep && *keep > end)
      *keep += new_count - old_count;
    rows_.erase(rows_.begin() + head, rows_.begin() + end + 1);
    rows_.insert(rows_.begin() + head, std::make_move_iterator(made.begin()),
                 std::make_move_iterator(made.end()));
    end = head - 1;
  }
  return true;
}

void LayoutCellText(std::string_view text, int left, int right, ColumnAlign align,
                    TextMetrics const& metrics, CellLayout* out, StyleState start, bool styled) {
  out->runs.clear();
  out->ellipsis_x = -1;
  out->right = align == ColumnAlign::kLeft ? right : right - 6;
  if (text.empty()) return;
  // Each run measured once: placed from 0, then moved by the alignment.
  int total = 0;
  auto measure = [&](std::string_view piece, StyleState style) {
    RunFont font = FontOf(style);
    int width = metrics.RunWidth(piece, font);
    out->runs.push_back({piece, font, total, width});
    total += width;
  };
  if (styled)
    VisitStyledText(text, start, measure);
  else
    measure(text, StyleState{});
  int x = left;
  // Text wider than the cell starts at the left edge, so it is its end that gets cut. In a cell
  // from 0 to 106 the usable edge is 100, and a text of 40 starts at 60 when right-aligned and at
  // 30 when centred.
  if (align == ColumnAlign::kRight) x = std::max(out->right - total, left);
  if (align == ColumnAlign::kCenter) x = std::max(left + (out->right - left - total) / 2, left);
  for (size_t i = 0; i < out->runs.size(); ++i) {
    PlacedRun& run = out->runs[i];
    run.x += x;
    if (run.x + run.width > out->right) {
      // The run that crosses the edge stays, to be clipped at out->right; with an ellipsis 9 wide
      // and the edge at 100, the dots start at 90.
      out->runs.resize(i + 1);
      int ellipsis = metrics.RunWidth(kEllipsis, RunFont::kList);
      out->ellipsis_x = std::max(left, out->right - ellipsis - 1);
      break;
    }
  }
}

// Row 50 at position 3 asks for top 47, but with 52 rows and 10 to a page the top stops at 42. A
// page of 0 rows counts as one in the visibility test.
int SelectItemTop(int row, int position, bool force, int top, int page_rows, int row_count) {
  if (row < 0) return -1;
  bool visible = row >= top && row < top + std::max(page_rows, 1);
  if (!force && visible) return -1;
  int p = std::clamp(position, 0, row);
  int new_top = row - p;
  new_top = std::min(new_top, std::max(0, row_count - page_rows));
  return std::max(0, new_top);
}

RowColourRoles ItemColourRoles(bool selected, bool has_focus, bool show_selection_always,
                               bool given_text, bool striped, int row) {
  // Selection colours override the list's own text colour and the stripes. A selected row in a
  // list that has no focus and does not always show its selection falls through and looks like any
  // other row.
  if (selected && (has_focus || show_selection_always)) {
    if (has_focus) return {ColourRole::kHighlightText, ColourRole::kHighlight};
    return {ColourRole::kWindowText, ColourRole::kButtonFace};
  }
  RowColourRoles roles;
  if (given_text) roles.text = ColourRole::kGiven;
  if (striped && row % 2 == 0) roles.background = ColourRole::kAltLine;
  return roles;
}

}  // namespace vemo
