#include "base/presets.h"

#include <gtest/gtest.h>

#include "fakes/fake_kernel.h"
#include "shell/profile.h"
#include "temp_dir.h"

namespace vemo {
namespace {

// A rail timetable (Czech and English) with towns, one of them without a
// key, and stops without keys; a bus timetable (Czech only) with towns and
// a list of its own type. Kolín is in both, under one key.
class PresetsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    test::FakeTimetable rail;
    rail.kind = 1;
    rail.letters = "CE";
    rail_ = kernel_.AddTimetable(rail);
    int towns = kernel_.AddList(rail_, 1, {"Obce", "Towns"});
    kernel_.AddItem(rail_, towns, {533165, {"Kolín"}, "Kolín", {}, {}});
    kernel_.AddItem(rail_, towns, {554782, {"Praha"}, "Hlavní město Praha", {}, {}});
    kernel_.AddItem(rail_, towns, {0, {"Lhota"}, "", {}, {}});
    int stops = kernel_.AddList(rail_, 2, {"Zastávky", "Stops"});
    kernel_.AddItem(rail_, stops, {0, {"Náměstí", "Square"}, "", {}, {}});

    test::FakeTimetable bus;
    bus.kind = 2;
    bus.letters = "C";
    bus_ = kernel_.AddTimetable(bus);
    int bus_towns = kernel_.AddList(bus_, 1, {"Obce"});
    kernel_.AddItem(bus_, bus_towns, {582786, {"Brno"}, "", {}, {}});
    kernel_.AddItem(bus_, bus_towns, {533165, {"Kolín"}, "Kolín", {}, {}});
    int lines = kernel_.AddList(bus_, 2004, {"Linky"});
    kernel_.AddItem(bus_, lines, {381, {"381"}, "", {}, {}});
  }

  static Place At(int timetable, int list, int item) {
    return {static_cast<unsigned char>(timetable), static_cast<unsigned char>(list), item};
  }
  // The item a window of one timetable shows.
  std::string Shown(CPresets const& presets, int n, int timetable) {
    std::vector<int> mask(2, 0);
    mask[timetable] = 1;
    Place place = presets.GetBest(n, mask.data());
    if (!IsPlace(place)) return "";
    return kernel_.QoItemName(place.timetable, place.list, 0, place.item);
  }

  test::FakeKernel kernel_;
  test::TempDir dir_;
  Profile profile_{dir_ / "Qo.conf"};
  int64_t now_ = 1'700'000'000;
  CPresets presets_{kernel_, &profile_, 'C', [this] { return now_; }};
  int rail_ = 0, bus_ = 0;
};

TEST_F(PresetsTest, EachKindOfTimetableKeepsItsOwnItem) {
  // A keyed town of the rail timetable goes to the bus timetable too.
  presets_.StoreItem(2, At(rail_, 0, 0), 0);
  EXPECT_EQ(Shown(presets_, 2, rail_), "Kolín");
  EXPECT_EQ(Shown(presets_, 2, bus_), "Kolín");
  EXPECT_EQ(presets_.items(2).size(), 2u);
  EXPECT_EQ(presets_.items(2)[0].priority, now_);

  // Again from the rail window: the rail item is replaced, the bus one
  // stays; a window over both shows the newer.
  ++now_;
  presets_.StoreItem(2, At(rail_, 0, 1), 0);
  EXPECT_EQ(Shown(presets_, 2, rail_), "Praha");
  EXPECT_EQ(Shown(presets_, 2, bus_), "Kolín");
  EXPECT_TRUE(SamePlace(presets_.GetBest(2, nullptr), At(rail_, 0, 1)));

  // From the bus window a place of its own sits beside the rail item.
  ++now_;
  presets_.StoreItem(2, At(bus_, 0, 0), 0);
  EXPECT_EQ(Shown(presets_, 2, rail_), "Praha");
  EXPECT_EQ(Shown(presets_, 2, bus_), "Brno");

  // Without a key or a list id nothing is copied.
  presets_.StoreItem(5, At(rail_, 1, 0), 0);
  presets_.StoreItem(6, At(rail_, 0, 2), 0);
  EXPECT_EQ(presets_.items(5).size(), 1u);
  EXPECT_EQ(presets_.items(6).size(), 1u);
  EXPECT_EQ(Shown(presets_, 5, bus_), "");
  EXPECT_TRUE(presets_.changed());
}

