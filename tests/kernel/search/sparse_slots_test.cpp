// The records a pass keeps per station or train and the profiles' shared
// entries live in blocks that are reused pass after pass: a record or
// entry must never be overwritten by another's while it is held, and a
// pass must start from empty ones whatever the pass before left.
#include "search/sparse_slots.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "search/arrival_profile.h"

namespace qo {
namespace {

struct Record {
  int32_t Value = 0;
  int32_t Index = -1;
};

// Passes that ask for `count` of `indexes` records (every `step`-th),
// across blocks of 4, after `kept` was left by the pass before.
TEST(SparseSlotsTest, RecordsStayPutAndEachPassStartsEmpty) {
  struct Case {
    size_t indexes;
    size_t step;
    size_t kept;
  };
  for (Case c : {Case{1, 1, 0}, Case{10, 1, 0}, Case{40, 3, 4}, Case{100, 7, 64}, Case{64, 1, 5}}) {
    SCOPED_TRACE(testing::Message() << c.indexes << " " << c.step << " " << c.kept);
    SparseSlots<Record, 2> slots;
    slots.Cover(c.indexes);
    for (int pass = 0; pass < 3; ++pass) {
      std::vector<Record*> held;
      for (size_t at = 0; at < c.indexes; at += c.step) {
        ASSERT_EQ(slots.Find(at), nullptr);
        Record& r = slots[at];
        EXPECT_EQ(r.Value, 0);
        EXPECT_EQ(r.Index, -1);
        r = {pass * 1000 + static_cast<int32_t>(at), static_cast<int32_t>(at)};
        held.push_back(&r);
      }
      // Every record where it was made and as it was written.
      for (Record* r : held) {
        EXPECT_EQ(r, &slots[static_cast<size_t>(r->Index)]);
        EXPECT_EQ(r->Value, pass * 1000 + r->Index);
      }
      EXPECT_EQ(slots.Set().size(), held.size());
      if (pass == 1)
        slots.KeepRoomFor(c.kept);
      else
        slots.Clear();
      EXPECT_TRUE(slots.Set().empty());
    }
    // Covering more indexes empties every slot.
    slots[0].Value = 5;
    slots.Cover(c.indexes + 1);
    EXPECT_EQ(slots.Find(0), nullptr);
    EXPECT_EQ(slots[c.indexes].Value, 0);
  }
}

// Profiles filled in turn from one store, each growing by moving to a
// larger block and leaving its old one to the next, appended to or put in
// front; one outgrows a whole chunk. Every profile keeps its own entries.
TEST(ProfileStoreTest, ProfilesSharingAStoreKeepTheirEntries) {
  struct Case {
    int profiles;
    int entries;
    bool front;
  };
  const int large = static_cast<int>(ProfileStore::kChunk) + 3;
  for (Case c : {Case{1, 1, false}, Case{3, 5, true}, Case{50, 37, false}, Case{20, 100, true},
                 Case{1, large, false}}) {
    SCOPED_TRACE(testing::Message() << c.profiles << " " << c.entries << " " << c.front);
    ProfileStore store;
    std::vector<ArrivalProfile> profiles(static_cast<size_t>(c.profiles));
    for (int pass = 0; pass < 2; ++pass) {
      for (ArrivalProfile& p : profiles) p.Clear();
      store.Reset();
      for (int e = 0; e < c.entries; ++e)
        for (int k = 0; k < c.profiles; ++k) {
          // Later departures arrive later (the key alone orders them); in
          // front, earlier ones earlier.
          const int32_t departure = c.front ? 100000 - e : e;
          profiles[static_cast<size_t>(k)].Insert(store, departure + k + pass, departure);
        }
      for (int k = 0; k < c.profiles; ++k) {
        auto const entries = profiles[static_cast<size_t>(k)].Entries();
        ASSERT_EQ(entries.size(), static_cast<size_t>(c.entries));
        for (size_t i = 0; i < entries.size(); ++i) {
          const int32_t departure =
              c.front ? 100000 - c.entries + 1 + static_cast<int32_t>(i) : static_cast<int32_t>(i);
          ASSERT_EQ(entries[i].Departure, departure) << k << " " << i;
          ASSERT_EQ(entries[i].Key, departure + k + pass) << k << " " << i;
        }
      }
    }
    store.KeepRoomFor(0);
    EXPECT_EQ(store.Capacity(), 0u);
  }
}

}  // namespace
}  // namespace qo
