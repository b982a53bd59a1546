#include "base/report_list_layout.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

// Every character 7 pixels wide in the list font, 8 in bold, 10 in the
// symbol font.
class FixedMetrics : public TextMetrics {
 public:
  int RunWidth(std::string_view text, RunFont font) const override {
    int characters = 0;
    for (char ch : text) characters += (static_cast<unsigned char>(ch) & 0xC0) != 0x80;
    return characters * (font == RunFont::kSymbol ? 10 : font == RunFont::kBold ? 8 : 7);
  }
};

FixedMetrics const metrics;

std::string AlignName(ColumnAlign align) {
  return align == ColumnAlign::kRight ? "right" : align == ColumnAlign::kCenter ? "centre" : "left";
}

TEST(ReportListLayout, ColumnTitles) {
  struct Case {
    const char* raw;
    const char* title;
    const char* align;
    bool stretch;
  } const cases[] = {
      // An empty centred column as wide as its raw text.
      {"*___    ", "", "centre", false},
      // The trailing blank of a right-aligned title stays.
      {">_ Datum ", "Datum ", "right", false},
      {"<! Stanice________________", " Stanice", "left", true},
      {"<__", "", "left", false},
      {"Pozn.", "Pozn.", "left", false},
      {"!Trasa", "Trasa", "left", true},
  };
  for (Case const& c : cases) {
    auto columns = ParseColumnTitles(c.raw, metrics);
    ASSERT_EQ(columns.size(), 1u) << c.raw;
    EXPECT_EQ(columns[0].title, c.title) << c.raw;
    EXPECT_EQ(AlignName(columns[0].align), c.align) << c.raw;
    EXPECT_EQ(columns[0].stretch, c.stretch) << c.raw;
    EXPECT_EQ(columns[0].reference_width, metrics.RunWidth(c.raw, RunFont::kList)) << c.raw;
  }
  auto route = ParseColumnTitles(
      "<! Stanice________________|> Pozn._|>__Příj._ |>__Odj._ |>___km_|<__", metrics);
  ASSERT_EQ(route.size(), 6u);
  EXPECT_EQ(route[2].title, "Příj.  ");
  EXPECT_EQ(route[2].reference_width, 10 * 7);
  EXPECT_TRUE(ParseColumnTitles("", metrics).empty());
}

TEST(ReportListLayout, DistributingWidths) {
  struct Case {
    int target, total;
    std::vector<int> reference, stretch, widths;
  } const cases[] = {
      // The stretch column takes what the fixed ones leave.
      {300, 200, {50, 100, 50}, {0, 1, 0}, {50, 200, 50}},
      {150, 200, {50, 100, 50}, {0, 1, 0}, {50, 50, 50}},
      // Two stretch columns share in proportion to their reference widths.
      {400, 200, {50, 100, 50}, {1, 1, 0}, {116, 233, 51}},
      // Fixed columns wider than the target: stretch and last columns go
      // to nothing instead of below it.
      {80, 200, {50, 100, 50}, {0, 1, 0}, {50, 0, 30}},
      {40, 200, {50, 100, 50}, {0, 1, 0}, {50, 0, 0}},
      // Without flags every column is scaled; the last takes the rest.
      {400, 200, {50, 100, 50}, {}, {100, 200, 100}},
      {101, 3, {1, 1, 1}, {}, {33, 33, 35}},
      // Nothing to do.
      {0, 200, {50, 100, 50}, {0, 1, 0}, {}},
      {300, 0, {50, 100, 50}, {0, 1, 0}, {}},
      {300, 100, {100}, {1}, {}},
  };
  for (Case const& c : cases)
    EXPECT_EQ(DistributeWidths(c.target, c.total, c.reference, c.stretch), c.widths)
        << c.target << " over " << c.total;
}

