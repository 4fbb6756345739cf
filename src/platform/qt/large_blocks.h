// How the process's heap treats large blocks, set once at start, and the pages it keeps.
#pragma once

#include <cstddef>

namespace hoshi {

// Serves every block of 128 KiB or more from memory of its own that goes back to the system when
// the block is freed. Call before anything is allocated in earnest.
void keepLargeBlocksOffHeap();

// Gives the system back the pages of the heap that hold only freed blocks. Starting up and
// building a screen free much of what they allocate, and the heap keeps those pages otherwise.
void returnFreedHeap();

// Memory for the pixels of a large image, laid on the system's huge pages where it offers them.
// A row of a 4K image is 15 kB, so drawing down a tall text touches a new 4 kB page on every row,
// far more pages than the processor keeps the addresses of; a 2 MB page holds 136 such rows.
// Returns null when the system gives no memory; free with freeImageMemory and the same size.
void* allocateImageMemory(std::size_t bytes);
void freeImageMemory(void* memory, std::size_t bytes);
// Asks for huge pages under memory that someone else mapped, such as a window's backing store.
// Only the 2 MB pages that lie wholly inside it can be laid so; the system may decline them all.
void adviseHugePages(void* memory, std::size_t bytes);

}  // namespace hoshi
