// Large blocks stay off the heap even after glibc has seen one freed, which would otherwise lift
// its threshold above them and leave their pages on the heap for good.
#include "platform/qt/process/large_blocks.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace hoshi {
namespace {

TEST(LargeBlocks, ABlockFreedDoesNotBringTheNextOntoTheHeap) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only glibc's own allocator has this threshold";
#else
    keepLargeBlocksOffHeap();
    // Twice the size of a 4K window's scratch image for a large text, roughly.
    constexpr std::size_t kBlock = std::size_t{4} << 20;
    // The blocks are written to, so that the compiler keeps each allocation.
    const auto use = [](void* p) { static_cast<volatile char*>(p)[0] = 1; };
    void* first = std::malloc(kBlock);
    ASSERT_NE(first, nullptr);
    use(first);
    std::free(first);
    const std::size_t mappedBefore = mallinfo2().hblkhd;
    void* second = std::malloc(kBlock);
    ASSERT_NE(second, nullptr);
    use(second);
    EXPECT_GE(mallinfo2().hblkhd, mappedBefore + kBlock);
    std::free(second);
    EXPECT_EQ(mallinfo2().hblkhd, mappedBefore);
#endif
}

// The kilobytes that `field` (such as "Rss:") gives for the first mapping of this process whose
// line in /proc/self/smaps `mapping` accepts, or -1 when none does.
template <typename Accepts>
long mappingKb(Accepts mapping, const std::string& field) {
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        std::uintptr_t from = 0, to = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> from >> dash >> to && dash == '-') {
            inside = mapping(line, from, to);
            continue;
        }
        if (inside && line.rfind(field, 0) == 0) return std::stol(line.substr(field.size()));
    }
    return -1;
}

#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// The resident kilobytes of the heap that the main thread allocates from.
long heapResidentKb() {
    return mappingKb([](const std::string& line, std::uintptr_t,
                        std::uintptr_t) { return line.find(" [heap]") != std::string::npos; },
                     "Rss:");
}
#endif

TEST(LargeBlocks, FreedHeapPagesGoBackToTheSystem) {
#if !defined(__GLIBC__) || defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "only glibc's own allocator keeps the pages of freed blocks";
#else
    // Small blocks, as a screen's build leaves them: freed, but with one still in use above them
    // all, so that the heap cannot shrink from its top.
    std::vector<void*> blocks;
    for (int i = 0; i < 2048; ++i) {
        blocks.push_back(std::malloc(4000));
        ASSERT_NE(blocks.back(), nullptr);
        static_cast<volatile char*>(blocks.back())[0] = 1;
        static_cast<volatile char*>(blocks.back())[3999] = 1;
    }
    void* above = std::malloc(4000);
    ASSERT_NE(above, nullptr);
    for (void* b : blocks) std::free(b);
    const long before = heapResidentKb();
    ASSERT_GT(before, 0);
    returnFreedHeap();
    const long after = heapResidentKb();
    std::free(above);
    // 8 MB were freed; nearly all of their pages hold nothing but freed blocks.
    EXPECT_LT(after, before - 6 * 1024) << before << " kB before, " << after << " kB after";
#endif
}

}  // namespace
}  // namespace hoshi
