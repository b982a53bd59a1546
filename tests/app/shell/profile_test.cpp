#include "shell/profile.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "shell/kernel_test_support.h"

namespace vemo {
namespace {

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* old = getenv("XDG_CONFIG_HOME");
    if (old) saved_ = old;
    had_ = old != nullptr;
    setenv("XDG_CONFIG_HOME", dir_.path().c_str(), 1);
  }
  void TearDown() override {
    if (had_)
      setenv("XDG_CONFIG_HOME", saved_.c_str(), 1);
    else
      unsetenv("XDG_CONFIG_HOME");
  }
  test::TempDir dir_;
  std::string saved_;
  bool had_ = false;
};

TEST_F(ProfileTest, RoundTripThroughTheFile) {
  std::string path = Profile::DefaultPath();
  EXPECT_EQ(path, dir_.path() + "/Vorka/Qo.conf");
  {
    Profile profile(path);
    // Defaults before anything is stored, and nothing written by reading.
    EXPECT_EQ(profile.GetProfileIntIds(4057, 4046, 7), 7);
    EXPECT_EQ(profile.GetProfileStringIds(4014, 4013, "none"), "none");
    EXPECT_TRUE(profile.Flush());
    EXPECT_FALSE(std::filesystem::exists(path));

    EXPECT_TRUE(profile.WriteProfileIntIds(4057, 4046, 0));  // Global / Tooltips
    EXPECT_TRUE(profile.WriteProfileStringIds(4014, 4013, "2|1|-1|-1|0|0|10|20|810|620"));
    EXPECT_TRUE(profile.WriteProfileIntSecText("Presets\\1\\2\\3", 4003, 5));
    EXPECT_TRUE(profile.WriteProfileStringKeyText(4059, "1", "ff00ff"));
    EXPECT_TRUE(
        profile.WriteProfileStringSecText("Trains\\Window\\", 4013, "Příliš žluťoučký %d $HOME"));
    EXPECT_TRUE(profile.Flush());
  }
  ASSERT_TRUE(std::filesystem::exists(path));
  Profile again(path);
  EXPECT_EQ(again.GetProfileIntIds(4057, 4046, 1), 0);
  EXPECT_EQ(again.GetProfileStringIds(4014, 4013, ""), "2|1|-1|-1|0|0|10|20|810|620");
  EXPECT_EQ(again.GetInt("Presets\\1\\2\\3", "Priority", 0), 5);
  EXPECT_EQ(again.GetProfileStringKeyText(4059, "1", ""), "ff00ff");
  EXPECT_EQ(again.GetProfileStringSecText("Trains\\Window", 4013, ""), "Příliš žluťoučký %d $HOME");
  EXPECT_TRUE(again.ProfileKeyExists("Connection\\Window"));
  EXPECT_TRUE(again.ProfileKeyExists("Connection"));
  // Asking for a value of a section does not make the section.
  EXPECT_EQ(again.GetString("Remarks\\Window", "Split", "none"), "none");
  EXPECT_FALSE(again.ProfileKeyExists("Remarks"));
}

TEST_F(ProfileTest, KeysAndSubkeys) {
  Profile profile(Profile::DefaultPath());
  for (const char* name : {"2", "10", "9"})
    profile.WriteInt(std::string("Presets\\") + name, "x", 1);
  profile.WriteInt("Presets", "Count", 3);
  EXPECT_EQ(profile.GetGreatestSubkeyName("Presets"), "9");
  EXPECT_EQ(profile.GetGreatestSubkeyName("Missing"), "");
  EXPECT_EQ(profile.GetGreatestSubkeyName("Presets\\9"), "");

  // A key with subkeys stays, subkeys and values and all.
  EXPECT_FALSE(profile.DeleteProfileKey("Presets"));
  EXPECT_EQ(profile.GetInt("Presets\\10", "x", 0), 1);
  EXPECT_EQ(profile.GetInt("Presets", "Count", 0), 3);
  EXPECT_TRUE(profile.DeleteProfileKey("Presets\\10"));
  EXPECT_FALSE(profile.ProfileKeyExists("Presets\\10"));
  EXPECT_FALSE(profile.DeleteProfileKey("Presets\\10"));
  EXPECT_EQ(profile.GetGreatestSubkeyName("Presets"), "9");
  // One subkey is enough to keep it.
  EXPECT_TRUE(profile.DeleteProfileKey("Presets\\2"));
  EXPECT_FALSE(profile.DeleteProfileKey("Presets"));
  EXPECT_TRUE(profile.ProfileKeyExists("Presets\\9"));
}

