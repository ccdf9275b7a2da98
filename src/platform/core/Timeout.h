#pragma once

#include "platform/core/Scheduler.h"

namespace tolmaren::platform {

// A one-shot, cancellable deferred call. The handle cancels nothing when it
// goes away; bind the call to a context object to let it die with that.
class Timeout
{
public:
    Timeout() = default;

    static Timeout after(double delayMs, Scheduler::Callback cb, const QObject *context);

    bool pending() const;
    void cancel();

private:
    explicit Timeout(Scheduler::Id id) : m_id(id) {}
    Scheduler::Id m_id = 0;
};

} // namespace tolmaren::platform
