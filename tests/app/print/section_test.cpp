// Sections as the windows emit them: formatting, substitutions, line
// directives, and data escaped for the output kind with the template's
// markup kept.
#include <gtest/gtest.h>

#include "print/print_escape.h"
#include "print_test_support.h"
#include "shell/text_fields.h"

namespace vemo::test {
namespace {

using V = std::vector<std::string>;

class SectionTest : public PrintTestBed {
 protected:
  // Starts a clipboard job (TXT) of document "C" over a template whose
  // "Remark" section is `remark` after the given keys.
  std::vector<std::string> Remark(std::string const& keys, std::string const& remark,
                                  std::initializer_list<PrintArg> args) {
    Template('C', "TXT", keys + "\n[Remark]\n" + remark + "\n");
    EXPECT_TRUE(Start('C', 0, true));
    Engine().EmitSection(PrintTarget::kBody, CPrintParam::kRemark, args);
    std::vector<std::string> body = Engine().body_lines();
    Engine().EndJob(true);
    return body;
  }
};

TEST_F(SectionTest, WrapTakesTheIndentOfTheFirstInsert) {
  std::string text;
  for (int i = 0; i < 12; ++i) text += "word" + std::to_string(i) + " ";
  // WIDTH 65, %1 at column 10: the first line up to 65 characters, the
  // others 10 blanks and up to 55.
  V lines = Remark("WIDTH=65", ".WRAP\n\"Poznamka: %1\"", {text + text});
  ASSERT_GE(lines.size(), 3u);
  EXPECT_LE(lines[0].size(), 65u);
  EXPECT_EQ(lines[0].substr(0, 16), "Poznamka: word0 ");
  for (size_t i = 1; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].substr(0, 10), std::string(10, ' ')) << i;
    EXPECT_NE(lines[i][10], ' ') << i;
    EXPECT_LE(lines[i].size(), 65u) << i;
  }
  // Nothing is lost.
  std::string joined;
  for (std::string line : lines) joined += TrimBoth(line) + " ";
  EXPECT_EQ(joined, "Poznamka: " + text + text);

  // "|" and a line break in the data force a break; an empty text gives no
  // line at all.
  EXPECT_EQ(Remark("WIDTH=40", ".WRAP\n\"- %1\"", {"one|two\r\nthree"}),
            (V{"- one", "  two", "  three"}));
  EXPECT_EQ(Remark("", ".WRAP\n\"%1\"", {""}), V{});
}

TEST_F(SectionTest, WrapNeverDropsTextForWantOfWidth) {
  // WIDTH at or below the indent, and WIDTH 0 (one character a line): every
  // character still comes out.
  for (const char* keys : {"WIDTH=8", "WIDTH"}) {
    V lines = Remark(keys, ".WRAP\n\"Remarks:  %1\"", {"alpha beta gamma"});
    std::string joined;
    for (std::string line : lines) joined += TrimBoth(line);
    EXPECT_EQ(joined, "Remarks:alphabetagamma") << keys;
  }
}

TEST_F(SectionTest, Directives) {
  struct Case {
    std::string keys, line;
    std::vector<PrintArg> args;
    V out;
  };
  Case const cases[] = {
      // SCAN: the marker widens to WIDTH.
      {"WIDTH=20", ".SCAN\n\"%1$$$%2\"", {"abcde", "fghij"}, {"abcde          fghij"}},
      {"WIDTH=8", ".SCAN\n\"%1$$$%2\"", {"abcde", "fghij"}, {"abcdefghij"}},
      {"WIDTH=10", ".CENTER\n\"%1\"", {"abcd"}, {"   abcd   "}},
      {"WIDTH=3", ".CENTER\n\"%1\"", {"longer"}, {"longer"}},
      {"WIDTH=6", ".RIGHT\n\"%1\"", {"ab"}, {"    ab"}},
      {"WIDTH=5", ".EXPAND\n\"-\"", {}, {"-----"}},
      {"WIDTH=5", ".EXPAND\n\"%1\"", {""}, {""}},
      // Formatting: typed inserts, a missing one empty, a bad one as written,
      // a number as text in decimal, a line break making lines of their own.
      {"", "\"%1!5d!|%2|%3!x!|%9|%1!q!|%2!d!\"", {42, "t", 255}, {"   42|t|ff||%1!q!|t"}},
      {"", "\"%1|%2%%\"", {int64_t{-7}, "x"}, {"-7|x%"}},
      {"WIDTH=4", ".CENTER\n\"%1%n%2\"", {"a", "bb"}, {" a  ", " bb "}},
      {"", "\"\"", {}, {""}},
  };
  for (Case const& c : cases) {
    Template('C', "TXT", c.keys + "\n[Remark]\n" + c.line + "\n");
    ASSERT_TRUE(Start('C', 0, true));
    Engine().EmitSection(PrintTarget::kBody, CPrintParam::kRemark, c.args);
    EXPECT_EQ(Engine().body_lines(), c.out) << c.line;
    Engine().EndJob(true);
  }
}

