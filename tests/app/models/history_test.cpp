#include "base/history.h"

#include <gtest/gtest.h>

#include "fakes/fake_kernel.h"
#include "shell/profile.h"
#include "temp_dir.h"

namespace vemo {
namespace {

constexpr int kSection = 4033, kVia = 4036;  // "Connection\History", "Via"

// A rail timetable in Czech and English with towns (keys, and a region part
// that mode 1 shows) and stops (no keys, names per language), and a bus
// timetable in Czech only with towns and a list of its own type.
class HistoryTest : public ::testing::Test, public MultiPlaceOwner {
 protected:
  void SetUp() override {
    test::FakeTimetable rail;
    rail.kind = 1;
    rail.letters = "CE";
    rail_ = kernel_.AddTimetable(rail);
    towns_ = kernel_.AddList(rail_, 1, {"Obce", "Towns"});
    for (auto const& [key, name, region] : {std::tuple{554782, "Praha", "Hlavní město Praha"},
                                            {533165, "Kolín", "Kolín"},
                                            {533211, "Nová Ves", "Kolín"},
                                            {533212, "Nová Ves", "Praha-východ"}})
      kernel_.AddItem(rail_, towns_, {key, {name}, region, {}, {}});
    stops_ = kernel_.AddList(rail_, 2, {"Zastávky", "Stops"});
    kernel_.AddItem(rail_, stops_, {0, {"Hlavní nádraží", "Main station"}, "", {}, {}});
    kernel_.AddItem(rail_, stops_, {0, {"Náměstí", "Square"}, "", {}, {}});

    test::FakeTimetable bus;
    bus.kind = 2;
    bus.letters = "C";
    bus_ = kernel_.AddTimetable(bus);
    int bus_towns = kernel_.AddList(bus_, 1, {"Obce"});
    kernel_.AddItem(bus_, bus_towns, {533165, {"Kolín"}, "Kolín", {}, {}});
    int lines = kernel_.AddList(bus_, 2004, {"Linky"});
    kernel_.AddItem(bus_, lines, {381, {"381"}, "", {}, {}});
  }

  Place Town(int item) const {
    return {static_cast<unsigned char>(rail_), static_cast<unsigned char>(towns_), item};
  }
  Place Stop(int item) const {
    return {static_cast<unsigned char>(rail_), static_cast<unsigned char>(stops_), item};
  }
  std::string Names(CHistory const& history) const {
    std::string text;
    for (int i = 0; i < history.record_count(); ++i) {
      if (history.IsEntryResolved(i) || !history.records()[i].continuation)
        text += (text.empty() ? "" : ", ") + history.records()[i].item_name;
    }
    return text;
  }

  // The history is the via list's owner in these tests.
  int via_type() const override { return via_type_; }
  void SetViaList(std::span<const Place> places) override {
    via_list_.assign(places.begin(), places.end());
  }

