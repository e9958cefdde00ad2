// Large blocks: anonymous mappings aligned to kLargeBlock; and the allocator told to keep what
// the process frees.
// No memory is advised for huge pages. On a virtual machine whose host takes back the memory
// its guest frees, a huge page's first touch makes the host back all of its 2 MB anew, which
// costs several times what the faults of small pages over the same memory do.
#include <malloc.h>
#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>

#include "platform/platform.h"

namespace platform {

namespace {
std::atomic<bool> keep_freed{false};  // KeepFreedMemory was called
// Where the blocks come from, fixed by the first block, so that every block goes back the way
// it came even when KeepFreedMemory is called later.
enum class Source { kUnknown, kMapped, kHeap };
std::atomic<Source> source{Source::kUnknown};

Source BlockSource() {
  Source s = source.load();
  if (s != Source::kUnknown) return s;
  Source wanted = keep_freed.load() ? Source::kHeap : Source::kMapped;
  source.compare_exchange_strong(s, wanted);
  return source.load();
}
}  // namespace

void* AllocateLargeBlock(size_t size) {
  // From the heap once it keeps what is freed: a block then reuses memory that earlier work
  // gave back, and what a block gives back serves later work, instead of fresh pages each time.
  if (BlockSource() == Source::kHeap) return std::malloc(size);
  // Map one block more than asked and cut the unaligned ends off.
  size_t mapped = size + kLargeBlock;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  uintptr_t aligned = (start + kLargeBlock - 1) & ~(uintptr_t{kLargeBlock} - 1);
  if (aligned > start) munmap(raw, aligned - start);
  size_t tail = start + mapped - (aligned + size);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
  return reinterpret_cast<void*>(aligned);
}

void FreeLargeBlock(void* block, size_t size) {
  if (!block) return;
  if (source.load() == Source::kHeap) std::free(block);
  else munmap(block, size);
}

void KeepFreedMemory() {
#ifdef __GLIBC__
  // Every block from the heap (none mapped on its own and unmapped when freed), and no trimming
  // of the heap's top.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, -1);
  keep_freed.store(true);
#endif
}

}  // namespace platform
