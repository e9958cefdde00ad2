#include <malloc.h>

#include "platform/platform.h"

namespace platform {

void KeepFreedMemory() {
#ifdef __GLIBC__
  // Every block from the heap (none mapped on its own and unmapped when freed), and no trimming
  // of the heap's top.
  mallopt(M_MMAP_MAX, 0);
  mallopt(M_TRIM_THRESHOLD, -1);
#endif
}

}  // namespace platform
