// The heap's threshold for large blocks, fixed, and its freed pages given back.
#include "platform/qt/large_blocks.h"

// Any C library header says which C library this is.
#include <cstdlib>

#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#if defined(__linux__)
#include <sys/mman.h>
#include <unistd.h>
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

namespace {

constexpr std::size_t kHugePage = std::size_t{2} << 20;

}  // namespace

#if defined(__linux__)

void* allocateImageMemory(std::size_t bytes) {
    // Smaller than one huge page, it could not lie on one: the heap serves it as any block.
    if (bytes < kHugePage) return std::malloc(bytes);
    const auto page = static_cast<std::uintptr_t>(sysconf(_SC_PAGESIZE));
    const std::uintptr_t length = (bytes + page - 1) / page * page;
    // A huge page to spare, so that the memory can start on a huge page's boundary; the spare
    // pages on either side go back at once.
    const std::uintptr_t span = length + kHugePage;
    void* mapped = mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    const auto base = reinterpret_cast<std::uintptr_t>(mapped);
    const std::uintptr_t start = (base + kHugePage - 1) & ~(kHugePage - 1);
    if (start > base) munmap(mapped, start - base);
    if (base + span > start + length) {
        munmap(reinterpret_cast<void*>(start + length), base + span - (start + length));
    }
    void* memory = reinterpret_cast<void*>(start);
    madvise(memory, length, MADV_HUGEPAGE);
    return memory;
}

void freeImageMemory(void* memory, std::size_t bytes) {
    if (!memory) return;
    if (bytes < kHugePage) {
        std::free(memory);
        return;
    }
    munmap(memory, bytes);
}

void adviseHugePages(void* memory, std::size_t bytes) {
    const auto from = reinterpret_cast<std::uintptr_t>(memory);
    const std::uintptr_t start = (from + kHugePage - 1) & ~(kHugePage - 1);
    const std::uintptr_t end = (from + bytes) & ~(kHugePage - 1);
    if (start < end) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

#else

void* allocateImageMemory(std::size_t bytes) {
    return std::malloc(bytes);
}

void freeImageMemory(void* memory, std::size_t) {
    std::free(memory);
}

void adviseHugePages(void*, std::size_t) {}

#endif

}  // namespace hoshi
