// The program-wide option dialogs without their windows: day-remark
// options, colours with the train types' colour slots, and marks.
#include "base/app_options_model.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "fakes/fake_kernel.h"
#include "shell/profile.h"
#include "temp_dir.h"

namespace vemo {
namespace {

TEST(DateRemarkOptions, OnlyAChangeReachesTheKernel) {
  test::FakeKernel kernel;
  kernel.date_rem_options() = {1, 0, 30};
  DateRemarkPage page = DateRemarkPage::Load(ReadDateRemarkOptions(kernel));
  EXPECT_EQ(page.from_choice, 1);
  EXPECT_EQ(page.to_choice, 0);
  EXPECT_EQ(page.days, 30);
  EXPECT_FALSE(page.Apply(kernel));
  EXPECT_EQ(kernel.calls("QoSetDateRemOptions"), 0);
  page.to_choice = 1;
  page.days = 14;
  EXPECT_TRUE(page.Apply(kernel));
  EXPECT_EQ(kernel.date_rem_options(), (std::array<int, 3>{1, 1, 14}));

  // The field offers 0 to 300 days. The kernel starts without a number:
  // the field shows 0, and OK that leaves it changes nothing; a change the
  // kernel does not take is none.
  kernel.date_rem_options() = {0, 1, 0};
  page = DateRemarkPage::Load(ReadDateRemarkOptions(kernel));
  EXPECT_EQ(page.days, 0);
  EXPECT_FALSE(page.Apply(kernel));
  page.days = 2;
  EXPECT_TRUE(page.Apply(kernel));
  EXPECT_EQ(DateRemarkPage::Load({0, 1, 500}).days, 300);
  DateRemarkPage untaken = DateRemarkPage::Load({0, 1, 0});
  EXPECT_FALSE(untaken.Apply(kernel));
  EXPECT_EQ(kernel.date_rem_options(), (std::array<int, 3>{0, 1, 2}));
  // 0 days with another choice passes: the kernel takes the choice and
  // keeps its days.
  page = DateRemarkPage::Load(ReadDateRemarkOptions(kernel));
  page.from_choice = 1;
  page.days = 0;
  EXPECT_TRUE(page.Apply(kernel));
  EXPECT_EQ(kernel.date_rem_options(), (std::array<int, 3>{1, 1, 2}));
}

TEST(MarksChoice, TheSymbolFontDecides) {
  AppSettings settings;
  settings.symbol_font = false;
  settings.marks_mode = 1;
  EXPECT_EQ(DefaultMarksMode(settings), 1);
  EXPECT_FALSE(ApplyMarksChoice(settings, 2));
  EXPECT_FALSE(ApplyMarksChoice(settings, 1));
  EXPECT_FALSE(settings.remarks_changed);
  EXPECT_TRUE(ApplyMarksChoice(settings, 0));
  EXPECT_EQ(settings.marks_mode, 0);
  EXPECT_TRUE(settings.remarks_changed);
  settings.symbol_font = true;
  EXPECT_EQ(DefaultMarksMode(settings), 2);
  EXPECT_TRUE(ApplyMarksChoice(settings, 2));
}

// Two timetables whose train types share colour slot 3: one row for the
// slot, named after the first timetable's type, and OK colours every type
// of the slot in both and writes one profile value "3".
TEST(ColourOptions, SlotsSharedAcrossTimetables) {
  test::TempDir dir;
  auto bundle = [&](std::string const& name, std::string const& strings) {
    std::filesystem::create_directories(dir / name);
    std::ofstream(dir / (name + "/manifest.txt")) << strings;
    return dir / name;
  };
  std::string rail_bundle = bundle("rail.res", "string 1000 3|ff|0\nstring 1001 0|ff00|0\n");
  std::string bus_bundle =
      bundle("bus.res", "string 1000 4|ff0000|0\nstring 1001 3|00ff|0\nstring 1002 3|0f|0\n");
  test::FakeKernel kernel;
  test::FakeTimetable rail;
  rail.type_count = 2;
  rail.type_names = {"Os Osobni vlak", "R Rychlik"};
  kernel.AddTimetable(rail);
  test::FakeTimetable bus;
  bus.type_count = 3;
  bus.type_names = {"Bus", "Trolejbus", "Minibus"};
  kernel.AddTimetable(bus);
  Profile profile(dir / "Qo.conf");
  InfoPages pages;
  std::vector<TimetableSupport> supports(2);
  supports[0].Init(0, dir / "rail.qo", rail_bundle, 2, 'C', 1, 0, &profile, &pages);
  supports[1].Init(1, dir / "bus.qo", bus_bundle, 3, 'C', 2, 0, &profile, &pages);
  AppSettings settings;

  std::vector<ColourItem> items = LoadColourItems(settings, supports, kernel, 'C');
  ASSERT_EQ(items.size(), 6u);
  EXPECT_EQ(items[0].text, "rozdílné datum sp./možnost zm. přestupu");
  EXPECT_EQ(items[3].text, "podbarvení sudých položek");
  EXPECT_EQ(items[3].colour, 0xEEEEEEu);
  EXPECT_EQ(items[4].text, "Os Osobni vlak");
  EXPECT_EQ(items[4].slot, 3);
  EXPECT_EQ(items[4].colour, 0xFFu);
  EXPECT_EQ(items[5].text, "Bus");
  EXPECT_EQ(items[5].slot, 4);

  // Chosen colours live in the rows until OK.
  items[0].colour = 0x123456;
  items[4].colour = 0xABCDEF;
  EXPECT_EQ(settings.date_colour, 0x0000FFu);
  EXPECT_EQ(supports[1].Colour(1), 0xFFu);
  SaveColourItems(items, settings, supports, &profile);
  EXPECT_EQ(settings.date_colour, 0x123456u);
  EXPECT_EQ(supports[0].Colour(0), 0xABCDEFu);
  EXPECT_EQ(supports[1].Colour(1), 0xABCDEFu);
  EXPECT_EQ(supports[1].Colour(2), 0xABCDEFu);
  EXPECT_EQ(supports[1].Colour(0), 0xFF0000u);
  EXPECT_EQ(supports[0].Colour(1), 0xFF00u);
  EXPECT_EQ(profile.GetInt("Colors", "3", -1), 0xABCDEF);
  EXPECT_EQ(profile.GetInt("Colors", "Date", -1), 0x123456);
  EXPECT_EQ(profile.GetInt("Colors", "4", -1), 0xFF0000);

  // "Výchozí": the table's colours and each slot's first type's own.
  ResetColourItems(items, supports);
  EXPECT_EQ(items[0].colour, 0x0000FFu);
  EXPECT_EQ(items[4].colour, 0xFFu);
  EXPECT_EQ(items[5].colour, 0xFF0000u);
}

}  // namespace
}  // namespace vemo
