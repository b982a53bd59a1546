// A window placement as the profile stores it: whatever the text, it is
// refused or read, and a placement read is written back to a text that
// reads as the same placement.
#include <cstddef>
#include <cstdint>
#include <string>

#include "shell/profile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto placement = vemo::ParsePlacement(std::string(reinterpret_cast<const char*>(data), size));
  if (placement && vemo::ParsePlacement(vemo::FormatPlacement(*placement)) != placement)
    __builtin_trap();
  return 0;
}
