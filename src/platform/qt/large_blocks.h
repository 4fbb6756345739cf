// How the process's heap treats large blocks, set once at start.
#pragma once

namespace hoshi {

// Serves every block of 128 KiB or more from memory of its own that goes back to the system when
// the block is freed. Call before anything is allocated in earnest.
void keepLargeBlocksOffHeap();

}  // namespace hoshi
