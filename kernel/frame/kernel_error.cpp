#include "frame/kernel_error.h"

#include <atomic>

namespace qo {
namespace {
// Process-wide like the rest of the module state; callers serialise calls.
// Atomic all the same: a second search refused while one runs writes it
// from another thread.
std::atomic<int> g_kernelError{0};
}  // namespace

void SetKernelError(int code) { g_kernelError.store(code, std::memory_order_relaxed); }
int PeekKernelError() { return g_kernelError.load(std::memory_order_relaxed); }

int TakeKernelError() { return g_kernelError.exchange(0, std::memory_order_relaxed); }

}  // namespace qo
