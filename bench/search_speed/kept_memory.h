#pragma once
// What the kernel's searches keep between them, part by part: the
// capacity of every vector of the timetables' search state and engine
// scratch and of the label pool, summed over the loaded timetables. Read
// after the searches, outside them, so the kernel's passes carry nothing
// for it.
#include <cstddef>
#include <string>
#include <vector>

namespace qo {
struct SearchContext;
}

namespace qo::bench {

struct KeptPart {
  std::string Name;
  size_t Bytes = 0;
};

// The parts, largest first.
std::vector<KeptPart> KeptMemoryByPart(SearchContext& context);

// Prints the parts of at least `floorBytes`, and the sum of all.
void PrintKeptMemory(std::vector<KeptPart> const& parts, size_t floorBytes);

}  // namespace qo::bench
