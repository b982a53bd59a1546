#pragma once
// The best arrival at a station over the departures from the origin: a
// step function kept as entries ordered by origin departure and by key,
// both rising (a later departure never arrives earlier). A key is
// arrival × 65536 + distance in kilometres, so keys compare by arrival
// first.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <utility>
#include <vector>

#include "core/mapped_array.h"
#include "search/gallop_search.h"

namespace qo {

inline constexpr int32_t kNoKey = 0x7FFFFFFF;

inline int32_t ProfileKey(int32_t arrival, int32_t distance) { return arrival * 65536 + distance; }
inline int32_t KeyArrival(int32_t key) { return key >> 16; }

struct ProfileEntry {
  int32_t Key = 0;
  int32_t Departure = 0;
};

// The entries of the profiles of one pass, shared by every station's
// profile: each takes a block of 4 << k entries and moves to one twice the
// size when full, leaving its old block to the next profile that needs
// one of that size. A vector per station would keep the room of the
// largest profile any pass gave that station, over the whole network; the
// store holds what one pass needs, and the pass ends by emptying it all
// at once. The blocks lie in chunks that never move, so a profile holds
// its entries by address.
class ProfileStore {
 public:
  static constexpr size_t kChunk = size_t{1} << 14;  // entries, 128 KB

  // A block of room for `capacity` entries, a power of two from 4 on.
  ProfileEntry* Take(uint32_t capacity) {
    FreeBlock*& free = free_[SizeClass(capacity)];
    if (free) {
      ProfileEntry* block = reinterpret_cast<ProfileEntry*>(free);
      free = free->Next;
      return block;
    }
    while (current_ < chunks_.size() && used_ + capacity > chunks_[current_].size()) {
      ++current_;
      used_ = 0;
    }
    if (current_ == chunks_.size()) {
      chunks_.emplace_back();
      chunks_.back().Extend(std::max<size_t>(kChunk, capacity));
      used_ = 0;
    }
    ProfileEntry* block = chunks_[current_].data() + used_;
    used_ += capacity;
    return block;
  }
  // A block a profile moved out of, for the next one of its size.
  void Give(ProfileEntry* block, uint32_t capacity) {
    FreeBlock*& free = free_[SizeClass(capacity)];
    FreeBlock* const given = reinterpret_cast<FreeBlock*>(block);
    given->Next = free;
    free = given;
  }
  // Every block free again, when no profile holds one any more.
  void Reset() {
    current_ = 0;
    used_ = 0;
    free_.fill(nullptr);
  }
  // Reset, and the chunks beyond room for `kept` entries given back.
  void KeepRoomFor(size_t kept) {
    Reset();
    const size_t chunks = (kept + kChunk - 1) / kChunk;
    if (chunks_.size() > chunks) chunks_.resize(chunks);
  }
  // The entries the chunks have room for.
  size_t Capacity() const {
    size_t entries = 0;
    for (MappedArray<ProfileEntry> const& chunk : chunks_) entries += chunk.capacity();
    return entries;
  }

 private:
  // A free block holds the next free one of its size in its first bytes.
  struct FreeBlock {
    FreeBlock* Next;
  };
  static_assert(sizeof(FreeBlock) <= 4 * sizeof(ProfileEntry));
  static size_t SizeClass(uint32_t capacity) {
    return static_cast<size_t>(std::countr_zero(capacity)) - 2;
  }

  std::vector<MappedArray<ProfileEntry>> chunks_;
  size_t current_ = 0;  // the chunk blocks are cut from
  size_t used_ = 0;     // of it
  std::array<FreeBlock*, 30> free_{};
};

class ArrivalProfile {
 public:
  // Forgets the entries; their block goes back with the store's Reset.
  void Clear() {
    entries_ = nullptr;
    size_ = capacity_ = 0;
    distances_ = 0;
    NoteEnds();
  }
  bool Empty() const { return size_ == 0; }
  std::span<ProfileEntry const> Entries() const { return {entries_, size_}; }

