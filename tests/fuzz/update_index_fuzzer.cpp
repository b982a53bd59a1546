// The update index as a server might send it: every line is read or
// skipped, and an index whose names the run accepts names every file once
// and only inside the program's folder.
#include <cstddef>
#include <cstdint>
#include <set>
#include <string>
#include <string_view>

#include "shell/update_index.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto entries =
      vemo::ParseUpdateIndex(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!vemo::RefusedLocalName(entries).empty()) return 0;
  std::set<std::string> names;
  for (vemo::UpdateIndexEntry const& entry : entries) {
    std::string folded = entry.local_name;
    for (char& ch : folded)
      if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
    if (!vemo::IsSafeLocalName(entry.local_name) || !names.insert(folded).second) __builtin_trap();
  }
  return 0;
}
