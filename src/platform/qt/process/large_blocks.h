// How the process's heap treats large blocks, set once at start, and the pages it keeps.
#pragma once

namespace hoshi {

// Serves every block of 128 KiB or more from memory of its own that goes back to the system when
// the block is freed. Call before anything is allocated in earnest.
void keepLargeBlocksOffHeap();

// Gives the system back the pages of the heap that hold only freed blocks. Starting up and
// building a screen free much of what they allocate, and the heap keeps those pages otherwise.
void returnFreedHeap();

}  // namespace hoshi
