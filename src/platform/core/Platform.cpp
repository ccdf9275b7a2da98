/*
 * Keeps the process-wide runtime state in one State object, which the setters change and the
 * getters read. The settings file is opened on first use and then kept, so the application id and
 * file path must be set before anything calls settings(). There is no locking around this state.
 */
#include "platform/core/Platform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>

#include <cstdio>

namespace tolmaren::platform {

namespace {
struct State {
    QString userFolder;
    QString applicationId = QStringLiteral("com.tolmaren.player");
#ifdef TOLMAREN_DEBUGGER
    bool debugger = true;
#else
    bool debugger = false;
#endif
    QString runtimeKind = QString::fromLatin1(Platform::RUNTIME_DESKTOP);
    QString settingsFile;
    std::unique_ptr<QSettings> settings;
    std::function<void(const QString &)> consoleSink;
};

// Built on first call, so it is ready even for code that runs during static initialisation.
State &state()
{
    static State s;
    return s;
}
} // namespace

QString Platform::userFolder()
{
    State &s = state();
    return s.userFolder.isEmpty() ? QDir::homePath() : s.userFolder;
}

QString Platform::resolveUserPath(const QString &relative)
{
    // An absolute path comes back unchanged, not placed under the user's folder.
    return QDir(userFolder()).filePath(relative);
}

bool Platform::makeOwnerFolder(const QString &path)
{
    if (!QDir().mkpath(path))
        return false;
    constexpr QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
    // The "User" bits only mirror what this process may do.
    constexpr QFileDevice::Permissions userBits = QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    // A folder already at 0700 is left alone; one at 0755 still has group and other bits after the
    // mask, so its permissions are set.
    return (QFile::permissions(path) & ~userBits) == owner || QFile::setPermissions(path, owner);
}

bool Platform::restrictFileToOwner(const QString &path)
{
    return QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

QString Platform::applicationId()
{
    return state().applicationId;
}

QString Platform::runtimeKind()
{
    return state().runtimeKind;
}

bool Platform::isDebugger()
{
    return state().debugger;
}

QSettings &Platform::settings()
{
    State &s = state();
    // The path is worked out only once: a later setApplicationId() does not move settings that are
    // already open.
    if (!s.settings) {
        QString file = s.settingsFile;
        if (file.isEmpty()) {
            const QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
            file = QDir(dir).filePath(QStringLiteral("Tolmaren/") + s.applicationId + QStringLiteral(".ini"));
        }
        s.settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
    }
    return *s.settings;
}

QVariant Platform::setting(const QString &key, const QVariant &defaultValue)
{
    return settings().value(key, defaultValue);
}

void Platform::debugConsole(const QString &line)
{
    State &s = state();
    if (s.consoleSink) {
        s.consoleSink(line);
        return;
    }
    const QByteArray bytes = line.toUtf8();
    // The line is passed as an argument, not as the format, so percent signs in it print as they
    // are.
    std::fprintf(stderr, "%s\n", bytes.constData());
    std::fflush(stderr);
}

void Platform::setUserFolder(const QString &path)
{
    state().userFolder = path;
}

void Platform::setApplicationId(const QString &id)
{
    state().applicationId = id;
}

void Platform::setDebugger(bool on)
{
    state().debugger = on;
}

void Platform::setRuntimeKind(const QString &kind)
{
    state().runtimeKind = kind;
}

void Platform::setSettingsFile(const QString &path)
{
    State &s = state();
    s.settingsFile = path;
    // Destroys the open settings, so references from an earlier settings() call must not be used
    // afterwards; the next call opens the new path.
    s.settings.reset();
}

void Platform::setDebugConsoleSink(std::function<void(const QString &)> sink)
{
    state().consoleSink = std::move(sink);
}

} // namespace tolmaren::platform
