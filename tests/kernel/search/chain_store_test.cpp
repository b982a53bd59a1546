// The chains of a pass share one store: a chain a round has taken up
// leaves its block to the chains that grow after it, and a chain that
// takes the block reads only what it put there. A chain's entries go in
// at its gap, and it reads in order. In a large pass a free block holds
// no memory while it waits.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <vector>

#include "kernel/core/resident_pages.h"
#include "search/search_scratch.h"

namespace qo {
namespace {

// Entries `mark`, `mark` + 1, ... put in at the chain's end.
void Grow(EngineScratch& s, EngineScratch::ChainEnds& ends, int32_t entries, int32_t mark) {
  for (int32_t i = 0; i < entries; ++i) {
    s.OpenChainAt(ends, ends.Size);
    s.ChainStore[static_cast<size_t>(ends.Begin + ends.Size)].Label = mark + i;
    ++ends.Size;
    ++ends.GapAt;
  }
}

TEST(ChainStoreTest, DroppedChainsRoomIsTakenAgain) {
  EngineScratch s;
  EngineScratch::ChainEnds first;
  EngineScratch::ChainEnds second;
  EngineScratch::ChainEnds third;
  Grow(s, first, 4, 100);
  Grow(s, second, 4, 200);
  Grow(s, first, 4, 104);  // moves to a block of 8 at the end
  Grow(s, second, 1, 204);
  const size_t size = s.ChainStore.size();
  const int32_t room = first.Begin;
  s.DropChain(first);
  EXPECT_EQ(first.Size, 0);
  EXPECT_EQ(first.Capacity, 0);
  // The third grows through a block of 4 into the dropped block of 8.
  Grow(s, third, 5, 300);
  EXPECT_EQ(third.Begin, room);
  EXPECT_EQ(s.ChainStore.size(), size);
  for (int32_t i = 0; i < 5; ++i)
    EXPECT_EQ(s.ChainStore[static_cast<size_t>(third.Begin + i)].Label, 300 + i);
  // The chain still held is untouched.
  for (int32_t i = 0; i < 5; ++i)
    EXPECT_EQ(s.ChainStore[static_cast<size_t>(second.Begin + i)].Label, 200 + i);
  // Dropping an empty chain leaves the free blocks as they were.
  EngineScratch::ChainEnds empty;
  s.DropChain(empty);
  EngineScratch::ChainEnds fourth;
  Grow(s, fourth, 1, 400);
  EXPECT_EQ(s.ChainStore.size(), size);
}

// A large chain's block waits for a chain as large while it is free, and
// holds no memory meanwhile; the chain that takes it reads what it put
// there, and the chain beside keeps its entries.
TEST(ChainStoreTest, ALargeFreeBlockHoldsNoMemory) {
  EngineScratch s;
  // A pass past the room kept between passes, as a large one is.
  EngineScratch::ChainEnds filler;
  Grow(s, filler, kKeptChainEntries, 0);
  EngineScratch::ChainEnds large;
  EngineScratch::ChainEnds beside;
  Grow(s, large, 2000, 0);  // ends in a block of 2,048
  Grow(s, beside, 3, 5000);
  ASSERT_EQ(large.Capacity, 2048);
  const int32_t room = large.Begin;
  s.DropChain(large);
  // The block lies past the filler's 32,768 entries, on a page's start.
  ChainEntry const* const block = s.ChainStore.data() + room;
  ASSERT_EQ(reinterpret_cast<uintptr_t>(block) % static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE)),
            0u);
  EXPECT_EQ(ResidentPages(block, 2048 * sizeof(ChainEntry)), 0u);

  // A chain grows to 1,024 entries at the store's end, and moves into
  // the free block once another chain lies behind it.
  EngineScratch::ChainEnds again;
  EngineScratch::ChainEnds behind;
  Grow(s, again, 1024, 10000);
  Grow(s, behind, 1, 0);
  Grow(s, again, 476, 11024);
  EXPECT_EQ(again.Begin, room);
  for (int32_t i = 0; i < 1500; ++i)
    ASSERT_EQ(s.ChainStore[static_cast<size_t>(again.Begin + i)].Label, 10000 + i);
  for (int32_t i = 0; i < 3; ++i)
    EXPECT_EQ(s.ChainStore[static_cast<size_t>(beside.Begin + i)].Label, 5000 + i);
}