  // The key of the first entry that departs at `departure` or later
  // (kNoKey when none); *exact tells whether it departs at `departure`.
  int32_t Query(int32_t departure, bool* exact = nullptr) const {
    const size_t at = FirstAtOrAfter(departure);
    if (at == size_) {
      if (exact) *exact = false;
      return kNoKey;
    }
    if (exact) *exact = entries_[at].Departure == departure;
    return entries_[at].Key;
  }

  // The key of the last entry that departs at `departure` or later with a
  // key not above `key` (kNoKey when none): of the journeys that leave no
  // earlier and arrive no later, the one that arrives last.
  int32_t LastNotAbove(int32_t key, int32_t departure) const {
    // Keys rise with the departure: a key not below the last one's is not
    // above any, and the last entry departs late enough (the later
    // journeys a late pass keeps mostly arrive after every entry).
    if (departure <= lastDeparture_ && key >= lastKey_) return lastKey_;
    ProfileEntry const* const first = entries_ + FirstAtOrAfter(departure);
    ProfileEntry const* const after = std::upper_bound(
        first, End(), key, [](int32_t k, ProfileEntry const& e) { return k < e.Key; });
    return after == first ? kNoKey : (after - 1)->Key;
  }

  // Query(departure + 1) and LastNotAbove(key, departure) from one search
  // (a late pass asks both of every label it takes up): departures are
  // distinct, so the first entry after `departure` is the one at or after
  // it or the next.
  std::pair<int32_t, int32_t> LaterAndLastNotAbove(int32_t key, int32_t departure) const {
    const size_t at = FirstAtOrAfter(departure);
    const size_t later = at < size_ && entries_[at].Departure == departure ? at + 1 : at;
    if (at < size_ && key >= lastKey_)
      return {later < size_ ? entries_[later].Key : kNoKey, lastKey_};
    ProfileEntry const* const first = entries_ + at;
    ProfileEntry const* const after = std::upper_bound(
        first, End(), key, [](int32_t k, ProfileEntry const& e) { return k < e.Key; });
    return {later < size_ ? entries_[later].Key : kNoKey,
            after == first ? kNoKey : (after - 1)->Key};
  }

  // Asked at every stop of every ride. Keys rise with the departure, so a
  // key below the first one improves, one not below the last does not
  // (unless it departs after every entry); the search is left for the rest.
  bool Improves(int32_t key, int32_t departure) const {
    if (departure > lastDeparture_) return key < kNoKey;
    if (key < firstKey_) return true;
    if (key >= lastKey_) return false;
    return key < entries_[FirstAtOrAfter(departure)].Key;
  }

  // Improves, or, counting kilometres, leaves the origin exactly when an
  // entry does by a shorter way: that journey is worth keeping even
  // arriving later (the profile itself keeps the earlier arrival).
  bool ImprovesOrShorter(int32_t key, int32_t departure) const {
    if (departure > lastDeparture_) return key < kNoKey;
    ProfileEntry const& at = entries_[FirstAtOrAfter(departure)];
    return key < at.Key || (at.Departure == departure && (key & 0xFFFF) < (at.Key & 0xFFFF));
  }

  // Adds a candidate that improves the profile: the entry it replaces
  // takes its departure and key, and earlier-departing entries that
  // arrive later take its key (the later departure serves them too). A
  // candidate that does not improve changes nothing, so the profile stays
  // a step function.
  void Insert(ProfileStore& store, int32_t key, int32_t departure) {
    if (!Improves(key, departure)) return;
    // The last entry that departs at `departure` or earlier.
    const size_t after = FirstAtOrAfter(departure);
    const int32_t i = static_cast<int32_t>(after) -
                      (after < size_ && entries_[after].Departure == departure ? 0 : 1);
    if (i < 0) {
      Add(store, 0, ProfileEntry{key, departure});
    } else if (ProfileEntry& at = entries_[static_cast<size_t>(i)]; at.Key < key) {
      // Improving means it departs earlier than that entry's follower.
      if (at.Departure != departure)
        Add(store, static_cast<size_t>(i) + 1, ProfileEntry{key, departure});
    } else {
      at = ProfileEntry{key, departure};
      for (int32_t j = i - 1; j >= 0 && entries_[static_cast<size_t>(j)].Key > key; --j)
        entries_[static_cast<size_t>(j)].Key = key;
    }
    if (key & 0xFFFF) distances_ = 1;
    NoteEnds();
  }

