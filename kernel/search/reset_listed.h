#pragma once
// The per-station and per-train maps of a search are large and a search
// sets few of their entries: each keeps the list of those it set, and
// just they are reset.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace qo {

// Makes `values` `count` entries of `empty`: afresh when it has another
// size, else by resetting the entries `set` lists. The list is emptied.
template <typename T>
void ResetListed(std::vector<T>& values, std::vector<int32_t>& set, size_t count, T empty) {
  if (values.size() != count) {
    values.assign(count, empty);
  } else {
    for (int32_t at : set) values[static_cast<size_t>(at)] = empty;
  }
  set.clear();
}

}  // namespace qo
