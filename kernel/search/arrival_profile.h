#pragma once
// The best arrival at a station over the departures from the origin: a
// step function kept as entries ordered by origin departure and by key,
// both rising (a later departure never arrives earlier). A key is
// arrival × 65536 + distance in kilometres, so keys compare by arrival
// first.
#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "search/gallop_search.h"

namespace qo {

inline constexpr int32_t kNoKey = 0x7FFFFFFF;

inline int32_t ProfileKey(int32_t arrival, int32_t distance) { return arrival * 65536 + distance; }
inline int32_t KeyArrival(int32_t key) { return key >> 16; }

struct ProfileEntry {
  int32_t Key = 0;
  int32_t Departure = 0;
};

class ArrivalProfile {
 public:
  void Clear() {
    entries_.clear();
    distances_ = 0;
    NoteEnds();
  }
  bool Empty() const { return entries_.empty(); }
  std::vector<ProfileEntry> const& Entries() const { return entries_; }

  // The key of the first entry that departs at `departure` or later
  // (kNoKey when none); *exact tells whether it departs at `departure`.
  int32_t Query(int32_t departure, bool* exact = nullptr) const {
    const size_t at = FirstAtOrAfter(departure);
    if (at == entries_.size()) {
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
    const auto first = entries_.begin() + static_cast<std::ptrdiff_t>(FirstAtOrAfter(departure));
    const auto after = std::upper_bound(first, entries_.end(), key,
                                        [](int32_t k, ProfileEntry const& e) { return k < e.Key; });
    return after == first ? kNoKey : (after - 1)->Key;
  }

  // Query(departure + 1) and LastNotAbove(key, departure) from one search
  // (a late pass asks both of every label it takes up): departures are
  // distinct, so the first entry after `departure` is the one at or after
  // it or the next.
  std::pair<int32_t, int32_t> LaterAndLastNotAbove(int32_t key, int32_t departure) const {
    const size_t at = FirstAtOrAfter(departure);
    const size_t later = at < entries_.size() && entries_[at].Departure == departure ? at + 1 : at;
    const auto first = entries_.begin() + static_cast<std::ptrdiff_t>(at);
    const auto after = std::upper_bound(first, entries_.end(), key,
                                        [](int32_t k, ProfileEntry const& e) { return k < e.Key; });
    return {later < entries_.size() ? entries_[later].Key : kNoKey,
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
  void Insert(int32_t key, int32_t departure) {
    if (!Improves(key, departure)) return;
    // The last entry that departs at `departure` or earlier.
    const size_t after = FirstAtOrAfter(departure);
    const int32_t i = static_cast<int32_t>(after) -
                      (after < entries_.size() && entries_[after].Departure == departure ? 0 : 1);
    if (i < 0) {
      entries_.insert(entries_.begin(), ProfileEntry{key, departure});
    } else if (ProfileEntry& at = entries_[static_cast<size_t>(i)]; at.Key < key) {
      // Improving means it departs earlier than that entry's follower.
      if (at.Departure != departure)
        entries_.insert(entries_.begin() + i + 1, ProfileEntry{key, departure});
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
    for (ProfileEntry& e : entries_) e.Key &= ~0xFFFF;
    distances_ = 0;
    NoteEnds();
  }

  // The start entry of a From station: nothing arrives there after the
  // window opens.
  void Start(int32_t windowTime) {
    if (!entries_.empty()) return;
    entries_.push_back({ProfileKey(windowTime, 0), kNoTimeDeparture});
    NoteEnds();
  }

  static constexpr int32_t kNoTimeDeparture = 0x7FFF;

 private:
  // The place of the first entry that departs at `departure` or later (the
  // size when none). The rides that test a station one after another
  // mostly left the origin at or near the same minute (nine in ten land
  // within three entries of the one before), so the search gallops from
  // where the last one ended before it halves.
  size_t FirstAtOrAfter(int32_t departure) const {
    ProfileEntry const* const e = entries_.data();
    const size_t at = GallopFirstNotBelow(entries_.size(), finger_,
                                          [&](size_t i) { return e[i].Departure < departure; });
    finger_ = static_cast<uint32_t>(at);
    return at;
  }

  // Improves is asked at every stop of every ride and mostly answered by
  // the two ends: held beside the entries, it seldom has to read them.
  void NoteEnds() {
    if (entries_.empty()) {
      lastDeparture_ = INT32_MIN;
      return;
    }
    firstKey_ = entries_.front().Key;
    lastKey_ = entries_.back().Key;
    lastDeparture_ = entries_.back().Departure;
  }

  std::vector<ProfileEntry> entries_;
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
  // profile stays five words, as the engine holds one per station and
  // via level.
  uint32_t distances_ : 1 = 0;
};
static_assert(sizeof(ArrivalProfile) <= 40);

}  // namespace qo
