// Planted: a function that the layer test places in the core folder and
// that calls up into the search through a declaration of its own. It
// compiles, and libQo.so links, so only the check of the objects'
// symbols can refuse it.
#include <cstdint>

namespace qo {
int64_t SearchClockNanoseconds();
}

int64_t PlantedUpwardCall() { return qo::SearchClockNanoseconds(); }
