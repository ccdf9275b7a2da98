/*
 * Makes stream connections through a replaceable process-wide factory, falling back to
 * LocalStreamConnection when it is empty. Changing the factory affects only later create() calls,
 * not connections already made.
 */
#include "platform/video/IStreamConnection.h"

#include "platform/video/LocalStreamConnection.h"

namespace tolmaren::platform::video {

namespace {
IStreamConnection::Factory &factory()
{
    static IStreamConnection::Factory f;
    return f;
}
} // namespace

IStreamConnection *IStreamConnection::create(QObject *parent)
{
    if (factory())
        return factory()(parent);
    return new LocalStreamConnection(parent);
}

void IStreamConnection::setFactory(Factory f)
{
    factory() = std::move(f);
}

bool IStreamConnection::platformPlayback()
{
    return !factory();
}

} // namespace tolmaren::platform::video
