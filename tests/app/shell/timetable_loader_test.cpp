/*
 * Runs the timetable loader against the real kernel and a user interface that records what it is
 * told and gives prepared answers. Most tests compile small timetables into a temporary folder,
 * load them, then compare the recorded messages and splash texts with what the kernel holds.
 * Loaded timetables stay in the kernel after a load, and the recordings pile up in ui_. A test
 * that loads again therefore closes the timetables and resets ui_ first, where the earlier load
 * left anything behind.
 */
#include "shell/timetable_loader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "shell/kernel_test_support.h"
#include "shell/program_start.h"
#include "shell/string_table.h"

namespace vemo {
namespace {

using test::Compile;
using test::SmallSource;

// Kind and area are the same for every header made here, so timetables differ just in id, name,
// variant and validity. The default validity includes the fixture's date, 1 June 2026, so a test
// that wants an expired timetable passes its own dates.
std::string Header(int id, const char* name, int variant,
                   const char* valid = "1.1.2026 31.12.2026") {
  return "id " + std::to_string(id) + "\nkind bus\narea 5\nvariant " + std::to_string(variant) +
         "\nvalid " + valid + "\nname \"" + name + "\"";
}

// The fixture holds only a reference to the kernel, so it closes all timetables both before and
// after a test: what one test loaded must not count in the next. The options, the recordings and
// the temporary folder are new for each test.
class LoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::CloseAllTimetables();
    // A fixed date keeps the expiry results the same on whatever day the tests run.
    options_.today = DmyToDayNumber(1, 6, 2026);
  }
  void TearDown() override { test::CloseAllTimetables(); }

  // Replaces the file list but keeps the other options, so a switch set by a test holds for its
  // later loads too. The loader is gone when this returns, while the timetables it opened remain
  // in the kernel. An empty list makes the loader search the current directory.
  bool Load(std::vector<std::string> files) {
    options_.timetable_files = std::move(files);
    TimetableLoader loader(&api_, &ui_, options_);
    return loader.LoadTimetables();
  }

  std::vector<std::string> LoadedNames() {
    std::vector<std::string> names;
    for (int i = 0; i < api_.QoQoCount(); ++i)
      names.push_back(api_.FromKernel(api_.QoQoInfo(i)->names[0]));
    // Sorted, so that comparisons do not depend on the order in which the kernel numbered the
    // timetables.
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<std::string> Samples() {
    return {std::string(QO_SAMPLES_DIR) + "/rail.qo", std::string(QO_SAMPLES_DIR) + "/bus.qo",
            std::string(QO_SAMPLES_DIR) + "/city.qo"};
  }

  KernelApi& api_ = test::RealKernel();
  test::RecordingUi ui_;
  LoadOptions options_;
  test::TempDir dir_;
};

TEST_F(LoaderTest, SamplesLoadWithTheirStepsShown) {
  ASSERT_TRUE(Load(Samples()));
  EXPECT_EQ(api_.QoQoCount(), 3);
  EXPECT_TRUE(ui_.messages.empty());
  // Finds an exact text anywhere among the splash texts; the order of the steps is left open,
  // except for the closing one checked below.
  auto shown = [&](std::string const& text) {
    return std::find(ui_.splash.begin(), ui_.splash.end(), text) != ui_.splash.end();
  };
  EXPECT_TRUE(shown("Zavádím jízdní řád 'rail.qo' ..."));
  EXPECT_TRUE(shown("Kontrola integrity 'city.qo' ..."));
  EXPECT_TRUE(shown("Jízdní řád 'bus.qo' zaveden"));
  EXPECT_TRUE(shown("Propojuji jízdní řády ..."));
  EXPECT_EQ(ui_.splash.back(), "Jízdní řády jsou zavedeny.");
  EXPECT_GT(ui_.bar_shown, 0);
}

// What the program reads of the loaded set as it starts: kind and name in
// its language, the first language's name when the timetable lacks it, and
// one bound support per timetable.
TEST_F(LoaderTest, StartUpReadsTheLoadedTimetablesInTheProgramsLanguage) {
  // Written out in full because Header gives neither a languages line nor a second name. The
  // letter G used below is in no languages line, so it has to fall back to "Autobusy".
  std::string source =
      "id 7\nkind bus\narea 5\nvariant 1\nvalid 1.1.2026 31.12.2026\nlanguages C E\n"
      "name \"Autobusy\" \"Buses\"\nstation A 100 \"Alfa\"\nstation B 200 \"Beta\"\n"
      "traintype Bus\ntrain Bus 1\n  A 8:00\n  B 8:10\n";
  ASSERT_TRUE(Load({Compile(dir_, "bus", source)}));
  for (auto [letter, name] :
       {std::pair{'E', "Buses"}, std::pair{'C', "Autobusy"}, std::pair{'G', "Autobusy"}}) {
    SCOPED_TRACE(letter);
    std::vector<LoadedTimetable> read = ReadLoadedTimetables(api_, letter);
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].kind, 2);
    EXPECT_EQ(read[0].name, name);
  }
  InfoPages pages;
  std::vector<TimetableSupport> supports = BindTimetableSupports(api_, 'C', nullptr, &pages);
  ASSERT_EQ(supports.size(), 1u);
  EXPECT_EQ(supports[0].timetable(), 0);
}