// In a pass past the room kept between passes, free blocks side by side
// give back the pages they cover at a round's end; a smaller pass keeps
// them for the next. The chain beside keeps its entries.
TEST(ChainStoreTest, FreeBlocksSideBySideGiveTheirPagesBack) {
  EngineScratch s;
  EngineScratch::ChainEnds first;
  EngineScratch::ChainEnds second;
  EngineScratch::ChainEnds beside;
  for (EngineScratch::ChainEnds* ends : {&first, &second, &beside}) Grow(s, *ends, 256, 0);
  ASSERT_EQ(first.Begin + 256, second.Begin);
  s.DropChain(first);
  s.DropChain(second);
  // The store's pages begin at its start: 512 entries of 16 bytes cover
  // two whole pages of 4 KB (the store moves as it grows).
  const int32_t room = first.Begin;
  auto residentPages = [&] {
    return ResidentPages(s.ChainStore.data() + room, 512 * sizeof(ChainEntry));
  };
  s.GiveBackFreeRuns();
  EXPECT_EQ(residentPages(), 2u);

  EngineScratch::ChainEnds filler;
  Grow(s, filler, kKeptChainEntries, 0);
  s.GiveBackFreeRuns();
  EXPECT_EQ(residentPages(), 0u);
  for (int32_t i = 0; i < 256; ++i)
    ASSERT_EQ(s.ChainStore[static_cast<size_t>(beside.Begin + i)].Label, i);
}

// The room kept between passes is the pool's setting, which a search may
// lower: past it, even a small pass gives its free blocks' pages back.
TEST(ChainStoreTest, PagesGoBackPastTheRoomThePoolKeeps) {
  EngineScratch s;
  s.KeptChainEntries = 600;
  EngineScratch::ChainEnds first;
  EngineScratch::ChainEnds second;
  EngineScratch::ChainEnds beside;
  for (EngineScratch::ChainEnds* ends : {&first, &second, &beside}) Grow(s, *ends, 256, 0);
  const int32_t room = first.Begin;
  s.DropChain(first);
  s.DropChain(second);
  s.GiveBackFreeRuns();
  EXPECT_EQ(ResidentPages(s.ChainStore.data() + room, 512 * sizeof(ChainEntry)), 0u);
  for (int32_t i = 0; i < 256; ++i)
    ASSERT_EQ(s.ChainStore[static_cast<size_t>(beside.Begin + i)].Label, i);
}

// A chain takes its entries where they go in its order, mostly near the
// last one, through growing into larger blocks; read whole, it is in order.
TEST(ChainStoreTest, EntriesPutInAtTheGapReadInOrder) {
  EngineScratch s;
  s.Stations = 2;
  s.Chains.Cover(2);
  // Another chain grows beside it, so that a full chain moves its block.
  EngineScratch::ChainEnds& other = s.Chain(0, 1);
  std::vector<int32_t> want;
  // Forward in small steps, back, to the front, to the end, and again.
  const int32_t labels[] = {50, 60, 55, 57, 58, 70, 20, 80, 59, 56, 10, 90, 65, 66, 67, 30, 31, 95};
  for (int32_t label : labels) {
    EngineScratch::ChainEnds& ends = s.Chain(0, 0);
    const auto at =
        static_cast<int32_t>(std::lower_bound(want.begin(), want.end(), label) - want.begin());
    s.OpenChainAt(ends, at);
    s.ChainStore[static_cast<size_t>(ends.Begin + at)].Label = label;
    ++ends.Size;
    ++ends.GapAt;
    want.insert(want.begin() + at, label);
    s.OpenChainAt(other, other.Size);
    s.ChainStore[static_cast<size_t>(other.Begin + other.Size)].Label = -label;
    ++other.Size;
    ++other.GapAt;
  }
  std::vector<int32_t> got;
  for (ChainEntry const& entry : s.ChainOf(0, 0)) got.push_back(entry.Label);
  EXPECT_EQ(got, want);
  // Read again, it is the same.
  got.clear();
  for (ChainEntry const& entry : s.ChainOf(0, 0)) got.push_back(entry.Label);
  EXPECT_EQ(got, want);
  std::vector<int32_t> others;
  for (ChainEntry const& entry : s.ChainOf(0, 1)) others.push_back(-entry.Label);
  EXPECT_TRUE(std::equal(others.begin(), others.end(), std::begin(labels), std::end(labels)));
}

}  // namespace
}  // namespace qo
