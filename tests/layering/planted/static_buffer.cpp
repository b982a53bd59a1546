// Planted: an export that hands out a buffer it keeps in a static of its
// own, and a namespace-scope setting beside it. Both compile and link; only
// the check of the objects' writable data refuses them in api/.
#include <cstddef>
#include <vector>

namespace {

int plantedSetting = 0;

}  // namespace

int const* PlantedExport(int n) {
  static std::vector<int> buffer;
  buffer.assign(static_cast<size_t>(n), plantedSetting);
  return buffer.data();
}
