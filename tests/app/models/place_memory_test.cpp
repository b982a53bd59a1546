#include <gtest/gtest.h>

#include "fakes/fake_kernel.h"
#include "base/global_index_cache.h"
#include "base/object_stations.h"

namespace vemo {
namespace {

// Two rail timetables with the town Dover (key 9004) of two stations each,
// and a bus timetable without towns.
class PlaceMemoryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int t = 0; t < 2; ++t) {
      test::FakeTimetable data;
      data.letters = "CE";
      data.names = {"Vlaky " + std::to_string(t), "Trains " + std::to_string(t)};
      kernel_.AddTimetable(data);
      int priory = kernel_.AddStation(t, "Dover Priory " + std::to_string(t), 100 + t);
      int town = kernel_.AddStation(t, "Dover Town " + std::to_string(t), 200 + t);
      int list = kernel_.AddList(t, 1, {"Obce", "Towns"});
      kernel_.AddItem(t, list, {9004, {"Dover"}, "", {priory, town}, {0, 4}});
      kernel_.AddItem(t, list, {9005, {"Ashford"}, "", {priory}, {}});
    }
    test::FakeTimetable bus;
    bus.kind = 2;
    kernel_.AddTimetable(bus);
  }

  static constexpr Place kDover{0, 0, 0};
  test::FakeKernel kernel_;
};

TEST_F(PlaceMemoryTest, GlobalIndexBuiltOncePerKey) {
  CGICache cache;
  int rails[] = {1, 1, 0}, all[] = {1, 1, 1}, also_all[] = {2, 1, 5};
  std::span<const Place> entries;
  std::span<const uint8_t> categories;
  EXPECT_EQ(cache.Lookup(kernel_, all, 1, 'C', &entries, &categories), 2);
  EXPECT_EQ(categories.size(), 2u);
  EXPECT_EQ(cache.Lookup(kernel_, nullptr, 1, 'C', &entries, nullptr), 2);
  EXPECT_EQ(cache.Lookup(kernel_, also_all, 1, 'C', &entries, nullptr), 2);
  EXPECT_EQ(kernel_.calls("QoGlobalIndex"), 1);
  EXPECT_TRUE(cache.Contains(kernel_, nullptr, 1, 'C'));
  // Another set of timetables or another language is another index.
  EXPECT_FALSE(cache.Contains(kernel_, rails, 1, 'C'));
  cache.Lookup(kernel_, rails, 1, 'C', &entries, nullptr);
  cache.Lookup(kernel_, all, 1, 'E', &entries, nullptr);
  EXPECT_EQ(kernel_.calls("QoGlobalIndex"), 3);
  // The spans handed out stay as they were while the kernel moves on.
  std::span<const Place> first;
  cache.Lookup(kernel_, all, 1, 'C', &first, nullptr);
  EXPECT_EQ(first[0].timetable, 0);
  cache.Lookup(kernel_, all, 1, 'C', &entries, nullptr);
  EXPECT_EQ(first.data(), entries.data());
  // A list no enabled timetable holds: the kernel's error, nothing cached.
  int bus_only[] = {0, 0, 1};
  EXPECT_EQ(cache.Lookup(kernel_, bus_only, 1, 'C', &entries, nullptr), 0);
  EXPECT_EQ(kernel_.QoError(), 21);
  cache.Lookup(kernel_, bus_only, 1, 'C', &entries, nullptr);
  EXPECT_EQ(kernel_.calls("QoGlobalIndex"), 5);
}

TEST_F(PlaceMemoryTest, SwitchedOffStationsSurviveAnotherChoiceOfTimetables) {
  ObjectStationMemory memory;
  int first[] = {1, 0, 0}, second[] = {0, 1, 0}, both[] = {1, 1, 0};
  // Dover Town of the first timetable switched off.
  auto stations = ObjectStationMemory::StationsOf(kernel_, kDover, first);
  ASSERT_EQ(stations.size(), 2u);
  memory.Store(kDover, stations, std::vector<int>{1, 0});
  EXPECT_EQ(memory.FlagsFor(kDover, stations), (std::vector<int>{1, 0}));
  // The second timetable's Dover has as many stations, none switched off:
  // the choice must not fall on its Dover Town.
  auto others = ObjectStationMemory::StationsOf(kernel_, kDover, second);
  ASSERT_EQ(others.size(), 2u);
  EXPECT_EQ(memory.Find(kDover, others), nullptr);
  EXPECT_EQ(memory.FlagsFor(kDover, others), (std::vector<int>{1, 1}));
  // Both timetables: only the station switched off is off.
  auto all = ObjectStationMemory::StationsOf(kernel_, kDover, both);
  EXPECT_EQ(memory.FlagsFor(kDover, all), (std::vector<int>{1, 0, 1, 1}));
  // Another station switched off with both shown keeps the first choice.
  memory.Store(kDover, all, std::vector<int>{1, 0, 0, 1});
  memory.Store(kDover, others, std::vector<int>{1, 1});
  EXPECT_EQ(memory.FlagsFor(kDover, all), (std::vector<int>{1, 0, 1, 1}));
  // A choice that would leave the place without stations does not apply.
  memory.Store(kDover, all, std::vector<int>{0, 0, 1, 1});
  EXPECT_EQ(memory.FlagsFor(kDover, stations), (std::vector<int>{1, 1}));
}

TEST_F(PlaceMemoryTest, DialogChecksAndConfirm) {
  ObjectStationMemory memory;
  ObjectStationsChoice choice(kernel_, memory, kDover, nullptr, 'C');
  EXPECT_EQ(choice.list_name(), "Obce");
  EXPECT_EQ(choice.item_name(), "Dover");
  ASSERT_EQ(choice.groups().size(), 2u);
  EXPECT_EQ(choice.groups()[1].name, "Vlaky 1");
  EXPECT_EQ(choice.station_text(1), "Dover Town 0 (4 min)");
  EXPECT_EQ(choice.station_text(2), "Dover Priory 1");
  EXPECT_EQ(choice.CountText(), "4 (4)");
  // Unchecking a group unchecks its stations; checking one checks it again.
  choice.SetGroup(0, false);
  EXPECT_EQ(choice.flags(), (std::vector<int>{0, 0, 1, 1}));
  EXPECT_FALSE(choice.groups()[0].checked);
  choice.SetStation(1, true);
  EXPECT_TRUE(choice.groups()[0].checked);
  EXPECT_EQ(choice.CountText(), "4 (3)");
  // Nothing on: OK is refused and nothing is stored.
  choice.SetGroup(0, false);
  choice.SetGroup(1, false);
  EXPECT_FALSE(choice.CanConfirm());
  EXPECT_FALSE(choice.Confirm());
  EXPECT_TRUE(memory.records().empty());
  choice.SetStation(0, true);
  EXPECT_TRUE(choice.Confirm());
  ASSERT_EQ(memory.records().size(), 1u);
  // Opened again it shows the choice; all on again forgets it.
  ObjectStationsChoice again(kernel_, memory, kDover, nullptr, 'C');
  EXPECT_EQ(again.flags(), (std::vector<int>{1, 0, 0, 0}));
  again.SetGroup(0, true);
  again.SetGroup(1, true);
  EXPECT_TRUE(again.Confirm());
  EXPECT_TRUE(memory.records().empty());
}

}  // namespace
}  // namespace vemo