TEST(ReportListLayout, FittingAndStoredWidths) {
  ReportColumns columns;
  columns.Set(ParseColumnTitles("<!Station|>Arr|>Dep", metrics));  // 63, 28, 28
  columns.Fit(300, false);
  EXPECT_EQ(columns.widths(), (std::vector<int>{244, 28, 28}));
  // The user widens a column past the list: at the same width the columns
  // are clipped and the last fills what is left.
  columns.SetWidth(1, 280);
  columns.Fit(300, false);
  EXPECT_EQ(columns.widths(), (std::vector<int>{244, 56, 0}));
  columns.SetWidth(0, 100);
  columns.Fit(300, false);
  EXPECT_EQ(columns.widths(), (std::vector<int>{100, 56, 144}));
  // A header change clips even at a new width.
  columns.Fit(200, true);
  EXPECT_EQ(columns.widths(), (std::vector<int>{100, 56, 44}));

  EXPECT_EQ(columns.WidthString(), "200|100|56|44");
  ReportColumns other;
  other.Set(ParseColumnTitles("<!Station|>Arr|>Dep", metrics));
  other.Fit(400, false);
  // Stored widths are scaled to the list's width as it is now.
  EXPECT_TRUE(other.ApplyWidthString("200|100|56|44"));
  EXPECT_EQ(other.widths(), (std::vector<int>{200, 112, 88}));
  // A stored string of another column count is ignored: the proportions
  // of the specification apply.
  EXPECT_FALSE(other.ApplyWidthString("200|100|100"));
  EXPECT_EQ(other.widths(), (std::vector<int>{344, 28, 28}));
  EXPECT_FALSE(other.ApplyWidthString(""));

  ReportColumns single;
  single.Set(ParseColumnTitles("<_Poznámky", metrics));
  single.Fit(250, false);
  EXPECT_EQ(single.widths(), std::vector<int>{250});
  EXPECT_EQ(single.WidthString(), "");
}

// A fixed column whose text is wider than its title takes the width from
// the stretch columns, the widest first, and keeps it at later fits; one
// wide enough stays as it is.
TEST(ReportListLayout, AColumnWidensToItsText) {
  ReportColumns columns;
  columns.Set(ParseColumnTitles("<Date|<!Station|<!Train|>Dep", metrics));  // 35, 63, 49, 28
  columns.Fit(400, false);
  std::vector<int> before = columns.widths();
  EXPECT_FALSE(columns.WidenToText(0, before[0]));
  EXPECT_TRUE(columns.WidenToText(0, 80));
  EXPECT_EQ(columns.widths()[0], 80);
  EXPECT_EQ(columns.widths()[3], before[3]);
  EXPECT_EQ(columns.Total(), 400);
  EXPECT_LT(columns.widths()[1], before[1]);
  EXPECT_LE(columns.widths()[2], before[2]);
  columns.Fit(500, false);
  EXPECT_EQ(columns.widths()[0], 80);
  EXPECT_EQ(columns.Total(), 500);

  // Without a stretch column the last one gives.
  ReportColumns fixed;
  fixed.Set(ParseColumnTitles("<Date|>Arr|>Dep", metrics));
  fixed.Fit(200, false);
  int last = fixed.widths()[2];
  EXPECT_TRUE(fixed.WidenToText(0, fixed.widths()[0] + 10));
  EXPECT_EQ(fixed.widths()[2], last - 10);
}

std::string Show(std::vector<WrappedRow> const& rows) {
  std::string out;
  for (WrappedRow const& row : rows) {
    if (!out.empty()) out += " / ";
    out += row.first ? "" : (row.data & kRowContinuation) ? "+" : "|";
    if (row.start.bold) out += "«";
    out += "[" + row.text + "]";
  }
  return out;
}

