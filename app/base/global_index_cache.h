#pragma once
// Every merged, name-ordered index of a virtual list over several
// timetables that the kernel has built, kept for the rest of the run, so
// that the place-selection dialog shows tens of thousands of places again
// at once. The loaded timetables do not change while the program runs, so
// nothing is ever dropped.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "kernel.h"

namespace vemo {

// One cached index and the key it was built for.
struct CGICacheField {
  std::vector<int> enable_key;  // one 0/1 per loaded timetable
  int list_id = 0;
  char letter = 0;
  std::vector<Place> entries;
  std::vector<uint8_t> categories;  // per entry, bit 1 << kind; empty when not asked
};

class CGICache {
 public:
  // The index of list `list_id` over the timetables of the mask (nullptr:
  // all) in the language's names, with one category byte per entry when
  // `categories` is given (nullptr when the cached index has none). The
  // spans stay valid for the life of the cache. 0 or less, with the
  // kernel's error, when no enabled timetable holds the list; that is not
  // cached.
  int Lookup(IKernel& kernel, const int* mask, int list_id, char letter,
             std::span<const Place>* entries, std::span<const uint8_t>* categories);
  // Whether Lookup would answer from the cache (else the kernel builds the
  // index, which takes a while: the caller shows the wait cursor).
  bool Contains(IKernel& kernel, const int* mask, int list_id, char letter) const;

 private:
  CGICacheField const* Find(std::vector<int> const& key, int list_id, char letter) const;

  std::vector<std::unique_ptr<CGICacheField>> fields_;
};

}  // namespace vemo