// Names the settings file could change on the way: a value name with a
// trailing blank (a preset's "Iitem ID "), one with "%" and "%20" of its
// own, names with "/" (a path to wx) and a leading "!" (a lock to wx), a
// subkey with leading blanks (a timetable id written "%8x"), and a
// preset's priority after 2038.
TEST_F(ProfileTest, AwkwardNamesAndBigNumbersSurviveARestart) {
  std::string path = Profile::DefaultPath();
  const std::string preset = "Presets\\1\\1\\0",
                    timetable = "Connection\\Parameters\\1\\0\\     3e9";
  const int64_t after_2038 = int64_t{1} << 33;
  {
    Profile profile(path);
    profile.WriteProfileIntSecText(preset, 4006, 42);  // "Iitem ID "
    profile.WriteInt(preset, "Iitem ID", 7);
    profile.WriteString(preset, "50% ", "a");
    profile.WriteString(preset, "50%20", "b");
    for (const char* name : {"a/b", "c/", "!d"})
      EXPECT_TRUE(profile.WriteString(preset, name, name));
    profile.WriteInt(timetable, "Type mask", -67108865);
    profile.WriteInt64(preset, "Priority", after_2038);
    ASSERT_TRUE(profile.Flush());
  }
  Profile again(path);
  EXPECT_EQ(again.GetProfileIntSecText(preset, 4006, -1), 42);
  EXPECT_EQ(again.GetInt(preset, "Iitem ID", -1), 7);
  EXPECT_EQ(again.GetString(preset, "50% ", ""), "a");
  EXPECT_EQ(again.GetString(preset, "50%20", ""), "b");
  for (const char* name : {"a/b", "c/", "!d"}) EXPECT_EQ(again.GetString(preset, name, ""), name);
  EXPECT_EQ(again.GetGreatestSubkeyName(preset), "");
  EXPECT_EQ(again.GetInt(timetable, "Type mask", 0), -67108865);
  EXPECT_EQ(again.GetGreatestSubkeyName("Connection\\Parameters\\1\\0"), "     3e9");
  EXPECT_EQ(again.GetInt64(preset, "Priority", 0), after_2038);
  EXPECT_EQ(again.GetInt64(preset, "Missing", -5), -5);
}

std::string ReadBytes(std::string const& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void WriteBytes(std::string const& path, std::string const& bytes) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::ofstream(path, std::ios::binary) << bytes;
}

// Files as the program wrote them through wxFileConfig read as they were
// meant: escaped names, quoted values, escapes in values.
TEST_F(ProfileTest, FilesOfEarlierRunsReadAsBefore) {
  std::string path = Profile::DefaultPath();
  WriteBytes(path,
             "[Global]\nTooltips=0\n"
             "[Presets/1/1/0]\nIitem\\ ID%20=42\nPriority=8589934592\n"
             "[Connection/Parameters/1/0/\\ \\ \\ \\ \\ 3e9]\nType\\ mask=-67108865\n"
             "[Trains/Window]\nWindow\\ position=\"  two blanks, a \\\"quote\\\" and \\\\\"\n"
             "Note=line\\none\\ttab\n");
  Profile profile(path);
  EXPECT_EQ(profile.load().problem_count, 0u);
  EXPECT_EQ(profile.GetProfileIntIds(4057, 4046, 1), 0);
  EXPECT_EQ(profile.GetProfileIntSecText("Presets\\1\\1\\0", 4006, -1), 42);
  EXPECT_EQ(profile.GetInt64("Presets\\1\\1\\0", "Priority", 0), int64_t{1} << 33);
  EXPECT_EQ(profile.GetInt("Connection\\Parameters\\1\\0\\     3e9", "type MASK", 0), -67108865);
  EXPECT_EQ(profile.GetString("Trains\\Window", "Window position", ""),
            "  two blanks, a \"quote\" and \\");
  EXPECT_EQ(profile.GetString("TRAINS\\window", "Note", ""), "line\none\ttab");
  EXPECT_TRUE(profile.Flush());
  EXPECT_FALSE(std::filesystem::exists(path + ".damaged"));
}

