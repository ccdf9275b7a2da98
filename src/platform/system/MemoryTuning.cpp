#include "platform/system/MemoryTuning.h"

#include <QThreadPool>

#include <cstdlib> // defines __GLIBC__ on glibc

#ifdef __GLIBC__
#include <malloc.h>
#endif

namespace tolmaren::platform {

void MemoryTuning::apply()
{
#ifdef __GLIBC__
    mallopt(M_MMAP_THRESHOLD, LARGE_BLOCK_BYTES);
    mallopt(M_ARENA_MAX, MAX_HEAPS);
#endif
}

void MemoryTuning::releaseFreeMemory()
{
#ifdef __GLIBC__
    // It walks every heap under its lock: not on the UI thread.
    QThreadPool::globalInstance()->start([] { malloc_trim(0); });
#endif
}

} // namespace tolmaren::platform