TEST(ReportListLayout, WrappingText) {
  struct Case {
    const char* text;
    int width;
    uint32_t data;
    const char* rows;
  } const cases[] = {
      {"Ashford Bexley", 200, 0, "[Ashford Bexley]"},
      {"Ashford   ", 200, 0, "[Ashford]"},
      {"   ", 200, 0, ""},
      // A "|" always breaks, even where the text would fit.
      {"Ashford|Bexley", 200, 0, "[Ashford] / |[Bexley]"},
      {"a||b", 200, 0, "[a] / |[b]"},
      // Soft breaks after the last blank or ";" that fits; the blank stays
      // with the first part, so that joining gives the text back.
      {"Ashford Bexley Carlton", 105, 0, "[Ashford Bexley ] / +[Carlton]"},
      {"one;two;three", 60, 0, "[one;two;] / +[three]"},
      // One word wider than the column is split at the fitting prefix.
      {"Bexleyheath", 35, 0, "[Bexle] / +[yheat] / +[h]"},
      // Even a column too narrow for one character takes one per row.
      {"ab", 3, 0, "[a] / +[b]"},
      // Whole characters only.
      {"ŽŽŽŽ", 14, 0, "[ŽŽ] / +[ŽŽ]"},
      // Never wrapped.
      {"Ashford Bexley|Carlton", 30, kRowNoWrap, "[Ashford Bexley|Carlton]"},
      // No usable width: only the hard breaks.
      {"Ashford Bexley|Carlton", 0, 0, "[Ashford Bexley] / |[Carlton]"},
      // A bold run carries over a break.
      {"«Ashford Bexley» x", 100, 0, "[«Ashford ] / +«[Bexley» x]"},
  };
  for (Case const& c : cases)
    EXPECT_EQ(Show(WrapText(c.text, c.data, c.width, metrics)), c.rows) << c.text;
  auto rows = WrapText("Ashford|Bexley Carlton", 0x42, 60, metrics);
  ASSERT_EQ(rows.size(), 3u);
  EXPECT_EQ(rows[0].data, 0x42u);
  EXPECT_EQ(rows[1].data, 0x42u);
  EXPECT_EQ(rows[2].data, 0x42u | kRowContinuation);
}

TEST(ReportListLayout, RewrappingKeepsLinesAndTheirRows) {
  ReportRows rows;
  rows.InsertWrapped(0, "Ashford Bexley Carlton", 4, 0x10, 200, metrics);
  rows.InsertWrapped(1, "Dover|Priory", 2, 0x20, 200, metrics);
  ASSERT_EQ(rows.count(), 3);
  int keep = 2;
  // Narrower: the long line wraps, the selection follows its row.
  EXPECT_TRUE(rows.Rewrap(200, 70, metrics, &keep));
  ASSERT_EQ(rows.count(), 5);
  EXPECT_EQ(rows.rows()[0].texts[0], "Ashford ");
  EXPECT_EQ(rows.rows()[0].image, 4);
  EXPECT_EQ(rows.rows()[1].image, -1);
  EXPECT_EQ(rows.rows()[2].data, 0x10u | kRowContinuation);
  EXPECT_EQ(keep, 4);
  keep = 2;
  // Wider again: the continuation rows join their line.
  EXPECT_TRUE(rows.Rewrap(70, 300, metrics, &keep));
  ASSERT_EQ(rows.count(), 3);
  EXPECT_EQ(rows.rows()[0].texts[0], "Ashford Bexley Carlton");
  EXPECT_EQ(rows.rows()[0].data, 0x10u);
  EXPECT_EQ(rows.rows()[0].image, 4);
  EXPECT_EQ(rows.rows()[2].texts[0], "Priory");
  EXPECT_EQ(keep, 0);
  // The same width, or wider with nothing wrapped: nothing to do.
  EXPECT_FALSE(rows.Rewrap(300, 300, metrics, nullptr));
  EXPECT_FALSE(rows.Rewrap(300, 400, metrics, nullptr));

  // Rows made before the list had a width wrap at its first width.
  ReportRows early;
  early.InsertWrapped(0, "Ashford Bexley Carlton", -1, 0, -6, metrics);
  ASSERT_EQ(early.count(), 1);
  EXPECT_TRUE(early.Rewrap(-6, 70, metrics, nullptr));
  EXPECT_EQ(early.count(), 3);

  // Overwriting rows in place.
  int overwrite = 2;
  EXPECT_EQ(rows.InsertWrapped(0, "Exeter", 1, 0, 300, metrics, &overwrite), 1);
  EXPECT_EQ(overwrite, 1);
  EXPECT_EQ(rows.count(), 3);
  EXPECT_EQ(rows.rows()[0].texts[0], "Exeter");
  EXPECT_EQ(rows.InsertWrapped(0, "  ", 1, 0, 300, metrics), 0);
}

