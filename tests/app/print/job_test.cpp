// Jobs from start to end: the template a job reads, pages of a character-
// mode printer, files and the clipboard, aborts and failures.
#include <gtest/gtest.h>

#include <filesystem>

#include "print_test_support.h"
#include "shell/profile.h"

namespace vemo::test {
namespace {

using V = std::vector<std::string>;

class JobTest : public PrintTestBed {
 protected:
  // A TXT template of document "T" with `header` and `footer` lines.
  void PagedTemplate(int page, int header, int footer) {
    std::string text = "PAGE=" + std::to_string(page) + "\n[Header]\n";
    for (int i = 0; i < header; ++i) text += "\"H" + std::to_string(i) + "\"\n";
    text += "[Footer]\n";
    for (int i = 0; i < footer; ++i) text += "\"F" + std::to_string(i) + "\"\n";
    text += "[TrainRoute]\n\"%1\"\n";
    Template('T', "TXT", text);
  }

  // A character-mode job of `lines` body lines; the bytes the printer got.
  std::string PrintLines(int lines) {
    Engine().settings().mode = kModeCharacter;
    EXPECT_TRUE(Start('T'));
    Engine().EmitHeader("", "", "", "");
    for (int i = 0; i < lines; ++i)
      Engine().EmitSection(PrintTarget::kBody, CPrintParam::kTrainRoute, {std::to_string(i)});
    Engine().WriteOutput();
    Engine().EndJob(false);
    return server_.jobs.empty() ? std::string() : server_.jobs.back().bytes;
  }
};

// Splits printer bytes into pages at form feed + CR.
V Pages(std::string const& bytes) {
  V pages;
  size_t start = 0;
  for (size_t at = bytes.find("\f\r"); at != std::string::npos; at = bytes.find("\f\r", start)) {
    pages.push_back(bytes.substr(start, at - start));
    start = at + 2;
  }
  pages.push_back(bytes.substr(start));
  return pages;
}

int CountLines(std::string const& page) {
  int count = 0;
  for (size_t at = page.find("\r\n"); at != std::string::npos; at = page.find("\r\n", at + 2))
    ++count;
  return count;
}

TEST_F(JobTest, CharacterModePages) {
  // PAGE 60 with 4 header and 2 footer lines: 54 body lines a page, the
  // header on top of each, form feed + CR after the footer of every page
  // but the last.
  PagedTemplate(60, 4, 2);
  V pages = Pages(PrintLines(120));
  ASSERT_EQ(pages.size(), 3u);
  for (size_t p = 0; p < pages.size(); ++p) {
    EXPECT_EQ(pages[p].substr(0, 12), "H0\r\nH1\r\nH2\r\n") << p;
    EXPECT_NE(pages[p].find("F0\r\nF1"), std::string::npos) << p;
  }
  EXPECT_EQ(CountLines(pages[0]), 4 + 54 + 1);  // the last footer line ends the page
  EXPECT_NE(pages[1].find("\r\n107\r\nF0"), std::string::npos);
  // The last page ends with CR LF, and "FF" adds a form feed after the job.
  EXPECT_EQ(pages[2].substr(pages[2].size() - 5), "F1\r\n\f");
  EXPECT_TRUE(server_.jobs.back().finished);

  // Without a footer each page still ends.
  PagedTemplate(10, 2, 0);
  pages = Pages(PrintLines(20));
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(pages[0], "H0\r\nH1\r\n0\r\n1\r\n2\r\n3\r\n4\r\n5\r\n6\r\n7\r\n");
  EXPECT_EQ(pages[2], "H0\r\nH1\r\n16\r\n17\r\n18\r\n19\r\n\f");

  // A header and footer that fill the page leave one body line a page.
  PagedTemplate(3, 2, 2);
  EXPECT_EQ(Pages(PrintLines(3)).size(), 3u);
}

TEST_F(JobTest, CharacterModeFramingAndCodes) {
  // The prologue and epilogue go raw; an empty job prints no line and no
  // form feed.
  WriteCp1250(program_ + "/tisk1.prt", "\x1b@");
  WriteCp1250(program_ + "/tisk2.prt",
              "\x1b"
              "E");
  PagedTemplate(60, 1, 1);
  EXPECT_EQ(PrintLines(0),
            "\x1b@\x1b"
            "E");

  // The lines go in the printer's code; "Code" 3 leaves Windows-1250.
  Template('T', "TXT", "[TrainRoute]\n\"%1\"\n");
  std::string name = "Žďár – Brno";
  struct Case {
    int code;
    std::string line;
  } const cases[] = {
      {kCodeAscii, "Zdar - Brno"},
      {kCodeCp852, "\xA6\xD4\xA0r - Brno"},
      {kCodeKamenicky, "\x92\x83\xA0r - Brno"},
      {kCodeCp1250, Utf8ToCp1250(name)},
  };
  for (Case const& c : cases) {
    Engine().settings().code = c.code;
    Engine().settings().form_feed = false;
    Engine().settings().mode = kModeCharacter;
    ASSERT_TRUE(Start('T'));
    Engine().EmitSection(PrintTarget::kBody, CPrintParam::kTrainRoute, {name});
    Engine().WriteOutput();
    Engine().EndJob(false);
    EXPECT_EQ(server_.jobs.back().bytes, "\x1b@" + c.line +
                                             "\r\n\x1b"
                                             "E")
        << c.code;
  }
}

TEST_F(JobTest, NoPrinterNoJob) {
  Template('T', "TXT", "[TrainRoute]\n\"%1\"\n");
  Engine().settings().mode = kModeCharacter;
  // An unknown queue, then no queue at all.
  Engine().settings().printer_name = "gone";
  EXPECT_FALSE(Start('T'));
  server_.default_printer.clear();
  Engine().settings().printer_name.clear();
  EXPECT_FALSE(Start('T'));
  EXPECT_EQ(messages_.boxes,
            (V{"308: Nelze otevřít tiskárnu 'gone' pro tisk.\n\nNo such queue",
               "262: Tisk nelze realizovat, protože není instalovaná žádná tiskárna."}));
  EXPECT_FALSE(Engine().job_open());
  EXPECT_TRUE(enabled_.empty());
}

TEST_F(JobTest, TemplateByOutputKind) {
  for (const char* kind : {"TXT", "RTF", "HTM", "WIN"})
    Template('C', kind, std::string("[Header]\n\"") + kind + "\"\n");
  struct Case {
    int mode;
    std::string file;
    bool clipboard;
    std::string kind;
  } const cases[] = {
      {kModeFile, "a.HTML", false, "HTM"}, {kModeFile, "b.Rtf", false, "RTF"},
      {kModeFile, "c.htm", false, "HTM"},  {kModeFile, "d.doc", false, "TXT"},
      {kModeFile, "e", false, "TXT"},      {kModeCharacter, "f.rtf", false, "TXT"},
      {kModeDrawn, "g.rtf", false, "WIN"}, {kModeFile, "h.htm", true, "TXT"},
      {kModeDrawn, "i.htm", true, "TXT"},
  };
  for (Case const& c : cases) {
    Engine().settings().mode = c.mode;
    Engine().settings().file = c.file;
    ASSERT_TRUE(Start('C', 0, c.clipboard)) << c.file;
    Engine().EmitHeader("", "", "", "");
    EXPECT_EQ(Engine().header_lines(), V{c.kind}) << c.file;
    Engine().EndJob(c.clipboard);
  }
  // A clipboard copy opens neither a printer nor a file: the one printer
  // job is the character-mode one.
  EXPECT_EQ(server_.jobs.size(), 1u);
  EXPECT_FALSE(std::filesystem::exists(documents_ + "/h.htm"));

  // One job at a time.
  ASSERT_TRUE(Start('C', 0, true));
  EXPECT_FALSE(Start('C', 0, true));
  Engine().EndJob(true);

  // No template: the job does not start and says which file it wanted.
  Engine().settings().mode = kModeFile;
  Engine().settings().file = "z.txt";
  EXPECT_FALSE(Start('Z'));
  ASSERT_EQ(messages_.boxes.size(), 1u);
  EXPECT_NE(messages_.boxes[0].find("VemoZTXT.prt"), std::string::npos);
  // Nor without a file name.
  Engine().settings().file.clear();
  EXPECT_FALSE(Start('C'));
  EXPECT_EQ(messages_.boxes.back(), "263: Nebylo zadáno jméno souboru, do něhož se má tisknout.");
}

TEST_F(JobTest, LevelBitsOfAJob) {
  Template(
      'C', "TXT",
      "[Header]\n.LEVEL=25\n\"cs\"\n.LEVEL=26\n\"en\"\n.LEVEL=21,24\n\"bold marks, no colours\"\n"
      ".LEVEL=5\n\"window 5\"\n.LEVEL=22\n\"symbols\"\n.LEVEL\n.CATEGORY=1\n\"rail\"\n");
  struct Case {
    int language, marks;
    bool colours;
    V lines;
  } const cases[] = {
      {0, 1, false, {"cs", "bold marks, no colours", "window 5", "rail"}},
      {1, 2, true, {"en", "window 5", "symbols", "rail"}},
  };
  for (Case const& c : cases) {
    Engine().settings().language = c.language;
    Engine().settings().colors = c.colours;
    app_.marks_mode = c.marks;
    ASSERT_TRUE(Start('C', MakeCategoryBit(5), true));
    Engine().EmitHeader("", "", "", "");
    EXPECT_EQ(Engine().header_lines(), c.lines);
    Engine().EndJob(true);
  }
}

TEST_F(JobTest, FilesGetHeaderAndFooterOnceAndTheClipboardItsText) {
  Template('C', "HTM",
           "[Header]\n\"<html><body>\"\n[Footer]\n\"</body></html>\"\n[ConnSep]\n\"<hr>\"\n");
  Engine().settings().mode = kModeFile;
  Engine().settings().file = "empty.htm";
  Engine().settings().auto_open = true;
  ASSERT_TRUE(Start('C'));
  Engine().EmitHeader("", "", "", "");
  Engine().WriteOutput();
  Engine().EndJob(false);
  // An empty body is still a whole document, and it is opened.
  EXPECT_EQ(ReadFile(documents_ + "/empty.htm"), "<html><body>\r\n</body></html>\r\n");
  EXPECT_EQ(opened_, V{documents_ + "/empty.htm"});
  EXPECT_EQ(enabled_, (std::vector<bool>{false, true}));

  Template('C', "TXT", "[Header]\n\"Spojení\"\n[Footer]\n\"--\"\n[ConnSep]\n\"%1\"\n");
  ASSERT_TRUE(Start('C', 0, true));
  Engine().EmitHeader("", "", "", "");
  Engine().EmitSection(PrintTarget::kBody, CPrintParam::kConnSep, {"Plzeň"});
  Engine().CopyToClipboard();
  Engine().EndJob(true);
  EXPECT_EQ(clipboard_.text, "Spojení\r\nPlzeň\r\n--\r\n");

  clipboard_.result = ClipboardResult::kCannotOpen;
  ASSERT_TRUE(Start('C', 0, true));
  Engine().CopyToClipboard();
  Engine().EndJob(true);
  EXPECT_EQ(messages_.boxes.back(), "380: Nelze otevřít schránku.\n\nbusy");
}

TEST_F(JobTest, AnAbortedExportKeepsTheEarlierFile) {
  Template('C', "TXT", "[Header]\n\"head\"\n[ConnSep]\n\"%1\"\n");
  std::string path = documents_ + "/tisk.txt";
  WriteCp1250(path, "the user's earlier export\r\n");
  Engine().settings().mode = kModeFile;
  Engine().settings().file = "tisk.txt";
  Engine().settings().auto_open = true;
  ASSERT_TRUE(Start('C'));
  Engine().EmitHeader("", "", "", "");
  for (int i = 0; i < 50; ++i)
    Engine().EmitSection(PrintTarget::kBody, CPrintParam::kConnSep, {std::to_string(i)});
  // Esc while the lines are written.
  abort_after_polls_ = polls_ + 10;
  Engine().WriteOutput();
  EXPECT_TRUE(Engine().aborted());
  Engine().EndJob(false);
  EXPECT_EQ(ReadFile(path), "the user's earlier export\r\n");
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(documents_),
                          std::filesystem::directory_iterator()),
            1);
  EXPECT_TRUE(opened_.empty());
  EXPECT_EQ(messages_.statuses, V{"Tisk byl přerušen"});