// Damage the program met in users' files: every case starts with what can
// be read, names the lines it left out or mended, and keeps the file as it
// was beside it before the mended one is written over it.
TEST_F(ProfileTest, ADamagedFileIsReadAsFarAsItGoesAndKeptAside) {
  struct Case {
    const char* name;
    std::string bytes;
    std::vector<std::string> problems;                        // "line: text"
    std::vector<std::pair<std::string, std::string>> values;  // "Section/name", value
    std::string mended;                                       // the file written over it
  };
  // A long name is cut in the message by characters, so that it stays UTF-8.
  std::string long_name = "a", cut_name = "a";
  for (int i = 0; i < 70; ++i) long_name += "Ž";
  for (int i = 0; i < 59; ++i) cut_name += "Ž";
  Case const cases[] = {
      {"a section twice",
       "[Global]\nTooltips=0\n[Mine]\nNote=keep\n[Global]\nLowDeck=1\n",
       {"5: oddíl [Global] je uveden podruhé (poprvé na řádku 1), jeho hodnoty platí s prvním"},
       {{"Global/Tooltips", "0"}, {"Mine/Note", "keep"}, {"Global/LowDeck", "1"}},
       "[Global]\nTooltips=0\nLowDeck=1\n[Mine]\nNote=keep\n"},
      {"a value without a name",
       "[Global]\n=orphan value\nLowDeck=1\n",
       {"2: hodnota bez názvu"},
       {{"Global/LowDeck", "1"}},
       "[Global]\nLowDeck=1\n"},
      {"a value twice, a line without '=', a section unclosed",
       "[Global]\nLowDeck=0\nLowDeck=1\njust words\n[Mine\nNote=x\n",
       {"3: hodnota 'LowDeck' je uvedena podruhé (poprvé na řádku 2), platí ta pozdější",
        "4: chybí '=' za názvem hodnoty", "5: neukončený název oddílu (chybí ']')"},
       {{"Global/LowDeck", "1"}, {"Global/Note", "x"}},
       "[Global]\nLowDeck=1\nNote=x\n"},
      {"a name wx would lock, text after a header",
       "[Global] x\n!Locked=1\nLowDeck=1\n",
       {"1: za názvem oddílu [Global] je text 'x'", "2: název hodnoty '!Locked' začíná znakem '!'"},
       {{"Global/LowDeck", "1"}},
       "[Global]\nLowDeck=1\n"},
      {"bytes that are no UTF-8",
       "[Global]\nItem name=Plze\xF2\n",
       {"2: znaky, které nejsou v kódování UTF-8"},
       {{"Global/Item name", "Plze\uFFFD"}},
       "[Global]\nItem name=Plze\uFFFD\n"},
      {"a long name given twice",
       "[Mine]\n" + long_name + "=1\n" + long_name + "=2\n",
       {"3: hodnota '" + cut_name + "…' je uvedena podruhé (poprvé na řádku 2), platí ta pozdější"},
       {{"Mine/" + long_name, "2"}},
       "[Mine]\n" + long_name + "=2\n"},
  };
  for (Case const& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_.path() + "/Vorka");
    std::string path = Profile::DefaultPath();
    WriteBytes(path, c.bytes);
    {
      Profile profile(path);
      std::vector<std::string> problems;
      for (ProfileProblem const& p : profile.load().problems)
        problems.push_back(std::to_string(p.line) + ": " + p.what);
      EXPECT_EQ(problems, c.problems);
      EXPECT_EQ(profile.load().kept_as, path + ".damaged");
      EXPECT_FALSE(profile.load().read_only);
      EXPECT_EQ(ReadBytes(path + ".damaged"), c.bytes);
      for (auto const& [where, value] : c.values) {
        size_t slash = where.find('/');
        EXPECT_EQ(profile.GetString(where.substr(0, slash), where.substr(slash + 1), "?"), value)
            << where;
      }
    }
    // The mended file reads without a word, and the kept one stays.
    EXPECT_EQ(ReadBytes(path), c.mended);
    Profile again(path);
    EXPECT_EQ(again.load().problem_count, 0u);
    EXPECT_EQ(again.load().kept_as, "");
    for (auto const& [where, value] : c.values) {
      size_t slash = where.find('/');
      EXPECT_EQ(again.GetString(where.substr(0, slash), where.substr(slash + 1), "?"), value);
    }
    EXPECT_EQ(ReadBytes(path + ".damaged"), c.bytes);
  }
  // A second damaged file is kept under the next free name.
  std::string path = Profile::DefaultPath();
  WriteBytes(path, "=x\n");
  EXPECT_EQ(Profile(path).load().kept_as, path + ".damaged-2");
}

