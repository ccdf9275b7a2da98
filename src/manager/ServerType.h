#pragma once

#include <QString>

namespace tolmaren::manager {

// The server types from which the base addresses are chosen. Each stands for
// one origin; the hosts are settings with build-time defaults.
class ServerType
{
public:
    static constexpr const char *PRODUCTION = "production";
    static constexpr const char *DEVELOPER = "developer";
    static constexpr const char *DEV2 = "dev2";
    static constexpr const char *LOCALHOST = "localhost";
    // The local development host: the type's text is that host's name.
    static QString LOCALTOLM();

    // "http://" host [":" port] of a type; null for a text that names none.
    static QString origin(const QString &type);
};

} // namespace tolmaren::manager