  // The next job replaces it, keeping its mode.
  std::filesystem::permissions(path, std::filesystem::perms(0640));
  abort_after_polls_ = 1 << 30;
  ASSERT_TRUE(Start('C'));
  Engine().EmitHeader("", "", "", "");
  Engine().WriteOutput();
  Engine().EndJob(false);
  EXPECT_EQ(ReadFile(path), "head\r\n");
  EXPECT_EQ(std::filesystem::status(path).permissions(), std::filesystem::perms(0640));
}

TEST_F(JobTest, AFailingPrinterAbortsTheJob) {
  Template('T', "TXT", "[TrainRoute]\n\"%1\"\n");
  Engine().settings().mode = kModeCharacter;
  server_.fail_after = 10;
  ASSERT_TRUE(Start('T'));
  for (int i = 0; i < 5; ++i)
    Engine().EmitSection(PrintTarget::kBody, CPrintParam::kTrainRoute, {"line"});
  Engine().WriteOutput();
  EXPECT_TRUE(Engine().aborted());
  Engine().EndJob(false);
  EXPECT_EQ(messages_.boxes, V{"310: Chyba při tisku na tiskárnu 'raw'.\n\nQueue full"});
  EXPECT_TRUE(server_.jobs.back().cancelled);
  EXPECT_FALSE(server_.jobs.back().finished);
}

