// The default templates as the program installs them, each run with a job
// of its document as the window would emit it, against the outputs kept in
// golden/ (set VEMO_UPDATE_GOLDEN=1 to write them anew after a deliberate
// change). RTF exports must balance their braces, HTML exports must read
// without a parser error, and names with "&", "<" and "{" must come out as
// they are.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>

#include "export_checks.h"
#include "fixture_jobs.h"

namespace vemo::test {
namespace {

class GoldenTest : public FixtureJobBed {
 protected:
  // The job of a document through a template kind: the bytes of the file,
  // or for drawn output the job's lines.
  std::string Run(char letter, std::string const& kind) {
    bool drawn = kind == "WIN";
    Engine().settings().mode = drawn ? kModeDrawn : kModeFile;
    std::string file = std::string("out.") + (kind == "TXT"   ? "txt"
                                              : kind == "RTF" ? "rtf"
                                                              : "htm");
    Engine().settings().file = file;
    EXPECT_TRUE(StartFixture(letter)) << letter << kind;
    EmitFixture(letter);
    std::string out;
    if (drawn) {
      for (auto [tag, lines] :
           {std::pair{"H| ", &Engine().header_lines()}, std::pair{"B| ", &Engine().body_lines()},
            std::pair{"F| ", &Engine().footer_lines()}})
        for (std::string const& line : *lines) out += tag + line + "\n";
      Engine().EndJob(false);
      return out;
    }
    Engine().WriteOutput();
    Engine().EndJob(false);
    EXPECT_TRUE(messages_.boxes.empty()) << messages_.boxes[0];
    return ReadFile(documents_ + "/" + file);
  }
};

TEST_F(GoldenTest, EveryTemplateAndKind) {
  bool update = getenv("VEMO_UPDATE_GOLDEN") != nullptr;
  for (const char* letter = kDocuments; *letter; ++letter) {
    for (std::string kind : kKinds) {
      std::string name = std::string("Vemo") + *letter + kind;
      std::string out = Run(*letter, kind);
      std::string golden_path = std::string(VEMO_GOLDEN_DIR) + name + ".out";
      // Windows-1250 in the program, UTF-8 here so that a change reads well.
      std::string text = Cp1250ToUtf8(out);
      if (update) {
        std::ofstream(golden_path, std::ios::binary) << text;
      } else {
        EXPECT_EQ(text, ReadFile(golden_path)) << name;
      }
      if (kind == "RTF") {
        ExpectBalancedRtf(out, name);
        // Escaped in the file, whole when read.
        EXPECT_NE(out.find("Brno \\{st\\'f8ed\\}"), std::string::npos) << name;
      } else if (kind == "HTM") {
        std::string page = ParseHtml(out, name);
        // The stop timetable names only Brno, the board not Pardubice.
        for (const char* awkward : kAwkward) {
          if (*letter == 'C' || *letter == 'T' || awkward == kAwkward[2] ||
              (*letter == 'A' && awkward == kAwkward[0])) {
            EXPECT_NE(page.find(awkward), std::string::npos) << name << ": " << awkward;
          }
        }
      }
    }
  }
}

TEST_F(GoldenTest, EveryTemplateHeadsItsPagesInFourLanguages) {
  for (const char* letter = kDocuments; *letter; ++letter) {
    for (std::string kind : kKinds) {
      Engine().settings().mode = kind == "WIN" ? kModeDrawn : kModeFile;
      Engine().settings().file = "out." + kind;
      std::vector<std::vector<std::string>> headers;
      for (int language = 0; language < 4; ++language) {
        Engine().settings().language = language;
        ASSERT_TRUE(Start(*letter, MakeCategoryBit(1)));
        if (*letter == 'T') {
          Engine().EmitTrainListHeader("R 871", 0, 0, 0, "R", "R 871");
        } else {
          Engine().EmitHeader("A", "B", "C", "D");
        }
        headers.push_back(Engine().header_lines());
        Engine().EndJob(false);
        for (int other = 0; other < language; ++other)
          EXPECT_NE(headers[language], headers[other])
              << *letter << kind << " " << language << " " << other;
      }
    }
  }
}

TEST(InstalledTemplates, AreWindows1250OfTheirSources) {
  for (const char* letter = kDocuments; *letter; ++letter) {
    for (std::string kind : kKinds) {
      std::string name = std::string("Vemo") + *letter + kind + ".prt";
      std::string source = ReadFile(VEMO_TEMPLATE_SOURCE_DIR + name);
      std::string installed = ReadFile(VEMO_PROGRAM_DIR + name);
      ASSERT_FALSE(source.empty()) << name;
      EXPECT_EQ(installed, Utf8ToCp1250(source)) << name;
      EXPECT_EQ(Cp1250ToUtf8(installed), source) << name;
    }
  }
}

}  // namespace
}  // namespace vemo::test
