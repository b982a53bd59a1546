#include "core/mapped_array.h"

#include <gtest/gtest.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cstdint>
#include <utility>

#include "kernel/core/resident_pages.h"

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

// As the look back from the ends uses its lists: grown one entry at a
// time, cut back after sorting, and swapped with another each ride.
TEST(MappedArray, GrowsAnEntryAtATimeAndIsCutBackOrSwapped) {
  MappedArray<Entry> a;
  for (int32_t i = 0; i < 200000; ++i) {
    a.push_back({i, 2});
    ASSERT_EQ(a.back().Key, i);
  }
  for (size_t i = 0; i < a.size(); i += 997) ASSERT_EQ(a[i].Key, static_cast<int32_t>(i));

  a.Truncate(3);
  EXPECT_EQ(a.size(), 3u);
  a.Truncate(10);  // never longer
  EXPECT_EQ(a.size(), 3u);
  a.push_back({-1, 3});
  EXPECT_EQ(a[3].Key, -1);
  EXPECT_EQ(a[2].Key, 2);

  MappedArray<Entry> b;
  b.push_back({42, 4});
  std::swap(a, b);
  ASSERT_EQ(a.size(), 1u);
  EXPECT_EQ(a[0].Key, 42);
  ASSERT_EQ(b.size(), 4u);
  EXPECT_EQ(b.back().Key, -1);
}

TEST(MappedArray, BacksItsPagesAStretchAheadOfItsLength) {
  const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  {
    void* probe = MapPages(page);
    const bool backs = ::madvise(probe, page, MADV_POPULATE_WRITE) == 0;
    UnmapPages(probe, page);
    if (!backs) GTEST_SKIP() << "this kernel backs pages only as they are written";
  }
  auto pagesOf = [&](size_t n) { return (n * sizeof(Entry) + page - 1) / page; };
  MappedArray<Entry> a;
  // Grown an entry at a time, as the chain store is: backed up to its
  // length, and not much of the doubled room beyond.
  for (size_t n = 1; n <= 300000; ++n) a.Extend(n);
  const size_t resident = ResidentPages(a.data(), a.capacity() * sizeof(Entry));
  EXPECT_GE(resident, pagesOf(a.size()));
  EXPECT_LE(resident, pagesOf(a.size()) + (size_t{1} << 16) / page + 1);
  EXPECT_LT(resident, pagesOf(a.capacity()));

  // Shrunk and grown again into fresh pages: those are backed too, and
  // read as zero.
  a.KeepRoomFor(1000);
  a.Extend(100000);
  EXPECT_GE(ResidentPages(a.data(), a.size() * sizeof(Entry)), pagesOf(a.size()));
  EXPECT_EQ(a[99999].Key, 0);

  // Room reserved, as for a block of labels, is backed only as the array
  // grows into it, and the array stays where it is.
  MappedArray<Entry> block;
  block.Reserve(100000);
  Entry const* const at = block.data();
  EXPECT_EQ(ResidentPages(block.data(), block.capacity() * sizeof(Entry)), 0u);
  block.Extend(2048);
  block.Extend(4096);
  EXPECT_EQ(block.data(), at);
  const size_t backed = ResidentPages(block.data(), block.capacity() * sizeof(Entry));
  EXPECT_GE(backed, pagesOf(4096));
  EXPECT_LT(backed, pagesOf(block.capacity()));
}

// Room given back mid-array: its whole pages go, the elements sharing a
// page with what lies around it stay, and backed again it reads as zero.
TEST(MappedArray, GivesBackTheWholePagesOfARangeWithinIt) {
  const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  MappedArray<int32_t> a;
  a.Extend(8 * page);
  for (size_t i = 0; i < a.size(); ++i) a[i] = static_cast<int32_t>(i) + 1;
  const size_t perPage = page / sizeof(int32_t);
  // From the middle of page 1 to the middle of page 5: pages 2 to 4 go.
  const size_t from = perPage + perPage / 2;
  const size_t n = 4 * perPage;
  a.DropPages(from, n);
  EXPECT_EQ(a[from - 1], static_cast<int32_t>(from));
  EXPECT_EQ(a[from], static_cast<int32_t>(from) + 1);
  EXPECT_EQ(a[2 * perPage - 1], static_cast<int32_t>(2 * perPage));
  EXPECT_EQ(ResidentPages(a.data() + 2 * perPage, 3 * page), 0u);
  EXPECT_EQ(a[5 * perPage], static_cast<int32_t>(5 * perPage) + 1);
  EXPECT_EQ(a[from + n], static_cast<int32_t>(from + n) + 1);
  // Less than a page gives nothing back.
  a.DropPages(6 * perPage + 1, perPage - 2);
  EXPECT_EQ(a[6 * perPage + 1], static_cast<int32_t>(6 * perPage) + 2);

  a.BackPages(from, n);
  EXPECT_EQ(a[2 * perPage], 0);
  EXPECT_EQ(a[4 * perPage + 7], 0);
  EXPECT_EQ(a[from], static_cast<int32_t>(from) + 1);
}

}  // namespace
}  // namespace qo