TEST_F(SectionTest, SubstTouchesTheTemplateTwiceAndTheDataOnce) {
  // "a=aa" on the template before and after formatting doubles its "a"
  // twice; the data's "a" is doubled once.
  V lines = Remark("[Subst]\n\"a=aa\"", "\"a%1\"", {"a"});
  EXPECT_EQ(lines, V{"aaaaaa"});
}

TEST_F(SectionTest, DataIsEscapedAndMarkupKept) {
  app_.marks_mode = 2;
  Template('C', "HTM",
           "QoOPENST=<span class=\"m\">\nQoCLOSEST=</span>\n"
           "[From]\n\"<td>%1</td><td>%2</td><td>%3</td>\"\n");
  Template('C', "RTF", "QoOPENST=\"{\\f1 \"\nQoCLOSEST=}\n[From]\n\"\\b %1\\b0 %2 %3\\par\"\n");
  struct Case {
    std::string file;
    std::string line;
  } const cases[] = {
      {"out.htm",
       "<td>A &amp; B &lt;x&gt; &quot;q&quot; {z}</td><td><span "
       "class=\"m\">b</span></td><td>{\\colortbl}</td>"},
      {"out.rtf", "\\b A & B <x> \"q\" \\{z\\}\\b0 {\\f1 b} {\\colortbl}\\par"},
  };
  for (Case const& c : cases) {
    Engine().settings().mode = kModeFile;
    Engine().settings().file = c.file;
    ASSERT_TRUE(Start('C'));
    std::string open(1, MarkupPlaceholder(Markup::kQoOpenSt)),
        close(1, MarkupPlaceholder(Markup::kQoCloseSt));
    Engine().EmitSection(PrintTarget::kBody, CPrintParam::kFrom,
                         {"A & B <x> \"q\" {z}", open + "b" + close, RawText{"{\\colortbl}"}});
    EXPECT_EQ(Engine().body_lines(), V{c.line}) << c.file;
    Engine().EndJob(false);
  }
}

TEST_F(SectionTest, MissingSectionsAndAbortedJobs) {
  Template('A', "TXT", "[Header]\n\"head %12\"\n[Footer]\n\"foot\"\n");
  Engine().settings().mode = kModeFile;
  Engine().settings().file = "board.txt";
  ASSERT_TRUE(Start('A', 0, false, "Board"));
  Engine().EmitHeader("", "", "", "");
  EXPECT_LT(Engine().EmitSection(PrintTarget::kBody, CPrintParam::kArrDep, {"8:00"}), 0);
  Engine().WriteOutput();
  Engine().EndJob(false);
  // No "ArrDep" in the template: header and footer all the same.
  EXPECT_EQ(ReadFile(documents_ + "/board.txt"), "head Board\r\nfoot\r\n");

  // After Esc every section emits nothing.
  abort_after_polls_ = 0;
  ASSERT_TRUE(Start('A'));
  EXPECT_EQ(Engine().EmitSection(PrintTarget::kHeader, CPrintParam::kHeader, {}), 1);
  EXPECT_TRUE(Engine().header_lines().empty());
  Engine().EndJob(false);
}

}  // namespace
}  // namespace vemo::test