// The user says No to every question: the expired timetable and the
// contained ones stay out, whichever of a pair came first.
TEST_F(LoaderTest, ExpiredAndContainedTimetablesAreAskedAbout) {
  std::string old =
      Compile(dir_, "old", SmallSource(Header(2000, "Stará data", 1, "1.1.2020 31.12.2020")));
  // Read as bits, variant 1 lies within 3, while 4 shares no bit with it. So 'Malá' is contained
  // in 'Velká' and in 'Stejná', 'Jiná' stands apart, and the two timetables with variant 3 raise
  // no question about each other.
  std::string big = Compile(dir_, "big", SmallSource(Header(2001, "Velká", 3)));
  std::string small = Compile(dir_, "small", SmallSource(Header(2002, "Malá", 1)));
  std::string same = Compile(dir_, "same", SmallSource(Header(2003, "Stejná", 3)));
  std::string apart = Compile(dir_, "apart", SmallSource(Header(2004, "Jiná", 4)));

  std::vector<std::string> files = Samples();
  files.insert(files.end(), {old, big, same, apart, small});
  ASSERT_TRUE(Load(files));
  std::vector<std::string> expected = {
      "378? Jízdní řád 'Stará data' platí pouze do 31.12.2020.\nMá se přesto zavést ?  ",
      // Asked once for each of the two that hold it.
      "379? Jízdní řád 'Malá' je obsažen v jízdním řádu 'Velká'.\nMá se přesto zavést ?  ",
      "379? Jízdní řád 'Malá' je obsažen v jízdním řádu 'Stejná'.\nMá se přesto zavést ?  ",
  };
  // Just the first two texts are expected: the No given about 'Velká' already settles 'Malá', so
  // no question names 'Stejná'.
  EXPECT_EQ(ui_.messages, std::vector<std::string>(expected.begin(), expected.begin() + 2));
  // The three samples plus 'Velká', 'Stejná' and 'Jiná'.
  EXPECT_EQ(api_.QoQoCount(), 6);
  std::vector<std::string> names = LoadedNames();
  EXPECT_EQ(std::count(names.begin(), names.end(), "Malá"), 0);
  EXPECT_EQ(std::count(names.begin(), names.end(), "Stará data"), 0);

  // The contained timetable first: it is closed once loading has ended,
  // and the timetables after it are intact.
  test::CloseAllTimetables();
  ui_ = {};
  ASSERT_TRUE(Load({small, apart, big}));
  EXPECT_EQ(ui_.messages, std::vector<std::string>{expected[1]});
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Jiná", "Velká"}));
  for (int i = 0; i < api_.QoQoCount(); ++i) EXPECT_EQ(api_.QoVerifyCrc(i, nullptr), 1);

  // Yes keeps both.
  test::CloseAllTimetables();
  ui_ = {};
  // Answers are keyed by message number: 378 asks about expiry, 379 about containment. Without an
  // entry the answer is No, as in the loads above.
  ui_.answers = {{378, true}, {379, true}};
  ASSERT_TRUE(Load({old, small, big}));
  // One question about expiry and one about containment. 'Stará data' has variant 1 as well, but
  // its validity ends in 2020 and no containment question is asked about it.
  EXPECT_EQ(ui_.messages.size(), 2u);
  EXPECT_EQ(api_.QoQoCount(), 3);
}

