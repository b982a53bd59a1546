/*
 * Works out tab steps, the value behind a list entry and the type mask to save, from arguments
 * alone, without state.
 */
#include "options_model.h"

#include <cstdlib>

#include "small_controls_model.h"

namespace vemo {

int NextTab(int current, int count, bool backward) {
  if (count <= 0) return current;
  // Adding count - 1 keeps the backward step from going negative: from 0 of 4 it gives 3.
  return backward ? (current + count - 1) % count : (current + 1) % count;
}

int TabForIndicator(int pane_id, int current) {
  switch (pane_id) {
    case 45000:
      return 1;
    case 45002:
    case 45007:
      return 2;
    case 45005:
      return 3;
    default:
      return current;
  }
}

int EntryValue(std::string_view text, EntryRule rule) {
  if (rule == EntryRule::kNumber) return !text.empty() && text[0] == '(' ? -1 : LeadingNumber(text);
  int number = LeadingNumber(text);
  // A leading 2 becomes 120 unless the text contains "min".
  return text.find("min") == std::string_view::npos ? number * 60 : number;
}

int NearestEntry(std::span<const std::string_view> entries, int value, EntryRule rule) {
  int nearest = -1;
  long best = 0;
  for (size_t i = 0; i < entries.size(); ++i) {
    long distance = std::labs(static_cast<long>(EntryValue(entries[i], rule)) - value);
    // The strict comparison lets the earlier entry win a tie: for 15, entries 10 and 20 give 10.
    if (nearest < 0 || distance < best) {
      nearest = static_cast<int>(i);
      best = distance;
    }
  }
  return nearest;
}

unsigned SaveTypeMask(unsigned mask, TypeMaskChoice const& choice) {
  unsigned saved = ~kKeptTypeBit | (mask & kKeptTypeBit);
  size_t count = choice.types.size();
  // With fewer than two types no bit is cleared here; the limit of 32 keeps the shift within the
  // mask.
  for (size_t i = 0; i < count && i < 32; ++i)
    if (!choice.types[i] && count >= 2) saved &= ~(1u << i);
  if (choice.rail && choice.single_document) {
    if (!choice.variants) saved &= ~kTrainVariantsBit;
    if (!choice.direct_coaches) saved &= ~kDirectCoachesBit;
  }
  return saved;
}

}  // namespace vemo
