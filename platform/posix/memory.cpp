// Large blocks: anonymous mappings aligned to kLargeBlock, advised for transparent huge pages
// where the kernel offers them; and the allocator told to keep what the process frees.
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
  void* block = reinterpret_cast<void*>(aligned);
#ifdef MADV_HUGEPAGE
  madvise(block, size, MADV_HUGEPAGE);  // advice only: without large pages the block works the same
#endif
  return block;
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
  // The heap's first kHeapReserve bytes are advised for huge pages: one fault then brings in
  // 2 MB instead of 4 KB, and on a virtual machine each fault costs far more than the memory.
  // The block is only address space until it is used; freed at once, it stays the heap's top,
  // from which later allocations are cut.
  constexpr size_t kHeapReserve = size_t{1} << 30;
  if (void* reserve = std::malloc(kHeapReserve)) {
    uintptr_t begin = (reinterpret_cast<uintptr_t>(reserve) + kLargeBlock - 1) & ~(uintptr_t{kLargeBlock} - 1);
    uintptr_t end = (reinterpret_cast<uintptr_t>(reserve) + kHeapReserve) & ~(uintptr_t{kLargeBlock} - 1);
#ifdef MADV_HUGEPAGE
    if (end > begin) madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#endif
    std::free(reserve);
  }
  keep_freed.store(true);
#endif
}

}  // namespace platform
