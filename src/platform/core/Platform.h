#pragma once

#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class QSettings;

namespace tolmaren::platform {

// What the system asks of its runtime: the user's folder, the application id,
// the runtime's kind, the debugger flag, the debug console and the settings
// file. Nothing here reads environment variables or the command line.
class Platform
{
public:
    static constexpr const char *RUNTIME_DESKTOP = "Desktop";

    // The user's home folder, where the cache and the logs live.
    static QString userFolder();
    // Resolves a path relative to the user's folder.
    static QString resolveUserPath(const QString &relative);
    // Creates the folder when it is missing and lets only its owner in
    // (0700), as the cache and the logs need; false when it cannot be made.
    static bool makeOwnerFolder(const QString &path);
    // Lets only the owner read and write the file (0600).
    static bool restrictFileToOwner(const QString &path);
    static QString applicationId();
    static QString runtimeKind();
    static bool isDebugger();

    // The application's settings file, holding built-in keys and hosts.
    static QSettings &settings();
    static QVariant setting(const QString &key, const QVariant &defaultValue);

    // A debugger's trace output: lines that do not go to the log.
    static void debugConsole(const QString &line);

    // Seams for tests and for the two application builds.
    static void setUserFolder(const QString &path);
    static void setApplicationId(const QString &id);
    static void setDebugger(bool on);
    static void setRuntimeKind(const QString &kind);
    static void setSettingsFile(const QString &path);
    static void setDebugConsoleSink(std::function<void(const QString &)> sink);
};

} // namespace tolmaren::platform
