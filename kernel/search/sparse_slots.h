#pragma once
// Per station or train of a timetable, a record a pass may set: only those
// the pass asked for take room, in blocks that never move (a caller holds
// one record while it asks for others), and each index keeps the place of
// its record. A pass asks for a few of the network's stations and trains,
// so the records it keeps are those it used, not one for every index.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/mapped_array.h"

namespace qo {

template <typename T, size_t kBlockBits>
class SparseSlots {
 public:
  static constexpr size_t kBlock = size_t{1} << kBlockBits;

  // Room for indexes below `count`; growing empties every slot.
  void Cover(size_t count) {
    if (places_.size() >= count) return;
    Clear();
    places_.assign(count, 0);
  }
  size_t Indexes() const { return places_.size(); }

  // The record of `at`, a fresh one (T{}) when the pass has none.
  [[gnu::always_inline]] T& operator[](size_t at) {
    int32_t place = places_[at];
    if (place == 0) place = Add(at);
    return Slot(static_cast<size_t>(place - 1));
  }
  // The record of `at`, null when the pass has none.
  [[gnu::always_inline]] T* Find(size_t at) {
    const int32_t place = at < places_.size() ? places_[at] : 0;
    return place == 0 ? nullptr : &Slot(static_cast<size_t>(place - 1));
  }
  T const* Find(size_t at) const { return const_cast<SparseSlots*>(this)->Find(at); }
  // The indexes given a record, in the order they were.
  std::vector<int32_t> const& Set() const { return set_; }

  // Every record gone, their room kept.
  void Clear() {
    for (int32_t at : set_) places_[static_cast<size_t>(at)] = 0;
    set_.clear();
    count_ = 0;
  }
  // Cleared, and the blocks beyond room for `kept` records given back.
  void KeepRoomFor(size_t kept) {
    Clear();
    const size_t blocks = (kept + kBlock - 1) / kBlock;
    if (blocks_.size() > blocks) blocks_.resize(blocks);
  }
  // The bytes held: the places, the blocks and the list of indexes set.
  size_t Bytes() const {
    return places_.capacity() * sizeof(int32_t) + blocks_.size() * kBlock * sizeof(T) +
           set_.capacity() * sizeof(int32_t);
  }

 private:
  T& Slot(size_t slot) { return blocks_[slot >> kBlockBits][slot & (kBlock - 1)]; }
  [[gnu::noinline]] int32_t Add(size_t at) {
    if (count_ == blocks_.size() * kBlock) {
      blocks_.emplace_back();
      blocks_.back().Extend(kBlock);
    }
    const size_t slot = count_++;
    Slot(slot) = T{};
    set_.push_back(static_cast<int32_t>(at));
    const auto place = static_cast<int32_t>(count_);
    places_[at] = place;
    return place;
  }

  std::vector<int32_t> places_;  // per index its slot + 1, 0: none
  std::vector<MappedArray<T>> blocks_;
  size_t count_ = 0;
  std::vector<int32_t> set_;
};

}  // namespace qo
