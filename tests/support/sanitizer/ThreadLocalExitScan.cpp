// Loads a module with thread-local storage, has many threads each keep a heap
// block only through it, and exits while they live: LeakSanitizer's scan at
// exit must finish and find no leak (the blocks are reachable).
//   tolmaren_threadlocalexitscan MODULE THREADS
#include <dlfcn.h>

#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <thread>

namespace {
// Never destroyed: the threads wait on it until the process ends.
struct Meeting {
    std::mutex mutex;
    std::condition_variable changed;
    int holding = 0;
};
Meeting *s_meeting = nullptr;
} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3)
        return 2;
    void *module = dlopen(argv[1], RTLD_NOW);
    if (!module) {
        std::fprintf(stderr, "%s\n", dlerror());
        return 2;
    }
    auto hold = reinterpret_cast<void (*)(void *)>(dlsym(module, "holdInThreadLocal"));
    if (!hold)
        return 2;
    const int threads = std::atoi(argv[2]);
    s_meeting = new Meeting;
    for (int i = 0; i < threads; ++i)
        // The block of dynamic TLS is the thread's first allocation.
        std::thread([hold, block = std::malloc(8)] {
            hold(block);
            std::unique_lock lock(s_meeting->mutex);
            ++s_meeting->holding;
            s_meeting->changed.notify_all();
            for (;;)
                s_meeting->changed.wait(lock);
        }).detach();
    {
        std::unique_lock lock(s_meeting->mutex);
        s_meeting->changed.wait(lock, [threads] { return s_meeting->holding == threads; });
    }
    std::printf("%d threads hold a block through thread-local storage\n", threads);
    return 0;
}
