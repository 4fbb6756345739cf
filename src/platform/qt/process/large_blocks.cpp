// The heap's threshold for large blocks, fixed, and its freed pages given back.
#include "platform/qt/process/large_blocks.h"

// Any C library header says which C library this is.
#include <cstdlib>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace hoshi {

void keepLargeBlocksOffHeap() {
#if defined(__GLIBC__)
    // A new large text is drawn once into a scratch image of up to a few megabytes at 4K, then
    // kept as runs of ink. glibc raises its threshold to the size of each large block freed, so
    // that the next such image comes from the heap, and the heap keeps those pages for the life
    // of the program. A fixed threshold gives each image its own mapping, returned when freed.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
#endif
}

void returnFreedHeap() {
#if defined(__GLIBC__)
    malloc_trim(0);
#endif
}

}  // namespace hoshi
