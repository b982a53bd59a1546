// Drawn output on a device whose every character is half as wide as its
// font is high: style runs, fitting wrapped text, page geometry, and the
// pages a job is laid out on.
#include "print/drawn_output.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "print_test_support.h"

namespace vemo {
namespace {

using V = std::vector<std::string>;

// Fonts as high as the records say (the device's own 40), characters half
// that wide but "@" five times as wide, ascent four fifths of the height;
// draws written down as text.
class FakeCanvas : public IPageCanvas {
 public:
  explicit FakeCanvas(std::vector<GdiFont> fonts = {}) : fonts_(std::move(fonts)) {}

  void SelectFont(int font) override { font_ = font; }
  double FontHeight() override { return font_ < 0 ? 40 : fonts_[font_].height; }
  double FontAscent() override { return FontHeight() * 0.8; }
  double TextWidth(std::string_view text) override {
    std::vector<double> widths;
    PartialWidths(text, &widths);
    return widths.empty() ? 0 : widths.back();
  }
  void PartialWidths(std::string_view text, std::vector<double>* widths) override {
    widths->clear();
    double width = 0;
    for (char ch : text) {
      width += FontHeight() * (ch == '@' ? 5 : 0.5);
      widths->push_back(width);
    }
  }
  void DrawText(std::string_view text, double x, double y, uint32_t colour, double clip) override {
    std::string draw = Font() + " " + Number(x) + "," + Number(y) + " " + std::string(text);
    if (colour) draw += " C" + std::to_string(colour);
    if (clip >= 0) draw += " W" + Number(clip);
    draws.push_back(draw);
  }
  void DrawRule(int pen, double y, double width) override {
    draws.push_back("P" + std::to_string(pen) + " " + Number(y) + " " + Number(width));
  }

  std::vector<std::string> draws;

 private:
  std::string Font() const { return font_ < 0 ? "-" : fonts_[font_].name; }
  static std::string Number(double value) {
    double rounded = std::round(value * 10) / 10;
    std::string text = std::to_string(rounded);
    text.erase(text.find_last_not_of('0') + 1);
    if (text.back() == '.') text.pop_back();
    return text;
  }