// The message names the file, the first lines and where the file is kept.
TEST(ProfileLoadMessage, NamesTheFileTheLinesAndTheCopy) {
  ProfileLoad load;
  EXPECT_EQ(ProfileLoadMessage("/h/Qo.conf", load), "");
  load.problems = {{2, "hodnota bez názvu"}};
  load.problem_count = 9;
  load.kept_as = "/h/Qo.conf.damaged";
  EXPECT_EQ(ProfileLoadMessage("/h/Qo.conf", load),
            "Soubor s nastavením '/h/Qo.conf' je poškozený:\nřádek 2: hodnota bez názvu\n"
            "a další (celkem 9)\n\nNastavení z ostatních řádků platí. Soubor, jak byl, je "
            "uschován jako '/h/Qo.conf.damaged'.");
  load = {};
  load.error = "není to obyčejný soubor";
  load.read_only = true;
  EXPECT_EQ(ProfileLoadMessage("/h/Qo.conf", load),
            "Soubor s nastavením '/h/Qo.conf' nelze přečíst: není to obyčejný soubor.\nProgram "
            "začíná s výchozím nastavením a do souboru nic neuloží.");
}

// UTF-16 with its mark (as an editor saves it) and without it (as an
// earlier run wrote it back), in either order, and UTF-32: read whole, and
// written back as UTF-8 that the next start reads the same.
TEST_F(ProfileTest, Utf16AndUtf32FilesKeepEverySetting) {
  const std::u16string text16 = u"[Global]\r\nTooltips=0\r\nItem name=Plzeň 𝄞\r\n";
  const std::u32string text32 = U"[Global]\nTooltips=0\nItem name=Plzeň 𝄞\n";
  auto bytes16 = [&](bool big, bool mark) {
    std::string out = mark ? (big ? "\xFE\xFF" : "\xFF\xFE") : "";
    for (char16_t c : text16) {
      char hi = static_cast<char>(c >> 8), lo = static_cast<char>(c & 0xFF);
      out += big ? hi : lo;
      out += big ? lo : hi;
    }
    return out;
  };
  std::string le32 = std::string("\xFF\xFE\0\0", 4);
  for (char32_t c : text32)
    for (int k = 0; k < 4; ++k) le32 += static_cast<char>((c >> (8 * k)) & 0xFF);
  struct Case {
    const char* encoding;
    std::string bytes;
  };
  Case const cases[] = {{"UTF-16LE", bytes16(false, true)},
                        {"UTF-16BE", bytes16(true, true)},
                        {"UTF-16LE", bytes16(false, false)},
                        {"UTF-16BE", bytes16(true, false)},
                        {"UTF-32LE", le32}};
  for (Case const& c : cases) {
    SCOPED_TRACE(c.encoding);
    std::filesystem::remove_all(dir_.path() + "/Vorka");
    std::string path = Profile::DefaultPath();
    WriteBytes(path, c.bytes);
    {
      Profile profile(path);
      EXPECT_EQ(profile.load().encoding, c.encoding);
      EXPECT_EQ(profile.load().problem_count, 0u);
      EXPECT_EQ(profile.GetProfileIntIds(4057, 4046, 1), 0);
      EXPECT_EQ(profile.GetProfileStringIds(4057, 4007, ""), "Plzeň 𝄞");
      profile.WriteProfileIntIds(4057, 4108, 1);
      ASSERT_TRUE(profile.Flush());
    }
    EXPECT_EQ(ReadBytes(path).rfind("[Global]\nTooltips=0\nItem name=Plzeň 𝄞\n", 0), 0u);
    Profile again(path);
    EXPECT_EQ(again.load().encoding, "UTF-8");
    EXPECT_EQ(again.GetProfileIntIds(4057, 4046, 1), 0);
    EXPECT_EQ(again.GetProfileStringIds(4057, 4007, ""), "Plzeň 𝄞");
    EXPECT_EQ(again.GetProfileIntIds(4057, 4108, 0), 1);
  }
}

