#include "core/mapped_array.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

namespace qo {
namespace {

struct Entry {
  int32_t Key;
  int16_t Level;
};

TEST(MappedArray, KeepsWhatWasWrittenWhileItsPagesMoveAndShrink) {
  MappedArray<Entry> a;
  EXPECT_TRUE(a.empty());
  // Through many remaps, each written as it grows, as the chain store is.
  for (int32_t n = 1; n <= 300000; n += 997) {
    const size_t before = a.size();
    a.Extend(static_cast<size_t>(n));
    for (size_t i = before; i < a.size(); ++i) a[i] = {static_cast<int32_t>(i), 7};
  }
  ASSERT_GE(a.capacity(), a.size());
  for (size_t i = 0; i < a.size(); i += 1231) ASSERT_EQ(a[i].Key, static_cast<int32_t>(i));
  const size_t grown = a.capacity();

  // Gives back all but the room kept, and the room left still holds
  // what the next pass writes.
  a.KeepRoomFor(1000);
  EXPECT_TRUE(a.empty());
  EXPECT_GE(a.capacity(), 1000u);
  EXPECT_LT(a.capacity(), grown);
  a.Extend(5000);
  a[4999] = {4999, 1};
  a[0] = {0, 1};
  EXPECT_EQ(a[4999].Key, 4999);

  // A move takes the pages with it; nothing is unmapped twice.
  MappedArray<Entry> b = std::move(a);
  EXPECT_EQ(b.size(), 5000u);
  EXPECT_EQ(a.data(), nullptr);
  EXPECT_EQ(b[4999].Level, 1);
  a = std::move(b);
  EXPECT_EQ(a[0].Level, 1);
  a.KeepRoomFor(0);
  EXPECT_EQ(a.capacity(), 0u);
}

}  // namespace
}  // namespace qo
