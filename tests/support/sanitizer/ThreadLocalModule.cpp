// A loaded module with thread-local storage of its own: glibc gives each
// thread that touches it a heap block of dynamic TLS.
namespace {
thread_local void *t_held = nullptr;
}

extern "C" __attribute__((visibility("default"))) void holdInThreadLocal(void *p)
{
    t_held = p;
}