// A settings path that is no file, or a file far larger than any settings
// file: the program starts from the defaults and never writes over it.
TEST_F(ProfileTest, AFileThatCannotBeReadIsNeverWrittenOver) {
  std::string path = Profile::DefaultPath();
  std::filesystem::create_directories(path);
  {
    Profile profile(path);
    EXPECT_EQ(profile.load().error, "není to obyčejný soubor");
    EXPECT_TRUE(profile.load().read_only);
    profile.WriteProfileIntIds(4057, 4046, 0);
    EXPECT_FALSE(profile.Flush());
  }
  EXPECT_TRUE(std::filesystem::is_directory(path));
  std::filesystem::remove(path);

  WriteBytes(path, std::string(static_cast<size_t>(kMaxProfileBytes) + 1, 'x'));
  {
    Profile profile(path);
    EXPECT_FALSE(profile.load().error.empty());
    EXPECT_EQ(profile.load().kept_as, path + ".damaged");
    EXPECT_EQ(std::filesystem::file_size(path + ".damaged"),
              static_cast<uintmax_t>(kMaxProfileBytes) + 1);
    EXPECT_FALSE(std::filesystem::exists(path));
    profile.WriteProfileIntIds(4057, 4046, 0);
    EXPECT_TRUE(profile.Flush());
  }
  EXPECT_EQ(Profile(path).GetProfileIntIds(4057, 4046, 1), 0);
}

// What the program hands in is stored so that it reads back: control
// characters and bytes that are no UTF-8 in values, names that could not
// be written refused.
TEST_F(ProfileTest, WhatIsWrittenReadsBack) {
  std::string path = Profile::DefaultPath();
  {
    Profile profile(path);
    EXPECT_TRUE(profile.WriteString("Global", "Odd",
                                    "a\x01\x7F\xF2"
                                    "b\n\"c\"\\"));
    EXPECT_TRUE(profile.WriteString("Global", " lead", "  \"quoted\""));
    EXPECT_FALSE(profile.WriteString("Global", "line\nbreak", "x"));
    EXPECT_FALSE(profile.WriteString("Glo\nbal", "x", "x"));
    EXPECT_FALSE(profile.WriteString("Global", "", "x"));
    ASSERT_TRUE(profile.Flush());
  }
  Profile again(path);
  EXPECT_EQ(again.load().problem_count, 0u);
  EXPECT_EQ(again.GetString("Global", "Odd", ""),
            "a\x01\x7F\uFFFD"
            "b\n\"c\"\\");
  EXPECT_EQ(again.GetString("Global", " lead", ""), "  \"quoted\"");
  EXPECT_FALSE(again.ProfileKeyExists("Glo\nbal"));
}

TEST(WindowPlacement, TenNumbersOrNothing) {
  WindowPlacement placement{2, 1, -1, -1, -8, -8, 10, 20, 810, 620};
  std::string text = FormatPlacement(placement);
  EXPECT_EQ(text, "2|1|-1|-1|-8|-8|10|20|810|620");
  EXPECT_EQ(ParsePlacement(text), placement);
  for (const char* bad : {"", "1|2|3|4|5|6|7|8|9", "1|2|3|4|5|6|7|8|9|10|11", "1|2|3|4|5|6|7|8|9|x",
                          "1|2|3|4|5|6|7|8|9|10 ", "1||3|4|5|6|7|8|9|10"})
    EXPECT_EQ(ParsePlacement(bad), std::nullopt) << '"' << bad << '"';
}

}  // namespace
}  // namespace vemo
