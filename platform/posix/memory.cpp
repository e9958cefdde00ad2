// Large blocks: anonymous mappings aligned to kLargeBlock, their pages made present at once; and
// the allocator told to keep what the process frees.
// No memory is advised for huge pages. On a virtual machine whose host takes back the memory
// its guest frees, a huge page's first touch makes the host back all of its 2 MB anew, which
// costs several times what the faults of small pages over the same memory do.
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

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

// A block is written through soon after it is handed out, so its pages are made present in one
// call instead of one fault each: on a virtual machine a fault costs several times the page's
// share of one populating call. Pages already present (memory the heap reuses) cost only a
// look-up. A kernel without MADV_POPULATE_WRITE refuses it, and the pages fault in as before.
void Populate(void* block, size_t size) {
#ifdef MADV_POPULATE_WRITE
  static const uintptr_t page = static_cast<uintptr_t>(sysconf(_SC_PAGESIZE));
  const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + page - 1) & ~(page - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~(page - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_POPULATE_WRITE);
#else
  (void)block;
  (void)size;
#endif
}
}  // namespace

void* AllocateLargeBlock(size_t size) {
  // From the heap once it keeps what is freed: a block then reuses memory that earlier work
  // gave back, and what a block gives back serves later work, instead of fresh pages each time.
  if (BlockSource() == Source::kHeap) {
    void* block = std::malloc(size);
    if (block) Populate(block, size);
    return block;
  }
  // Map one block more than asked and cut the unaligned ends off.
  size_t mapped = size + kLargeBlock;
  void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return nullptr;
  uintptr_t start = reinterpret_cast<uintptr_t>(raw);
  uintptr_t aligned = (start + kLargeBlock - 1) & ~(uintptr_t{kLargeBlock} - 1);
  if (aligned > start) munmap(raw, aligned - start);
  size_t tail = start + mapped - (aligned + size);
  if (tail > 0) munmap(reinterpret_cast<void*>(aligned + size), tail);
  Populate(reinterpret_cast<void*>(aligned), size);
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
