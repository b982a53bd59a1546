/*
 * Thin layer over the Linux page calls; mapping and remapping throw bad_alloc on failure.
 */
#include "core/mapped_array.h"

#include <sys/mman.h>
#include <unistd.h>

#include <new>

namespace qo {

size_t WholePages(size_t bytes) {
  static const auto page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
  // Rounds up: with 4096-byte pages, 5000 gives 8192 and 0 stays 0.
  return (bytes + page - 1) / page * page;
}

void* MapPages(size_t bytes) {
  void* at = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (at == MAP_FAILED) throw std::bad_alloc();
  return at;
}

void* RemapPages(void* at, size_t bytes, size_t newBytes) {
  // The mapping may move, so pointers into the old one are stale afterwards.
  void* moved = ::mremap(at, bytes, newBytes, MREMAP_MAYMOVE);
  if (moved == MAP_FAILED) throw std::bad_alloc();
  return moved;
}

void UnmapPages(void* at, size_t bytes) { ::munmap(at, bytes); }

void ReadyPages(void* at, size_t bytes) {
  // Older kernels refuse the advice: their pages fault in as before.
  if (bytes > 0) ::madvise(at, bytes, MADV_POPULATE_WRITE);
}

// The range stays mapped, but private anonymous pages read as zero afterwards.
void DropPages(void* at, size_t bytes) { ::madvise(at, bytes, MADV_DONTNEED); }

}  // namespace qo
