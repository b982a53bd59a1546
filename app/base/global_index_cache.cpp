/*
 * Answers index requests from stored results and asks the kernel only on a miss. Contains and
 * Lookup turn the mask into the same 0/1 key and search by key, list and letter. On a miss Lookup
 * copies the kernel's arrays into a new field, and the spans it gives out point into that copy.
 */
#include "global_index_cache.h"

namespace vemo {
namespace {

// A missing mask means every timetable; either way the key holds 0 or 1.
std::vector<int> EnableKey(IKernel& kernel, const int* mask) {
  // A mask of 5, 0, 1 gives the key 1, 0, 1, so masks that enable the same timetables share one
  // index.
  std::vector<int> key(kernel.QoQoCount(), 1);
  if (mask)
    for (size_t t = 0; t < key.size(); ++t) key[t] = mask[t] != 0;
  return key;
}

}  // namespace

CGICacheField const* CGICache::Find(std::vector<int> const& key, int list_id, char letter) const {
  for (auto const& field : fields_)
    if (field->list_id == list_id && field->letter == letter && field->enable_key == key)
      return field.get();
  return nullptr;
}

bool CGICache::Contains(IKernel& kernel, const int* mask, int list_id, char letter) const {
  return Find(EnableKey(kernel, mask), list_id, letter) != nullptr;
}

int CGICache::Lookup(IKernel& kernel, const int* mask, int list_id, char letter,
                     std::span<const Place>* entries, std::span<const uint8_t>* categories) {
  std::vector<int> key = EnableKey(kernel, mask);
  CGICacheField const* field = Find(key, list_id, letter);
  if (!field) {
    const Place* found = nullptr;
    const uint8_t* bytes = nullptr;
    int count = kernel.QoGlobalIndex(mask, list_id, letter, &found, categories ? &bytes : nullptr);
    if (count <= 0 || !found) return count;
    auto added = std::make_unique<CGICacheField>();
    added->enable_key = std::move(key);
    added->list_id = list_id;
    added->letter = letter;
    added->entries.assign(found, found + count);
    if (categories && bytes) added->categories.assign(bytes, bytes + count);
    field = added.get();
    // Moving the pointer leaves the field at its address, so spans given out earlier survive
    // growth of the list.
    fields_.push_back(std::move(added));
  }
  if (entries) *entries = field->entries;
  if (categories) *categories = field->categories;
  return static_cast<int>(field->entries.size());
}

}  // namespace vemo