  std::vector<GdiFont> fonts_;
  int font_ = -1;
};

GdiRecords Gdi() {
  GdiRecords gdi;
  gdi.fonts = {{"F1", 60, true, false, false, 238, "DejaVu Sans"},
               {"F2", 40, false, false, false, 238, "DejaVu Sans"},
               {"F3", 20, false, false, false, 238, "DejaVu Sans"}};
  gdi.tabs = {{"T1", 100, 0, 0}, {"T2", 50, 1, 0}, {"T3", 50, 2, 0}, {"T5", 100, 0, 1}};
  gdi.pens = {{"P1", 0, 5, 20}};
  return gdi;
}

PageGeometry Page(double width, double height, double scale = 1) {
  PageGeometry geometry;
  geometry.scale = scale;
  geometry.width = width;
  geometry.height = height;
  return geometry;
}

// Every page of a job, its draws prefixed with the page number.
V PrintAll(std::vector<std::string> header, std::vector<std::string> footer,
           std::vector<std::string> body, PageGeometry const& geometry,
           GdiRecords const& gdi = Gdi()) {
  DrawnOutput output(std::move(header), std::move(footer), std::move(body), gdi, geometry);
  FakeCanvas canvas(output.fonts());
  output.Paginate(canvas);
  V draws;
  for (int page = 0; page < output.page_count(); ++page) {
    canvas.draws.clear();
    output.PrintPage(canvas, page, true, true);
    for (std::string const& draw : canvas.draws)
      draws.push_back(std::to_string(page + 1) + ": " + draw);
  }
  return draws;
}

TEST(DrawnOutput, StyleRuns) {
  struct Case {
    std::string line;
    std::vector<StyleRun> runs;
  } cases[] = {
      {"", {{"", ""}}},
      {"plain text", {{"", "plain text"}}},
      {"[[F1]]Big[[T2]]next", {{"F1", "Big"}, {"T2", "next"}}},
      {"lead[[F1, T2]]x", {{"", "lead"}, {"F1, T2", "x"}}},
      // The last two of several brackets open the key.
      {"[[[F1]]x", {{"", "["}, {"F1", "x"}}},
      {"a [[[[T1]][b]", {{"", "a [["}, {"T1", "[b]"}}},
      // A key that never closes is text.
      {"a[[F1 b", {{"", "a[[F1 b"}}},
      {"[[P1]]", {{"P1", ""}}},
  };
  for (Case const& c : cases) EXPECT_EQ(SplitStyleRuns(c.line), c.runs) << c.line;
}

TEST(DrawnOutput, FitText) {
  // The device's own font: characters 20 wide.
  FakeCanvas canvas;
  struct Case {
    std::string text;
    double room;
    std::string drawn;
    size_t consumed;
  } cases[] = {
      {"abc def ghi", 150, "abc def", 8},
      // A text that fits whole keeps its blanks.
      {"abc def ", 160, "abc def ", 8},
      // No blank to break at: cut where it stops fitting.
      {"abcdefghij", 90, "abcd", 4},
      // "|" breaks whatever room is left, and is never printed.
      {"ab|cd ef", 500, "ab", 3},
      {"ab | cd", 500, "ab", 5},
      // The blanks after the break are used up with it.
      {"abc    def", 90, "abc", 7},
      // A text whose first character does not fit still gives it.
      {"abc", 5, "a", 1},
      {" abc", 5, "", 1},
  };
  for (Case const& c : cases) {
    FittedText fitted = FitText(canvas, c.text, c.room);
    EXPECT_EQ(fitted.text, c.drawn) << c.text << " in " << c.room;
    EXPECT_EQ(fitted.consumed, c.consumed) << c.text << " in " << c.room;
  }
}

TEST(DrawnOutput, PageGeometry) {
  PrintTemplate margins;  // 20 mm left and right, 15 mm top and bottom
  // A4 at 300 dpi, printed from the sheet's corner.
  PrinterFacts a4{300, 300, 2480, 3508, 0, 0, 2480, 3508, 210, 297};
  PageGeometry g = ComputePageGeometry(a4, margins);
  EXPECT_NEAR(g.scale, 21000.0 / 20997, 1e-9);
  EXPECT_EQ(g.left, 236);
  EXPECT_EQ(g.top, 177);
  EXPECT_NEAR(g.units_x, 300 / 254.0, 1e-9);
  EXPECT_NEAR(g.width, (2480 - 236 - 236) / (300 / 254.0), 0.01);
  EXPECT_NEAR(g.height, (3508 - 177 - 177) / (300 / 254.0), 0.01);

  // A device that tells 0 mm is measured by its resolution.
  PrinterFacts no_mm = a4;
  no_mm.paper_width_mm = no_mm.paper_height_mm = 0;
  PageGeometry by_resolution = ComputePageGeometry(no_mm, margins);
  EXPECT_NEAR(by_resolution.scale, g.scale, 0.001);
  EXPECT_NEAR(by_resolution.width, g.width, 0.01);

  // A device that tells no size at all draws at scale 1; one that prints
  // from an offset has its margins less the offset, the printable area the
  // limit.
  PrinterFacts unknown{600, 600, 4800, 6600, 100, 100, 0, 0, 0, 0};
  PageGeometry offset = ComputePageGeometry(unknown, margins);
  EXPECT_EQ(offset.scale, 1);
  EXPECT_EQ(offset.left, 472 - 100);
  EXPECT_NEAR(offset.width, (4800 - 372) / (600 / 254.0), 0.01);

  // Letter paper draws the templates' lengths a little larger.
  PrinterFacts letter{72, 72, 612, 792, 0, 0, 612, 792, 216, 279};
  EXPECT_NEAR(ComputePageGeometry(letter, margins).scale, 21600.0 / 20997, 1e-9);
}

TEST(DrawnOutput, LinesOnAPage) {
  V draws = PrintAll({"[[F1]]Title", "[[P1]]"}, {"[[F3]]foot"},
                     {
                         // A font, then a tab stop of kind 0: the stop's text
                         // still in that font.
                         "[[F2]]8:00[[T1]]Praha",
                         // Relative and per-cent stops; a colour.
                         "x[[T2]]y[[T3,C0000FF]]z",
                         // A smaller font's text goes down onto the
                         // baseline of the line's first font.
                         "[[F1]]B[[F3]]a",
                         // A width cuts its text to a band.
                         "[[F3,W30]]clipped[[T1]]next",
                     },
                     Page(1000, 800, 1.0));
  EXPECT_EQ(draws, (V{
                       "1: F1 0,0 Title",
                       "1: P0 70 1000",
                       "1: F2 0,80 8:00",
                       "1: F2 100,80 Praha",
                       "1: F2 0,120 x",
                       "1: F2 70,120 y",
                       "1: F2 500,120 z C255",
                       "1: F1 0,160 B",
                       "1: F3 30,192 a",
                       "1: F3 0,220 clipped W30",
                       "1: F3 100,220 next",
                       "1: F3 0,780 foot",
                   }));
}

TEST(DrawnOutput, FontsCarryOverToTheNextPage) {
  std::vector<std::string> body{"[[F1]]first"};
  for (int i = 0; i < 20; ++i) body.push_back("line " + std::to_string(i));
  DrawnOutput output({"[[F2]]Header", "[[P1]]"}, {"[[F3]]foot"}, body, Gdi(), Page(1000, 800));
  FakeCanvas canvas(output.fonts());
  output.Paginate(canvas);
  EXPECT_EQ(output.header_height(), 60);
  EXPECT_EQ(output.footer_height(), 20);
  // 720 for the body at 60 a line: 12 lines a page.
  ASSERT_EQ(output.page_count(), 2);
  canvas.draws.clear();
  output.PrintPage(canvas, 1, true, true);
  // The header in its own font, the body in the font the first page ended
  // with, the footer in its own.
  EXPECT_EQ(canvas.draws,
            (V{"F2 0,0 Header", "P0 50 1000", "F1 0,60 line 11", "F1 0,120 line 12",
               "F1 0,180 line 13", "F1 0,240 line 14", "F1 0,300 line 15", "F1 0,360 line 16",
               "F1 0,420 line 17", "F1 0,480 line 18", "F1 0,540 line 19", "F3 0,780 foot"}));
}

TEST(DrawnOutput, APageAfterTheBodysHasTheHeaderAndFooterOnly) {
  DrawnOutput output({"[[F2]]Header"}, {"[[F3]]foot"}, {"[[F1]]a", "b", "c"}, Gdi(),
                     Page(1000, 180));
  FakeCanvas canvas(output.fonts());
  output.Paginate(canvas);
  // 120 for the body: two lines of F1 a page.
  ASSERT_EQ(output.page_count(), 2);
  EXPECT_EQ(output.body_end(0), 160);
  EXPECT_EQ(output.body_end(1), 100);
  EXPECT_EQ(output.PrintPage(canvas, 1, true, true), output.body_end(1));
  canvas.draws.clear();
  EXPECT_EQ(output.PrintPage(canvas, 2, true, true), 40);
  EXPECT_EQ(canvas.draws, (V{"F2 0,0 Header", "F3 0,160 foot"}));
}

TEST(DrawnOutput, WrappingStopContinuesAtItsPosition) {
  V draws =
      PrintAll({}, {}, {"[[F3,T5]]one two three four five six|seven[[T1]]after", "[[F3]]next"},
               Page(200, 800));
  // 100 room at the stop, 10 a character; "|" breaks; the later run goes
  // with the last piece of the text it follows.
  EXPECT_EQ(draws, (V{"1: F3 100,0 one two", "1: F3 100,20 three four", "1: F3 100,40 five six",
                      "1: F3 100,60 seven", "1: F3 100,60 after", "1: F3 0,80 next"}));
}

TEST(DrawnOutput, EveryJobEnds) {
  // A wrapping stop with less room than "WWW": the text is drawn once, cut
  // at the page's edge.
  GdiRecords gdi = Gdi();
  gdi.tabs.push_back({"T9", 980, 0, 1});
  V narrow = PrintAll({}, {}, {"[[F3,T9]]a long remark that cannot wrap here", "[[F3]]end"},
                      Page(1000, 800), gdi);
  EXPECT_EQ(narrow, (V{"1: F3 980,0 a long remark that cannot wrap here W20", "1: F3 0,20 end"}));

  // Room for "WWW" but not for one wide character: one character a line.
  gdi.tabs.push_back({"T8", 950, 0, 1});
  V wide = PrintAll({}, {}, {"[[F3,T8]]@@@"}, Page(1000, 800), gdi);
  EXPECT_EQ(wide, (V{"1: F3 950,0 @", "1: F3 950,20 @", "1: F3 950,40 @"}));

  // A header and footer taller than the page: one body line a page.
  V crowded = PrintAll({"[[F1]]Header"}, {"[[F1]]Footer"}, {"[[F3]]a", "b", "c"}, Page(1000, 100));
  EXPECT_EQ(crowded, (V{"1: F1 0,0 Header", "1: F3 0,60 a", "1: F1 0,40 Footer", "2: F1 0,0 Header",
                        "2: F3 0,60 b", "2: F1 0,40 Footer", "3: F1 0,0 Header", "3: F3 0,60 c",
                        "3: F1 0,40 Footer"}));

  // An empty body still prints one page with the header and footer.
  EXPECT_EQ(PrintAll({"[[F3]]Header"}, {"[[F3]]Footer"}, {}, Page(1000, 100)),
            (V{"1: F3 0,0 Header", "1: F3 0,80 Footer"}));
}

TEST(DrawnOutput, RuleAtThePageTopBeforeAnotherIsLeftOut) {
  // 60 for the body: three lines of F3 (20) a page; the fourth line is the
  // first of page 2, a rule before another rule.
  V draws = PrintAll({}, {}, {"[[F3]]a", "b", "c", "[[P1]]", "[[P1]]", "d"}, Page(1000, 60));
  EXPECT_EQ(draws,
            (V{"1: F3 0,0 a", "1: F3 0,20 b", "1: F3 0,40 c", "2: P0 10 1000", "2: F3 0,20 d"}));
}

TEST(DrawnOutput, LengthsFollowTheScale) {
  DrawnOutput output({}, {}, {"[[F2,T1]]x[[W20]]y"}, Gdi(), Page(1000, 800, 1.5));
  EXPECT_EQ(output.fonts()[1].height, 60);
  EXPECT_EQ(output.pens()[0].length, 30);
  FakeCanvas canvas(output.fonts());
  output.Paginate(canvas);
  output.PrintPage(canvas, 0, true, true);
  EXPECT_EQ(canvas.draws, (V{"F2 150,0 x", "F2 180,0 y W30"}));
}

class DrawnSectionTest : public test::PrintTestBed {};

TEST_F(DrawnSectionTest, ATextOfSeveralLinesGoesOnInTheStyleItBrokeIn) {
  // Notes of several lines, and a time whose run breaks before the next
  // tab stop: each following line starts at the stop, in the font and the
  // colour the text broke in, not at the page's left edge.
  Template('A', "WIN",
           "[GDI]\n\"F2=40,0,0,0,238,DejaVu Sans\"\n\"F4=20,0,0,0,238,DejaVu Sans\"\n"
           "\"F5=20,1,0,0,238,DejaVu Sans\"\n\"T2=130,0,0\"\n\"T3=600,0,0\"\n"
           "\"T5=130,0,1\"\n"
           "[ArrDep]\n\"[[F2,T2,C0000FF]]%1[[T3,C000000]]%2\"\n\"[[F4,T5]]%3\"\n");
  Engine().settings().mode = kModeDrawn;
  ASSERT_TRUE(Start('A'));
  Engine().EmitSection(PrintTarget::kBody, CPrintParam::kArrDep,
                       {"R 123\r\nPraha", "8:00", "X: daily\r\nb: [[F5]]bold\r\nend[[F4]]."});
  V body = Engine().body_lines();
  EXPECT_EQ(body, (V{"[[F2,T2,C0000FF]]R 123", "[[F2,T2,C0000FF]]Praha[[T3,C000000]]8:00",
                     "[[F4,T5]]X: daily", "[[F4,T5]]b: [[F5]]bold", "[[F5,T5]]end[[F4]]."}));
  V draws = PrintAll({}, {}, body, Page(1000, 800), ParseGdiSection(Engine().print_template()));
  EXPECT_EQ(draws, (V{"1: F2 130,0 R 123 C255", "1: F2 130,40 Praha C255", "1: F2 600,40 8:00",
                      "1: F4 130,80 X: daily", "1: F4 130,100 b: ", "1: F5 160,100 bold",
                      "1: F5 130,120 end", "1: F4 160,120 ."}));
  Engine().EndJob(false);
}

}  // namespace
}  // namespace vemo