TEST_F(LoaderTest, DamagedFilesAndSwitches) {
  std::string good = Compile(dir_, "good", SmallSource(Header(2010, "Dobrá", 1)));
  std::string damaged = Compile(dir_, "damaged", SmallSource(Header(2011, "Poškozená", 2)));
  {
    // The stored CRC-32 is the file's last four bytes.
    std::fstream file(damaged, std::ios::in | std::ios::out | std::ios::binary);
    // Overwrites one byte of the stored checksum and leaves the timetable's data whole, which is
    // why the same file can be loaded below once the check is switched off.
    file.seekp(-1, std::ios::end);
    file.put('\x5A');
  }
  ASSERT_TRUE(Load({good, damaged}));
  EXPECT_EQ(ui_.messages, std::vector<std::string>{
                              "376: Datový soubor 'damaged.qo' je poškozen a nebude se zavádět."});
  EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Dobrá"});

  // "/C" checks nothing; "/P" loads without the progress bar.
  test::CloseAllTimetables();
  ui_ = {};
  options_.skip_integrity_check = true;
  options_.load_at_once = true;
  ASSERT_TRUE(Load({good, damaged}));
  EXPECT_TRUE(ui_.messages.empty());
  EXPECT_EQ(api_.QoQoCount(), 2);
  EXPECT_EQ(ui_.bar_shown, 0);
  // With the check off, its step must not be announced either; a position of 0 means the text
  // begins with the word.
  EXPECT_EQ(std::count_if(ui_.splash.begin(), ui_.splash.end(),
                          [](std::string const& s) { return s.find("Kontrola") == 0; }),
            0);
}

TEST_F(LoaderTest, KernelErrorsAndNothingLoaded) {
  std::string good = Compile(dir_, "good", SmallSource(Header(2020, "Dobrá", 1)));
  // The temporary stream closes at the end of this statement, so the text is on disk before the
  // load begins.
  std::ofstream(dir_ / "foreign.qo") << "no timetable at all";
  ASSERT_TRUE(Load({dir_ / "foreign.qo", good}));
  ASSERT_EQ(ui_.messages.size(), 1u);
  // Compares the beginning alone, since the rest depends on the file's path and on the kernel's
  // error.
  EXPECT_EQ(ui_.messages[0].rfind("200: Při pokusu o zavedení", 0), 0u) << ui_.messages[0];
  EXPECT_NE(ui_.messages[0].find("Chyba "), std::string::npos) << ui_.messages[0];
  // The refused file leaves no error pending in the kernel, and the file after it still loads.
  EXPECT_EQ(api_.QoPeekError(), 0);
  EXPECT_EQ(api_.QoQoCount(), 1);

  test::CloseAllTimetables();
  ui_ = {};
  std::string old =
      Compile(dir_, "old", SmallSource(Header(2021, "Stará", 1, "1.1.2020 31.12.2020")));
  EXPECT_FALSE(Load({old}));
  // First the question about expiry, answered No, then the message that ends a load with no
  // timetable left.
  ASSERT_EQ(ui_.messages.size(), 2u);
  EXPECT_EQ(ui_.messages[1], "10002: " + std::string(LoadResString(10002)));
}

