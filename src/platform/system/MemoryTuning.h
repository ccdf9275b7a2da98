#pragma once

namespace tolmaren::platform {

// How the process's allocator treats large blocks and the heaps of threads,
// set once at start-up.
// Decoded pictures (8 MB at full HD) come and go at every turn, decoded on
// pool threads: glibc's sliding threshold would soon keep such blocks in the
// heaps of those threads, so a long playlist held the memory of many
// pictures it no longer shows. With a fixed threshold they are mapped and
// given back to the system when freed.
// Every thread that allocates gets a heap of its own, up to 8 a core, and
// what is freed there stays with that heap: a long playlist answer read on
// a pool thread left its memory in whichever heap that thread had. The
// heaps are few, and their free pages are given back after such work.
class MemoryTuning
{
public:
    static constexpr int LARGE_BLOCK_BYTES = 1 << 20;
    static constexpr int MAX_HEAPS = 4;

    static void apply();
    // Gives the free pages of every heap back to the system, on a pool
    // thread; for after a large piece of work has let its memory go.
    static void releaseFreeMemory();
};

} // namespace tolmaren::platform