TEST_F(JobTest, SettingsKeepTheLanguageAsItsLetter) {
  TempDir dir;
  {
    Profile profile(dir / "Qo.conf");
    profile.WriteProfileIntIds(4063, 4067, 'G');
    profile.WriteProfileIntIds(4063, 4095, 20);
    PrintSettings settings;
    settings.Load(profile, 'C');
    EXPECT_EQ(settings.language, 2);
    EXPECT_EQ(settings.zjr_row_limit[static_cast<int>(OutputKind::kTxt)], 20);
    EXPECT_EQ(settings.file, "tisk.txt");
    profile.WriteProfileIntIds(4063, 4067, 'Q');
    settings.Load(profile, 'C');
    EXPECT_EQ(settings.language, 0);
    // Saved only when changed, and the language as its letter again.
    settings.language = 3;
    settings.mode = kModeFile;
    settings.file = "x.rtf";
    settings.Save(profile);
    EXPECT_EQ(profile.GetProfileIntIds(4063, 4067, 0), 'Q');
    settings.modified = true;
    settings.Save(profile);
    EXPECT_FALSE(settings.modified);
    EXPECT_EQ(profile.GetProfileIntIds(4063, 4067, 0), 'S');
    PrintSettings again;
    again.Load(profile, 'C');
    EXPECT_EQ(again.GetOutputKind(), OutputKind::kRtf);
    EXPECT_TRUE(again.FitsZJRRowLimit(30));
    EXPECT_FALSE(again.FitsZJRRowLimit(31));
  }
}

}  // namespace
}  // namespace vemo::test
