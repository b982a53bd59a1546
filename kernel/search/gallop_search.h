#pragma once
// The first of `count` sorted elements that is not below a wanted value,
// searched from `from` (where the last search of the same list ended):
// galloping toward the answer, either way, before it halves. `below(i)`
// tells whether element i is below the wanted value. `from` is only a place
// to start: any value gives the right answer, a near one a quick one.
#include <algorithm>
#include <cstddef>

namespace qo {

template <typename Below>
size_t GallopFirstNotBelow(size_t count, size_t from, Below&& below) {
  size_t lo = 0, hi = count;
  from = std::min(from, count);
  if (from < hi && below(from)) {
    lo = from + 1;
    for (size_t step = 1; lo + step - 1 < hi; step *= 2) {
      const size_t probe = lo + step - 1;
      if (!below(probe)) {
        hi = probe;
        break;
      }
      lo = probe + 1;
    }
  } else {
    hi = from;
    for (size_t step = 1; step <= hi - lo; step *= 2) {
      const size_t probe = hi - step;
      if (below(probe)) {
        lo = probe + 1;
        break;
      }
      hi = probe;
    }
  }
  while (lo < hi) {
    const size_t mid = lo + (hi - lo) / 2;
    if (below(mid))
      lo = mid + 1;
    else
      hi = mid;
  }
  return lo;
}

}  // namespace qo
