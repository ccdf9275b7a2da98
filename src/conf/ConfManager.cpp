/*
 * Provides the shared configuration object, whose RSS proxy fallback is on for every runtime kind
 * but desktop.
 */
#include "conf/ConfManager.h"

#include "platform/core/Platform.h"

namespace tolmaren::conf {

ConfManager &ConfManager::instance()
{
    static ConfManager m;
    return m;
}

bool ConfManager::rssServerProxyFallback() const
{
    return platform::Platform::runtimeKind() != QLatin1String(platform::Platform::RUNTIME_DESKTOP);
}

} // namespace tolmaren::conf