  test::FakeKernel kernel_;
  test::TempDir dir_;
  Profile profile_{dir_ / "Qo.conf"};
  int rail_ = 0, bus_ = 0, towns_ = 0, stops_ = 0;
  int via_type_ = 0;
  std::vector<Place> via_list_;
};

TEST_F(HistoryTest, ProfileTextRoundTrip) {
  // One place, then a group of two: three records, the third continues.
  const std::string text =
      "0|1|0|Towns|1|Praha [Hlavní město Praha]|554782"
      "|1|0|Towns|1|Kolín [Kolín]|533165|*1|0|Stops|2|Náměstí|0";
  bool left_empty = true;
  std::vector<CHistoryRec> records;
  ASSERT_TRUE(ParseHistoryString(text, &left_empty, &records));
  EXPECT_FALSE(left_empty);
  ASSERT_EQ(records.size(), 3u);
  EXPECT_EQ(records[2].continuation, 1);
  EXPECT_EQ(records[2].list_name, "Stops");
  EXPECT_EQ(records[1].item_key, 533165);
  EXPECT_EQ(FormatHistoryString(left_empty, records), text);
}

TEST_F(HistoryTest, DamagedProfileTextsKeepWhatIsSound) {
  struct Case {
    const char* text;
    bool parsed, left_empty;
    const char* written;  // the text written back
  } const cases[] = {
      {"", false, true, ""},
      {"1", true, true, "1"},
      {"0|1|0|Towns|1|Praha|554782|1|0|To", true, false, "0|1|0|Towns|1|Praha|554782"},
      {"x|1|zero|Towns|one|Praha|key", true, false, "0|1|0|Towns|0|Praha|0"},
      // A continuation with nothing to continue.
      {"0|*1|0|Towns|1|Kolín|533165|1|0|Towns|1|Praha|554782", true, false,
       "0|1|0|Towns|1|Praha|554782"},
      // A name with "|" shifts its record: it reads as numbers that are 0.
      {"0|1|0|Towns|1|A|B|7", true, false, "0|1|0|Towns|1|A|0"},
  };
  for (Case const& c : cases) {
    bool left_empty = true;
    std::vector<CHistoryRec> records;
    EXPECT_EQ(ParseHistoryString(c.text, &left_empty, &records), c.parsed) << c.text;
    EXPECT_EQ(left_empty, c.left_empty) << c.text;
    if (c.parsed) {
      EXPECT_EQ(FormatHistoryString(left_empty, records), c.written) << c.text;
    }
  }
  // More than 20 entries: the rest is dropped, groups counting as one.
  std::string many = "0";
  for (int i = 0; i < 25; ++i) many += "|1|0|Towns|1|T" + std::to_string(i) + "|0|*1|0|Towns|1|U|0";
  bool left_empty = false;
  std::vector<CHistoryRec> records;
  ParseHistoryString(many, &left_empty, &records);
  EXPECT_EQ(records.size(), 40u);
  EXPECT_EQ(records.back().item_name, "U");
}

TEST_F(HistoryTest, AddingPlacesAndGroups) {
  CHistory history(kernel_, nullptr, 'C');
  EXPECT_TRUE(history.AddPlace(Town(0)));
  EXPECT_TRUE(history.AddPlace(Town(1)));
  EXPECT_EQ(Names(history), "Kolín [Kolín], Praha [Hlavní město Praha]");
  // The same place again moves to the front; already first, nothing changes.
  EXPECT_TRUE(history.AddPlace(Town(0)));
  EXPECT_EQ(Names(history), "Praha [Hlavní město Praha], Kolín [Kolín]");
  history.Save();
  EXPECT_FALSE(history.AddPlace(Town(0)));
  EXPECT_FALSE(history.changed());

  // A group holding Kolín; Kolín added alone leaves the group whole.
  Place group[] = {Town(1), Stop(1)};
  EXPECT_TRUE(history.AddPlaceGroup(group));
  EXPECT_TRUE(history.AddPlace(Town(1)));
  EXPECT_EQ(Names(history), "Kolín [Kolín], Kolín [Kolín], Náměstí, Praha [Hlavní město Praha]");
  EXPECT_EQ(history.GetEntryText(1, this), "Kolín > Náměstí");
  via_type_ = 1;
  EXPECT_EQ(history.GetEntryText(1, this), "Kolín; Náměstí");
  EXPECT_EQ(history.GetEntryText(1, nullptr), "Kolín; Náměstí");
  // The same group again moves to the front as a whole.
  EXPECT_TRUE(history.AddPlaceGroup(group));
  EXPECT_EQ(history.records()[1].continuation, 1);
  EXPECT_EQ(history.record_count(), 4);
}

// Two squares of one name in rail timetables of two areas are two places.
TEST_F(HistoryTest, OneNameInTwoAreasIsTwoEntries) {
  test::FakeTimetable other;
  other.kind = 1;
  other.area = 5;
  other.letters = "CE";
  int t = kernel_.AddTimetable(other);
  int stops = kernel_.AddList(t, 2, {"Zastávky", "Stops"});
  kernel_.AddItem(t, stops, {0, {"Náměstí", "Square"}, "", {}, {}});
  CHistory history(kernel_, nullptr, 'C');
  EXPECT_TRUE(history.AddPlace(Stop(1)));
  EXPECT_TRUE(
      history.AddPlace({static_cast<unsigned char>(t), static_cast<unsigned char>(stops), 0}));
  ASSERT_EQ(history.record_count(), 2);
  EXPECT_EQ(history.records()[0].area, 5);
  EXPECT_EQ(history.records()[1].area, 0);
  EXPECT_EQ(Names(history), "Náměstí, Náměstí");
}

TEST_F(HistoryTest, TwentyEntriesAGroupCountingAsOne) {
  // 19 single entries and a group of three: 20 entries in 22 records.
  std::string text = "0";
  for (int i = 0; i < 19; ++i) text += "|1|0|Towns|1|T" + std::to_string(i) + "|0";
  text += "|1|0|Stops|2|Hlavní nádraží|0|*1|0|Stops|2|Náměstí|0|*1|0|Towns|1|Nová Ves|533211";
  profile_.WriteProfileStringIds(kSection, kVia, text);
  CHistory history(kernel_, &profile_, 'C');
  history.section_id = kSection;
  history.value_id = kVia;
  history.Load(nullptr);
  EXPECT_EQ(history.record_count(), 22);
  EXPECT_TRUE(history.IsEntryResolved(19));
  // A 21st entry pushes the group out, all three records of it.
  history.AddPlace(Town(3));
  EXPECT_EQ(history.record_count(), 20);
  EXPECT_EQ(history.records().back().item_name, "T18");
}

TEST_F(HistoryTest, AFieldLeftEmptyOpensEmpty) {
  CHistory history(kernel_, nullptr, 'C');
  Place place = Town(1);
  int list_id = -7;
  EXPECT_FALSE(history.GetFirst(&place, &list_id, this));  // nothing stored
  EXPECT_EQ(int{place.item}, 1);
  history.AddPlace(Town(0));
  history.Save();
  EXPECT_TRUE(history.GetFirst(&place, &list_id, this));
  EXPECT_TRUE(SamePlace(place, Town(0)));
  EXPECT_EQ(list_id, 1);
  // A search with the field empty: the next window opens with it empty.
  EXPECT_FALSE(history.AddPlace(kNoPlace));
  EXPECT_TRUE(history.changed());
  EXPECT_FALSE(history.GetFirst(&place, &list_id, this));
  EXPECT_EQ(int{place.item}, -1);
  // Used with its first place again: the flag turns back, and that is a
  // change to save although the entries stay as they are.
  history.Save();
  EXPECT_FALSE(history.AddPlace(Town(0)));
  EXPECT_TRUE(history.changed());
  EXPECT_FALSE(history.field_left_empty());
  // A group entry first fills the via list.
  Place group[] = {Town(1), Stop(0)};
  history.AddPlaceGroup(group);
  EXPECT_TRUE(history.GetFirst(&place, &list_id, this));
  ASSERT_EQ(via_list_.size(), 2u);
  EXPECT_TRUE(SamePlace(via_list_[1], Stop(0)));
}

TEST_F(HistoryTest, ResolvingAgainstTheLoadedTimetables) {
  struct Case {
    const char* record;
    int mask[2];
    int timetable, item;  // item -1: not resolved
  } const cases[] = {
      // By key, in the English list name.
      {"1|0|Towns|1|Praha [Hlavní město Praha]|554782", {1, 1}, 0, 0},
      // Category 0 never resolves.
      {"0|0|Towns|1|Praha [Hlavní město Praha]|554782", {1, 1}, 0, -1},
      // Lists of towns and stops (ids below 3 modulo 1000) are looked for in
      // every timetable, whatever its category: the bus timetable has
      // Kolín, though it has no English (its first language stands in).
      {"1|0|Obce|1|Kolín [Kolín]|533165", {0, 1}, 1, 0},
      {"7|5|Obce|1001|Kolín [Kolín]|533165", {0, 1}, -1, -1},
      // Other lists only in a timetable of the same category and area.
      {"2|0|Linky|2004|381|381", {1, 1}, 1, 0},
      {"1|0|Linky|2004|381|381", {1, 1}, -1, -1},
      // Without a key the name decides, in the language it was written in
      // and with the whole region: two towns of one name stay apart.
      {"1|0|Stops|2|Náměstí|0", {1, 1}, 0, 1},
      {"1|0|Towns|1|Nová Ves [Praha-východ]|0", {1, 1}, 0, 3},
      // A disabled timetable resolves nothing.
      {"1|0|Towns|1|Praha [Hlavní město Praha]|554782", {0, 1}, -1, -1},
  };
  for (Case const& c : cases) {
    bool left_empty = false;
    std::vector<CHistoryRec> records;
    ParseHistoryString(std::string("0|") + c.record, &left_empty, &records);
    ASSERT_EQ(records.size(), 1u) << c.record;
    records[0].Resolve(kernel_, c.mask, 'C');
    EXPECT_EQ(int{records[0].place.item}, c.item) << c.record;
    if (c.item >= 0) {
      EXPECT_EQ(records[0].place.timetable, c.timetable) << c.record;
    }
  }
}

TEST_F(HistoryTest, WrittenThenFoundAgainAfterARestart) {
  {
    CHistory history(kernel_, &profile_, 'C');
    history.section_id = kSection;
    history.value_id = kVia;
    Place group[] = {Stop(0), Town(3)};
    history.AddPlaceGroup(group);
    history.AddPlace(Stop(1));
    // Saved by the destructor, as the window's state leaves it changed.
  }
  std::string stored = profile_.GetProfileStringIds(kSection, kVia, "");
  EXPECT_EQ(stored,
            "0|1|0|Stops|2|Náměstí|0|1|0|Stops|2|Hlavní nádraží|0"
            "|*1|0|Towns|1|Nová Ves [Praha-východ]|533212");
  ASSERT_TRUE(profile_.Flush());
  Profile reopened(profile_.path());
  CHistory history(kernel_, &reopened, 'C');
  history.section_id = kSection;
  history.value_id = kVia;
  history.Load(nullptr);
  EXPECT_TRUE(history.IsEntryResolved(0));
  EXPECT_TRUE(history.IsEntryResolved(1));
  EXPECT_TRUE(SamePlace(history.records()[2].place, Town(3)));
  // Read back and written again unchanged, byte for byte.
  history.Save();
  EXPECT_EQ(reopened.GetProfileStringIds(kSection, kVia, ""), stored);
}

}  // namespace
}  // namespace vemo
