// The chains of a pass share one store: a chain a round has taken up
// leaves its block to the chains that grow after it, and a chain that
// takes the block reads only what it put there.
#include <gtest/gtest.h>

#include <cstdint>

#include "search/search_scratch.h"

namespace qo {
namespace {

TEST(ChainStoreTest, DroppedChainsRoomIsTakenAgain) {
  EngineScratch s;
  EngineScratch::ChainEnds first;
  EngineScratch::ChainEnds second;
  EngineScratch::ChainEnds third;
  auto grow = [&](EngineScratch::ChainEnds& ends, int32_t entries, int32_t mark) {
    for (int32_t i = 0; i < entries; ++i) {
      s.ReserveChainEntry(ends);
      s.ChainStore[static_cast<size_t>(ends.Begin + ends.Size)].Label = mark + i;
      ++ends.Size;
    }
  };
  grow(first, 4, 100);
  grow(second, 4, 200);
  grow(first, 4, 104);  // moves to a block of 8 at the end
  grow(second, 1, 204);
  const size_t size = s.ChainStore.size();
  const int32_t room = first.Begin;
  s.DropChain(first);
  EXPECT_EQ(first.Size, 0);
  EXPECT_EQ(first.Capacity, 0);
  // The third grows through a block of 4 into the dropped block of 8.
  grow(third, 5, 300);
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
  grow(fourth, 1, 400);
  EXPECT_EQ(s.ChainStore.size(), size);
}

}  // namespace
}  // namespace qo
