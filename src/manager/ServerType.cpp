#include "manager/ServerType.h"

#include "platform/core/Platform.h"

// Build-time defaults of the hosts; the settings file may replace each.
#ifndef TOLMAREN_PRODUCTION_HOST
#define TOLMAREN_PRODUCTION_HOST "www.tolmaren.com"
#endif
#ifndef TOLMAREN_DEVELOPMENT_HOST
#define TOLMAREN_DEVELOPMENT_HOST "dev.tolmaren.com"
#endif
#ifndef TOLMAREN_LOCAL_DEVELOPMENT_HOST
#define TOLMAREN_LOCAL_DEVELOPMENT_HOST "localtolm"
#endif

namespace tolmaren::manager {

namespace {
QString host(const char *key, const char *defaultHost)
{
    return platform::Platform::setting(QString::fromLatin1(key), QString::fromLatin1(defaultHost)).toString();
}

QString httpOrigin(const QString &host, int port = 0)
{
    return QStringLiteral("http://") + host + (port > 0 ? u':' + QString::number(port) : QString());
}
} // namespace

QString ServerType::LOCALTOLM()
{
    return host("server/localDevelopmentHost", TOLMAREN_LOCAL_DEVELOPMENT_HOST);
}

QString ServerType::origin(const QString &type)
{
    if (type == QLatin1String(PRODUCTION))
        return httpOrigin(host("server/productionHost", TOLMAREN_PRODUCTION_HOST));
    if (type == QLatin1String(DEVELOPER))
        return httpOrigin(host("server/developmentHost", TOLMAREN_DEVELOPMENT_HOST), 8080);
    // Same host as DEVELOPER; the port alone tells the two apart.
    if (type == QLatin1String(DEV2))
        return httpOrigin(host("server/developmentHost", TOLMAREN_DEVELOPMENT_HOST), 8888);
    if (type == QLatin1String(LOCALHOST))
        return httpOrigin(QStringLiteral("localhost"), 8080);
    // Without the emptiness test, an empty host setting would match an empty type and give an
    // origin with no host.
    if (!type.isEmpty() && type == LOCALTOLM())
        return httpOrigin(type, 8080);
    // Callers test for this with isNull.
    return QString();
}

} // namespace tolmaren::manager
