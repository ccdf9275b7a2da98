#pragma once

namespace tolmaren::platform {

// How the process's allocator treats large blocks, set once at start-up.
// Decoded pictures (8 MB at full HD) come and go at every turn, decoded on
// pool threads: glibc's sliding threshold would soon keep such blocks in the
// heaps of those threads, so a long playlist held the memory of many
// pictures it no longer shows. With a fixed threshold they are mapped and
// given back to the system when freed.
class MemoryTuning
{
public:
    static constexpr int LARGE_BLOCK_BYTES = 1 << 20;

    static void apply();
};

} // namespace tolmaren::platform