TEST_F(PresetsTest, ProfileRoundTrip) {
  // A store after 2038 still counts as newer.
  now_ = int64_t{1} << 32;
  presets_.StoreItem(0, At(rail_, 0, 0), 0);
  presets_.StoreItem(8, At(rail_, 1, 0), 0);
  presets_.Save();
  EXPECT_FALSE(presets_.changed());
  EXPECT_EQ(profile_.GetInt("Presets\\1\\1\\0", "List ID", 0), 1);
  EXPECT_EQ(profile_.GetString("Presets\\1\\1\\0", "List name", ""), "Towns");
  EXPECT_EQ(profile_.GetInt("Presets\\1\\1\\0", "Iitem ID ", 0), 533165);
  EXPECT_EQ(profile_.GetString("Presets\\1\\1\\0", "Item name", ""), "Kolín [Kolín]");
  EXPECT_EQ(profile_.GetInt64("Presets\\1\\1\\0", "Priority", 0), now_);
  EXPECT_EQ(profile_.GetInt("Presets\\1\\2\\0", "Iitem ID ", 0), 533165);
  // No key: no key value.
  EXPECT_EQ(profile_.GetInt("Presets\\9\\1\\0", "Iitem ID ", -1), -1);
  ASSERT_TRUE(profile_.Flush());

  Profile again(dir_ / "Qo.conf");
  CPresets loaded(kernel_, &again, 'C', [] { return int64_t{5}; });
  loaded.Load();
  EXPECT_FALSE(loaded.changed());
  for (int n : {0, 8}) EXPECT_EQ(loaded.items(n), presets_.items(n)) << n;
  // An item the user stores now is older than those from after 2038.
  loaded.StoreItem(0, At(rail_, 0, 1), 0);
  EXPECT_EQ(Shown(loaded, 0, rail_), "Kolín");
}

TEST_F(PresetsTest, LoadingTakesWhatResolves) {
  auto write = [&](std::string const& section, int list_id, std::string const& list_name, int key,
                   std::string const& name, int64_t priority) {
    profile_.WriteInt(section, "List ID", list_id);
    profile_.WriteString(section, "List name", list_name);
    if (key) profile_.WriteInt(section, "Iitem ID ", key);
    profile_.WriteString(section, "Item name", name);
    profile_.WriteInt64(section, "Priority", priority);
  };
  // A bus town and a bus line: the rail timetable takes the town only.
  write("Presets\\1\\2\\0", 1, "Obce", 582786, "Brno", 10);
  write("Presets\\2\\2\\0", 2004, "Linky", 381, "381", 10);
  // Priority 0: the time of loading.
  write("Presets\\3\\1\\0", 1, "Towns", 0, "Lhota", 0);
  // A place no list holds, and a list no timetable has.
  write("Presets\\4\\1\\0", 1, "Towns", 999, "Nowhere", 10);
  write("Presets\\5\\1\\0", 77, "Rivers", 0, "Vltava", 10);
  // A negative list id is no preset.
  write("Presets\\6\\1\\0", -1, "Towns", 554782, "Praha [Hlavní město Praha]", 10);

  kernel_.timetable(bus_).kind = 3;  // no bus timetable: the rail one reads the bus sections
  presets_.Load();
  // Brno is no rail town: the fake finds it by key in the bus list only.
  EXPECT_EQ(presets_.items(0).size(), 0u);
  EXPECT_EQ(presets_.items(1).size(), 0u);
  ASSERT_EQ(presets_.items(2).size(), 1u);
  EXPECT_EQ(presets_.items(2)[0], (tagPRESET_REC{At(rail_, 0, 2), now_}));
  for (int n : {3, 4, 5}) EXPECT_TRUE(presets_.items(n).empty()) << n;
  // An unresolved section stays in the profile.
  EXPECT_TRUE(profile_.ProfileKeyExists("Presets\\4\\1\\0"));

  // With Kolín in the bus section, the rail timetable takes it.
  write("Presets\\1\\2\\0", 1, "Obce", 533165, "Kolín [Kolín]", 10);
  presets_.Load();
  EXPECT_EQ(Shown(presets_, 0, rail_), "Kolín");
}

// A section is rewritten whole: a key an earlier place left there must not
// find that place again at the next start.
TEST_F(PresetsTest, SaveLeavesNoValueOfAnEarlierPlace) {
  presets_.StoreItem(0, At(rail_, 0, 0), 0);  // Kolín, keyed
  presets_.Save();
  ++now_;
  presets_.StoreItem(0, At(rail_, 0, 2), 0);  // Lhota, no key
  presets_.Save();
  CPresets loaded(kernel_, &profile_, 'C', [this] { return now_; });
  loaded.Load();
  EXPECT_EQ(Shown(loaded, 0, rail_), "Lhota");
}

TEST_F(PresetsTest, RemoveDeletesTheSectionAtOnce) {
  presets_.StoreItem(3, At(rail_, 0, 0), 0);
  presets_.Save();
  ASSERT_TRUE(profile_.ProfileKeyExists("Presets\\4\\2\\0"));
  presets_.RemoveItem(3, At(bus_, 0, 1));
  EXPECT_FALSE(profile_.ProfileKeyExists("Presets\\4\\2\\0"));
  EXPECT_TRUE(profile_.ProfileKeyExists("Presets\\4\\1\\0"));
  EXPECT_EQ(Shown(presets_, 3, bus_), "");
  EXPECT_EQ(Shown(presets_, 3, rail_), "Kolín");
  // Another place: nothing.
  presets_.RemoveItem(3, At(rail_, 0, 1));
  EXPECT_EQ(presets_.items(3).size(), 1u);
}

}  // namespace
}  // namespace vemo
