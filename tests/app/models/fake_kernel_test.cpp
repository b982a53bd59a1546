// The fake kernel follows the kernel where the models rely on it: the
// global search in name order, a place that several timetables hold under
// one name and key once, from the lowest timetable, with the categories of
// all of them.
#include "fakes/fake_kernel.h"

#include <gtest/gtest.h>

namespace vemo {
namespace {

TEST(FakeKernel, GlobalSearchInNameOrder) {
  test::FakeKernel kernel;
  for (int kind : {1, 2}) {
    test::FakeTimetable data;
    data.kind = kind;
    int t = kernel.AddTimetable(data);
    int list = kernel.AddList(t, 1, {"Obce"});
    kernel.AddItem(t, list, {30, {"Dover"}, "", {}, {}});
    kernel.AddItem(t, list, {kind == 1 ? 10 : 11, {"Ashford"}, "", {}, {}});
    kernel.AddItem(t, list, {20, {"Carlton"}, "", {}, {}});
  }
  auto names = [&](std::string const& text) {
    std::string found;
    EXPECT_TRUE(kernel.QoInitGlobalSearch(nullptr, 1, 'C', text));
    for (Place place; kernel.QoGlobalSearch(&place);)
      found += kernel.QoItemName(place.timetable, place.list, 0, place.item) + "/" +
               std::to_string(place.timetable) + " ";
    return found;
  };
  // Ashford has another key in the bus timetable: two places.
  EXPECT_EQ(names(""), "Ashford/0 Ashford/1 Carlton/0 Dover/0 ");
  EXPECT_EQ(names("c"), "Carlton/0 ");
  int bus_only[] = {0, 1};
  EXPECT_TRUE(kernel.QoInitGlobalSearch(bus_only, 1, 'C', "d"));
  Place place;
  ASSERT_TRUE(kernel.QoGlobalSearch(&place));
  EXPECT_EQ(place.timetable, 1);
  const Place* entries = nullptr;
  const uint8_t* categories = nullptr;
  ASSERT_EQ(kernel.QoGlobalIndex(nullptr, 1, 'C', &entries, &categories), 4);
  EXPECT_EQ(categories[3], (1 << 1) | (1 << 2));
  EXPECT_FALSE(kernel.QoInitGlobalSearch(nullptr, 2, 'C', ""));
  EXPECT_EQ(kernel.QoError(), 21);
}

}  // namespace
}  // namespace vemo
