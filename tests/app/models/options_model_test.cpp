// What the option sheets decide without a window: tab keys, the tab of a
// status pane, combo values from their item texts with the nearest entry,
// and the type mask of the means page.
#include "base/options_model.h"

#include <gtest/gtest.h>

#include <vector>

namespace vemo {
namespace {

TEST(OptionsModel, TabKeysWrapAndPanesChooseTabs) {
  struct Case {
    int current, count;
    bool backward;
    int expected;
  };
  Case const keys[] = {{0, 4, false, 1}, {3, 4, false, 0}, {0, 4, true, 3},
                       {2, 3, true, 1},  {0, 1, false, 0}, {0, 1, true, 0}};
  for (Case const& c : keys)
    EXPECT_EQ(NextTab(c.current, c.count, c.backward), c.expected)
        << c.current << " of " << c.count << (c.backward ? " back" : "");

  std::pair<int, int> const panes[] = {{45000, 1}, {45002, 2}, {45007, 2}, {45005, 3}, {45008, 7}};
  for (auto [pane, tab] : panes) EXPECT_EQ(TabForIndicator(pane, 7), tab) << pane;
}

TEST(OptionsModel, ComboValuesAndTheNearestEntry) {
  struct Value {
    std::string_view text;
    EntryRule rule;
    int expected;
  };
  Value const values[] = {
      {"10 min", EntryRule::kMinutes, 10},   {"1 hod", EntryRule::kMinutes, 60},
      {"18 hod", EntryRule::kMinutes, 1080}, {"25 %", EntryRule::kNumber, 25},
      {"500 km", EntryRule::kNumber, 500},   {"(není)", EntryRule::kNumber, -1},
      {"60 min", EntryRule::kNumber, 60},
  };
  for (Value const& v : values) EXPECT_EQ(EntryValue(v.text, v.rule), v.expected) << v.text;

  struct Nearest {
    std::span<const std::string_view> entries;
    int value;
    EntryRule rule;
    int expected;
  };
  Nearest const nearest[] = {
      {kMaxChangeEntries, 50, EntryRule::kMinutes, 3},  // "45 min"
      {kMaxChangeEntries, 53, EntryRule::kMinutes, 4},  // "1 hod"
      {kMaxChangeEntries, 5000, EntryRule::kMinutes, 10},
      {kWalkEntries, 15, EntryRule::kNumber, 2},     // a tie: the earlier "10 min"
      {kWalkEndEntries, -1, EntryRule::kNumber, 0},  // "(není)"
      {kDeviationKilometreEntries, 7, EntryRule::kNumber, 3},
      {{}, 10, EntryRule::kNumber, -1},
  };
  for (Nearest const& n : nearest)
    EXPECT_EQ(NearestEntry(n.entries, n.value, n.rule), n.expected) << n.value;
}

TEST(OptionsModel, TheMeansPageTypeMask) {
  bool const two_of_three[] = {true, false, true};
  bool const none_of_one[] = {false};
  struct Case {
    const char* name;
    unsigned mask;
    TypeMaskChoice choice;
    unsigned expected;
  };
  Case const cases[] = {
      // Bit 26 keeps what it was; the rest is set but the unchecked type.
      {"bus", 0x00000000, {two_of_three, false, false, false, false}, 0xFBFFFFFDu},
      {"bus keeps 26", 0x04000000, {two_of_three, false, false, false, false}, 0xFFFFFFFDu},
      {"rail, connections", 0, {two_of_three, true, false, false, false}, 0xFBFFFFFDu},
      {"rail, its own window", 0, {two_of_three, true, true, false, true}, 0xEBFFFFFDu},
      {"rail, no coaches", 0, {two_of_three, true, true, true, false}, 0xF3FFFFFDu},
      // A single type cannot be unchecked by the user: it stays allowed.
      {"one type", 0x0, {none_of_one, false, false, true, true}, 0xFBFFFFFFu},
      {"no types", 0x0, {{}, false, false, true, true}, 0xFBFFFFFFu},
  };
  for (Case const& c : cases) EXPECT_EQ(SaveTypeMask(c.mask, c.choice), c.expected) << c.name;
}

}  // namespace
}  // namespace vemo
