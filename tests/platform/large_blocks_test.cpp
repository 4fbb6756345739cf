// Large blocks stay off the heap even after glibc has seen one freed, which would otherwise lift
// its threshold above them and leave their pages on the heap for good.
#include "platform/qt/large_blocks.h"

#include <gtest/gtest.h>

#include <cstdlib>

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

}  // namespace
}  // namespace hoshi
