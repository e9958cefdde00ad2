// Large blocks on Windows: committed virtual memory (zero-filled) at an address aligned to
// kLargeBlock. Windows aligns allocations to 64 KiB only, so a larger region is reserved to find
// an aligned address, released, and the block is taken there; another thread may take that
// address in between, hence the few tries.
#include "platform/win32/windows_api.h"

#include <cstdint>

#include "platform/platform.h"

namespace platform {

void* AllocateLargeBlock(size_t size) {
  if (size == 0 || size % kLargeBlock != 0) return nullptr;
  for (int attempt = 0; attempt < 8; ++attempt) {
    void* region = VirtualAlloc(nullptr, size + kLargeBlock, MEM_RESERVE, PAGE_NOACCESS);
    if (!region) return nullptr;
    uintptr_t start = reinterpret_cast<uintptr_t>(region);
    uintptr_t aligned = (start + kLargeBlock - 1) & ~(uintptr_t{kLargeBlock} - 1);
    VirtualFree(region, 0, MEM_RELEASE);
    void* block = VirtualAlloc(reinterpret_cast<void*>(aligned), size, MEM_RESERVE | MEM_COMMIT, PAGE_READWRITE);
    if (block) return block;
  }
  return nullptr;
}

void FreeLargeBlock(void* block, size_t) {
  if (block) VirtualFree(block, 0, MEM_RELEASE);
}

// The process heap has no setting for this: it keeps freed blocks for reuse after its own
// policy, and that is left as it is.
void KeepFreedMemory() {}

}  // namespace platform
