#pragma once
// The look back from the ends takes the times it found with a ride latest
// first, each once: tens of thousands of them a ride in a long look.
// Compared pair by pair they took a third of such a look; ordered by the
// digits of one number made of the time and the place, they take two or
// three passes over them.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <utility>

#include "core/mapped_array.h"

namespace qo {

// Orders `times` by the digits of one number made of the time and the
// place, counting down from the latest time and the largest place so that
// the smallest number comes first, through `spare`; false, with `times`
// as it was, where the number would not fit 32 bits.
template <typename Time>
bool OrderByDigits(MappedArray<Time>& times, MappedArray<Time>& spare) {
  int64_t lowTime = times[0].Time, highTime = lowTime;
  int64_t lowPlace = times[0].Place, highPlace = lowPlace;
  for (Time const& t : times) {
    lowTime = std::min<int64_t>(lowTime, t.Time);
    highTime = std::max<int64_t>(highTime, t.Time);
    lowPlace = std::min<int64_t>(lowPlace, t.Place);
    highPlace = std::max<int64_t>(highPlace, t.Place);
  }
  const auto places = static_cast<uint64_t>(highPlace - lowPlace + 1);
  const auto timeSpan = static_cast<uint64_t>(highTime - lowTime + 1);
  if (timeSpan > (uint64_t{1} << 32) / places) return false;
  auto key = [&](Time const& t) {
    return static_cast<uint32_t>(static_cast<uint64_t>(highTime - t.Time) * places +
                                 static_cast<uint64_t>(highPlace - t.Place));
  };
  const int bits = std::bit_width(timeSpan * places - 1);
  if (bits == 0) return true;
  constexpr int kMostDigitBits = 11;
  const int passes = (bits + kMostDigitBits - 1) / kMostDigitBits;
  const int digitBits = (bits + passes - 1) / passes;
  const uint32_t mask = (uint32_t{1} << digitBits) - 1;
  std::array<uint32_t, (size_t{1} << kMostDigitBits)> count;
  spare.Extend(times.size());
  for (int shift = 0; shift < bits; shift += digitBits) {
    std::fill_n(count.begin(), mask + 1, 0u);
    for (Time const& t : times) ++count[(key(t) >> shift) & mask];
    uint32_t before = 0;
    for (uint32_t d = 0; d <= mask; ++d) before += std::exchange(count[d], before);
    for (Time const& t : times) spare[count[(key(t) >> shift) & mask]++] = t;
    std::swap(times, spare);
  }
  return true;
}

// Orders `times` by time and then by place, both the latest (largest)
// first, and drops the repeats. `spare` is room to order them through:
// what it held is lost, and it may come back holding the other's room.
template <typename Time>
void OrderLatestFirst(MappedArray<Time>& times, MappedArray<Time>& spare) {
  // Below this many, clearing the digits' counts costs more than it saves.
  constexpr size_t kByDigitsFrom = 1024;
  if (times.size() < kByDigitsFrom || !OrderByDigits(times, spare))
    std::sort(times.begin(), times.end(), std::greater<>());
  times.Truncate(static_cast<size_t>(std::unique(times.begin(), times.end()) - times.begin()));
}

}  // namespace qo
