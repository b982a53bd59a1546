#include "api/kernel_context.h"

namespace qo {
namespace {

KernelContext& Instance() {
  static KernelContext context;
  return context;
}

// Made when the library is loaded, before any export or test runs, so
// that the code not yet passed the loaded set finds it bound.
[[maybe_unused]] const bool bound = (BindLoadedTimetables(&Instance().Loaded), true);

}  // namespace

KernelContext& Kernel() { return Instance(); }

}  // namespace qo