  // From the second round on distance no longer decides: a journey with
  // more changes must arrive strictly earlier.
  void DropDistances() {
    if (!distances_) return;
    for (uint32_t i = 0; i < size_; ++i) entries_[i].Key &= ~0xFFFF;
    distances_ = 0;
    NoteEnds();
  }

  // The start entry of a From station: nothing arrives there after the
  // window opens.
  void Start(ProfileStore& store, int32_t windowTime) {
    if (size_ != 0) return;
    Add(store, 0, ProfileEntry{ProfileKey(windowTime, 0), kNoTimeDeparture});
    NoteEnds();
  }

  static constexpr int32_t kNoTimeDeparture = 0x7FFF;

 private:
  ProfileEntry const* End() const { return entries_ + size_; }

  // Puts `entry` at `at`, those from there on one place on.
  void Add(ProfileStore& store, size_t at, ProfileEntry entry) {
    if (size_ == capacity_) {
      const uint32_t capacity = std::max<uint32_t>(4, 2 * capacity_);
      ProfileEntry* const block = store.Take(capacity);
      if (entries_) {
        std::memcpy(block, entries_, size_ * sizeof(ProfileEntry));
        store.Give(entries_, capacity_);
      }
      entries_ = block;
      capacity_ = capacity;
    }
    std::memmove(entries_ + at + 1, entries_ + at, (size_ - at) * sizeof(ProfileEntry));
    entries_[at] = entry;
    ++size_;
  }

  // The place of the first entry that departs at `departure` or later (the
  // size when none). The rides that test a station one after another
  // mostly left the origin at or near the same minute (nine in ten land
  // within three entries of the one before), so the search gallops from
  // where the last one ended before it halves.
  size_t FirstAtOrAfter(int32_t departure) const {
    ProfileEntry const* const e = entries_;
    const size_t at =
        GallopFirstNotBelow(size_, finger_, [&](size_t i) { return e[i].Departure < departure; });
    finger_ = static_cast<uint32_t>(at);
    return at;
  }

  // Improves is asked at every stop of every ride and mostly answered by
  // the two ends: held beside the entries, it seldom has to read them.
  void NoteEnds() {
    if (size_ == 0) {
      lastDeparture_ = INT32_MIN;
      return;
    }
    firstKey_ = entries_[0].Key;
    lastKey_ = entries_[size_ - 1].Key;
    lastDeparture_ = entries_[size_ - 1].Departure;
  }

  // A block of the pass's store (null: none yet).
  ProfileEntry* entries_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
  // The ends' keys and the last departure; an empty profile departs at
  // INT32_MIN, so that every departure is after it.
  int32_t firstKey_ = 0;
  int32_t lastKey_ = 0;
  int32_t lastDeparture_ = INT32_MIN;
  // Where the last search ended: only a place to start from, so entries
  // added or dropped since cannot make it wrong. Even the const questions
  // move it, so two threads may not ask one profile at once (the engine's
  // state serves one search at a time). A profile never holds 2^31
  // entries (one per minute of origin departure at most).
  mutable uint32_t finger_ : 31 = 0;
  // Whether a key may carry kilometres: most never do, and every round
  // drops them from every profile a pass wrote to. Beside the finger, the
  // profile stays four words, as the engine holds two per station and via
  // level.
  uint32_t distances_ : 1 = 0;
};
static_assert(sizeof(ArrivalProfile) <= 32);

}  // namespace qo
