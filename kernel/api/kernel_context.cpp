#include "api/kernel_context.h"

#include "api/loaded_instance.h"
#include "frame/module_paths.h"

namespace qo {
namespace {

KernelContext& Instance() {
  static KernelContext context;
  return context;
}

// Made when the library is attached, before any export or test runs: the
// library's directory is taken while the working directory is still the
// one its name was given against.
[[maybe_unused]] KernelContext& made = Instance();

}  // namespace

KernelContext::KernelContext() { Loaded.LibraryDirectory = LibraryDirectory(); }

KernelContext& Kernel() { return Instance(); }

LoadedTimetables& TheLoaded() { return Instance().Loaded; }

}  // namespace qo