// A file named on the command line that is not there is named in the
// message, as typed; the others load. Nothing left to load ends the start.
TEST_F(LoaderTest, MissingNamedFileIsNamed) {
  std::string good = Compile(dir_, "good", SmallSource(Header(2022, "Dobrá", 1)));
  ASSERT_TRUE(Load({dir_ / "nonexist.qo", good}));
  EXPECT_EQ(ui_.messages, std::vector<std::string>{"0: Soubor s jízdním řádem '" +
                                                   (dir_ / "nonexist.qo") + "' nebyl nalezen."});
  EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Dobrá"});

  test::CloseAllTimetables();
  ui_ = {};
  // A missing file that was the only one named gives this single message, without the 10002 that
  // follows a refused timetable.
  EXPECT_FALSE(Load({"/home/user/nonexist.qo"}));
  EXPECT_EQ(ui_.messages, std::vector<std::string>{
                              "0: Soubor s jízdním řádem '/home/user/nonexist.qo' nebyl nalezen."});
  EXPECT_EQ(api_.QoQoCount(), 0);
}

// A folder named on the command line is searched as the current one is:
// its files, or those of its subfolders; one found loads without a choice.
TEST_F(LoaderTest, NamedFolderIsSearched) {
  // The folder "jr" holds no timetable itself, so the file is found only if the search goes on
  // into "vlaky".
  std::filesystem::create_directories(dir_ / "jr/vlaky");
  std::filesystem::create_directory(dir_ / "prazdna");
  Compile(dir_, "jr/vlaky/one", SmallSource(Header(2040, "Vlaky", 1)));
  ASSERT_TRUE(Load({dir_ / "jr"}));
  EXPECT_FALSE(ui_.asked_to_choose);
  EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Vlaky"});

  test::CloseAllTimetables();
  ui_ = {};
  EXPECT_FALSE(Load({dir_ / "prazdna"}));
  EXPECT_EQ(ui_.messages,
            std::vector<std::string>{"10001: " + FormatResString(10001, {dir_ / "prazdna"})});
}

// Without files on the command line the current directory is searched.
TEST_F(LoaderTest, Discovery) {
  std::string cwd = std::filesystem::current_path();
  // The working directory belongs to the whole process, so the old one is kept and set again on
  // the test's last line.
  std::filesystem::current_path(dir_.path());

  EXPECT_FALSE(Load({}));
  ASSERT_EQ(ui_.messages.size(), 1u);
  EXPECT_EQ(ui_.messages[0], "10001: " + FormatResString(10001, {dir_.path()}));

  Compile(dir_, "one", SmallSource(Header(2030, "Jedna", 1)));
  ui_ = {};
  EXPECT_TRUE(Load({}));
  // A single timetable found is loaded without asking; the choice appears once there are two.
  EXPECT_FALSE(ui_.asked_to_choose);
  EXPECT_EQ(LoadedNames(), std::vector<std::string>{"Jedna"});

  test::CloseAllTimetables();
  Compile(dir_, "two", SmallSource(Header(2031, "Dvě", 2)));
  ui_ = {};
  EXPECT_FALSE(Load({}));  // the choice is cancelled
  EXPECT_TRUE(ui_.asked_to_choose);
  ASSERT_EQ(ui_.offered.size(), 2u);
  EXPECT_EQ(api_.QoQoCount(), 0);

  ui_ = {};
  // An empty choice differs from the cancelled one above, where no choice is set at all, but both
  // end with nothing loaded.
  ui_.choice = std::vector<int>{};
  EXPECT_FALSE(Load({}));

  ui_ = {};
  // The number is a row of the offered list, counted from 0, so one of the two timetables loads.
  ui_.choice = std::vector<int>{1};
  EXPECT_TRUE(Load({}));
  EXPECT_EQ(api_.QoQoCount(), 1);

  test::CloseAllTimetables();
  ui_ = {};
  // With this switch both files load and the choice is skipped.
  options_.load_all_found = true;
  EXPECT_TRUE(Load({}));
  EXPECT_FALSE(ui_.asked_to_choose);
  EXPECT_EQ(LoadedNames(), (std::vector<std::string>{"Dvě", "Jedna"}));

  std::filesystem::current_path(cwd);
}

}  // namespace
}  // namespace vemo
