// The finder starts from where its last answer lay: whatever order the
// minutes come in, it must agree with a plain search of the list.
#include "search/event_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "core/byte_order.h"

namespace qo {
namespace {

std::vector<uint8_t> EventBytes(std::vector<uint16_t> const& minutes) {
  std::vector<uint8_t> bytes(minutes.size() * kStationEventBytes);
  for (size_t i = 0; i < minutes.size(); ++i) {
    StoreLE<uint16_t>(bytes.data() + i * kStationEventBytes, minutes[i]);
    StoreLE<uint32_t>(bytes.data() + i * kStationEventBytes + 2,
                      static_cast<uint32_t>(i) | kEventDeparts);
  }
  return bytes;
}

TEST(EventFinderTest, AgreesWithAPlainSearchInAnyOrderOfMinutes) {
  std::mt19937 rng(11);
  for (int list = 0; list < 300; ++list) {
    // Lists from empty to a few hundred events, with runs of equal minutes.
    std::vector<uint16_t> minutes(rng() % 300);
    for (uint16_t& m : minutes) m = static_cast<uint16_t>(rng() % (list % 3 == 0 ? 30 : 1440));
    std::sort(minutes.begin(), minutes.end());
    const std::vector<uint8_t> bytes = EventBytes(minutes);
    const StationEventList events{bytes.data(), static_cast<int32_t>(minutes.size())};
    EventFinder finder;
    int32_t minute = static_cast<int32_t>(rng() % 1442);
    for (int ask = 0; ask < 200; ++ask) {
      // Mostly small steps either way, now and then a jump, past both ends.
      if (rng() % 8 == 0)
        minute = static_cast<int32_t>(rng() % 1442);
      else
        minute = std::clamp(minute + static_cast<int32_t>(rng() % 41) - 20, 0, 1441);
      const auto plain = std::lower_bound(minutes.begin(), minutes.end(), minute);
      ASSERT_EQ(finder.FirstAtOrAfter(events, minute), plain - minutes.begin())
          << "list " << list << " ask " << ask << " minute " << minute;
    }
  }
}

TEST(EventFinderTest, AnotherListIsSearchedAfresh) {
  const std::vector<uint8_t> early = EventBytes({10, 20, 30, 40});
  const std::vector<uint8_t> late = EventBytes({500, 600, 700});
  EventFinder finder;
  EXPECT_EQ(finder.FirstAtOrAfter({early.data(), 4}, 35), 3);
  EXPECT_EQ(finder.FirstAtOrAfter({late.data(), 3}, 35), 0);
  EXPECT_EQ(finder.FirstAtOrAfter({late.data(), 3}, 650), 2);
  EXPECT_EQ(finder.FirstAtOrAfter({early.data(), 4}, 650), 4);
  // A shorter list at the same place is another list.
  EXPECT_EQ(finder.FirstAtOrAfter({early.data(), 2}, 35), 2);
}

}  // namespace
}  // namespace qo