std::string Show(CellLayout const& layout) {
  std::string out;
  for (PlacedRun const& run : layout.runs) {
    out += run.font == RunFont::kSymbol ? "S" : run.font == RunFont::kBold ? "B" : "N";
    out += std::to_string(run.x) + "[" + std::string(run.text) + "]";
  }
  if (layout.ellipsis_x >= 0) out += "...@" + std::to_string(layout.ellipsis_x);
  return out;
}

TEST(ReportListLayout, CellTextRuns) {
  struct Case {
    const char* text;
    ColumnAlign align;
    const char* runs;
  } const cases[] = {
      {"", ColumnAlign::kLeft, ""},
      {"Os {b}", ColumnAlign::kLeft, "N10[Os ]S31[b]"},
      // Right-aligned and centred texts keep 6 pixels off the right edge.
      {"8:15", ColumnAlign::kRight, "N66[8:15]"},
      {"8:15", ColumnAlign::kCenter, "N38[8:15]"},
      // Too wide: "..." over the end, later runs left out; a right-aligned
      // text still starts at the left edge.
      {"«Ashford» Bexley Carlton", ColumnAlign::kLeft, "B10[Ashford]N66[ Bexley Carlton]...@78"},
      {"Bexleyheath Carlton", ColumnAlign::kRight, "N10[Bexleyheath Carlton]...@72"},
  };
  CellLayout layout;
  for (Case const& c : cases) {
    LayoutCellText(c.text, 10, 100, c.align, metrics, &layout);
    EXPECT_EQ(Show(layout), c.runs) << c.text;
  }
  // A row that continues a symbol run.
  LayoutCellText("x}y", 0, 100, ColumnAlign::kLeft, metrics, &layout, {true, false});
  EXPECT_EQ(Show(layout), "S0[x]N10[y]");
}

TEST(ReportListLayout, SelectItemScrolling) {
  struct Case {
    int row, position;
    bool force;
    int top, page, count, expected;
  } const cases[] = {
      // On the page and not forced: no scrolling.
      {5, 1, false, 0, 10, 100, -1},
      // Forced: the row lands `position` rows below the top.
      {50, 1, true, 0, 10, 100, 49},
      {50, 8, true, 0, 10, 100, 42},
      // Off the page.
      {50, 0, false, 0, 10, 100, 50},
      // Not past the last row, not before the first.
      {98, 1, true, 0, 10, 100, 90},
      {2, 5, true, 40, 10, 100, 0},
      {3, 1, true, 0, 10, 5, 0},
      {-1, 1, true, 0, 10, 100, -1},
  };
  for (Case const& c : cases)
    EXPECT_EQ(SelectItemTop(c.row, c.position, c.force, c.top, c.page, c.count), c.expected)
        << c.row << " at " << c.position;
}

TEST(ReportListLayout, RowColours) {
  using R = ColourRole;
  struct Case {
    bool selected, focus, always, given, striped;
    int row;
    RowColourRoles roles;
  } const cases[] = {
      {true, true, false, false, false, 0, {R::kHighlightText, R::kHighlight}},
      {true, false, true, false, false, 0, {R::kWindowText, R::kButtonFace}},
      {true, false, false, true, false, 0, {R::kGiven, R::kWindow}},
      {false, true, false, false, true, 2, {R::kWindowText, R::kAltLine}},
      {false, true, false, false, true, 3, {R::kWindowText, R::kWindow}},
      {true, true, false, false, true, 2, {R::kHighlightText, R::kHighlight}},
  };
  for (Case const& c : cases)
    EXPECT_EQ(ItemColourRoles(c.selected, c.focus, c.always, c.given, c.striped, c.row), c.roles);
  EXPECT_EQ(WrapWidthOf(100, 0, true), 78);
  EXPECT_EQ(WrapWidthOf(100, 0, false), 94);
  EXPECT_EQ(WrapWidthOf(100, 1, true), 86);
}

}  // namespace
}  // namespace vemo
