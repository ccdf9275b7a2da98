#pragma once

// What the benchmarks share: a private user folder with the file cache on,
// pictures and playlists put into the cache, the skins' engine, and readings
// of time, processor use and resident memory.

#include "app/MobilePlayer.h"
#include "manager/LoaderManager.h"
#include "manager/ServerManager.h"
#include "platform/core/Platform.h"
#include "platform/ui/SkinnableComponent.h"
#include "platform/core/Timer.h"
#include "player/model/PlaylistItemVO.h"
#include "utils/CacheUtil.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QProcessEnvironment>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <functional>

namespace tolmaren::bench {

// Nothing listens on this port: every request fails at once.
inline const QString DEAD_SERVICE = QStringLiteral("http://127.0.0.1:1");

// Headless unless the caller chose a platform.
inline void defaultToOffscreen()
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (qEnvironmentVariableIsEmpty("QT_QUICK_BACKEND"))
        qputenv("QT_QUICK_BACKEND", "software");
}

// A fresh user folder and settings file pointing at a dead service.
struct UserFolder {
    QTemporaryDir dir;
    UserFolder()
    {
        platform::Platform::setUserFolder(dir.path());
        platform::Platform::setSettingsFile(dir.filePath(QStringLiteral("settings.ini")));
        platform::Platform::settings().setValue(QStringLiteral("server/pageUrl"), DEAD_SERVICE);
        platform::Platform::settings().sync();
        manager::ServerManager::PLAYER_SERVER = DEAD_SERVICE + QStringLiteral("/PlayerBackend");
    }
};

inline QByteArray pictureBytes(const QColor &colour, const QSize &size = QSize(1280, 720))
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpg");
    return bytes;
}

// A photo-like picture: smooth colour fields with fine grain, so that it
// compresses and decodes as a camera's JPEG does; each seed gives another.
inline QByteArray photoBytes(quint32 seed, const QSize &size = QSize(1920, 1080))
{
    QImage image(size, QImage::Format_RGB32);
    quint32 noise = seed * 2654435761u + 1;
    const double phase = seed * 0.7;
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            noise ^= noise << 13;
            noise ^= noise >> 17;
            noise ^= noise << 5;
            const int grain = int(noise % 17) - 8;
            const double u = double(x) / size.width(), v = double(y) / size.height();
            const int r = int(128 + 100 * std::sin(6 * u + phase) * std::cos(3 * v)) + grain;
            const int g = int(128 + 90 * std::sin(4 * v + 2 * u + phase)) + grain;
            const int b = int(128 + 80 * std::cos(5 * u * v + phase)) + grain;
            line[x] = qRgb(qBound(0, r, 255), qBound(0, g, 255), qBound(0, b, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "jpg", 85);
    return bytes;
}

inline QJsonObject itemObject(const QString &creativeKey, double duration)
{
    return QJsonObject{{QStringLiteral("duration"), duration},
                       {QStringLiteral("creativeKey"), creativeKey},
                       {QStringLiteral("startDate"), QStringLiteral("0000-00-00 00:00:00")},
                       {QStringLiteral("expireDate"), QStringLiteral("9999-12-30 00:00:00")},
                       {QStringLiteral("modified"), 1}};
}

// Files of the given keys put into the file cache under their download
// addresses, and the list of their items; the list also under a screen key
// when one is given. Needs the cache switch on.
inline player::model::PlaylistItemList cacheItems(const QList<QPair<QString, QByteArray>> &files, double duration,
                                                  const QString &screenKey = QString())
{
    player::model::PlaylistItemList list;
    for (const auto &[key, bytes] : files) {
        utils::CacheUtil::cacheBytesToFile(bytes, manager::ServerManager::PLAYER_SERVER + QStringLiteral("/creative/get/") + key);
        list << std::make_shared<player::model::PlaylistItemVO>(itemObject(key, duration));
    }
    if (!screenKey.isEmpty()) {
        player::model::PlaylistItemVO::registerClassAlias();
        utils::CacheUtil::cacheObjectToFile(player::model::PlaylistItemVO::listToStored(list), screenKey);
    }
    return list;
}

// One-colour pictures of the given keys, cached as cacheItems() does.
inline player::model::PlaylistItemList cachePictures(const QList<QPair<QString, QColor>> &pictures, double duration,
                                                     const QString &screenKey = QString())
{
    QList<QPair<QString, QByteArray>> files;
    for (const auto &[key, colour] : pictures)
        files.append({key, pictureBytes(colour)});
    return cacheItems(files, duration, screenKey);
}

inline void useSkinEngine(QObject *owner)
{
    auto *engine = new QQmlEngine(owner);
    engine->addImportPath(QStringLiteral("qrc:/"));
    platform::SkinnableComponent::setEngine(engine);
}

// A fresh home folder for a child player: its settings name the service and
// its store plays the screen automatically. Returns the child's environment.
inline QProcessEnvironment playerHome(const QTemporaryDir &home, const QString &serviceUrl, const QString &screenKey)
{
    const QString appId = QString::fromLatin1(app::MobilePlayer::APPLICATION_ID);
    QDir(home.path()).mkpath(QStringLiteral(".config/Tolmaren"));
    QDir(home.path()).mkpath(QStringLiteral("Tolmaren/Store/") + appId);
    const auto write = [&](const QString &path, const QString &text) {
        QFile file(home.filePath(path));
        file.open(QIODevice::WriteOnly);
        file.write(text.toUtf8());
    };
    write(QStringLiteral(".config/Tolmaren/") + appId + QStringLiteral(".ini"), QStringLiteral("[server]\npageUrl=") + serviceUrl + u'\n');
    write(QStringLiteral("Tolmaren/Store/") + appId + QStringLiteral("/runAutomatically.ini"),
          QStringLiteral("[General]\nrunAutomatically=true\nscreenKey=") + screenKey + u'\n');
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("HOME"), home.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
    return env;
}

inline double wallMs()
{
    using namespace std::chrono;
    return duration<double, std::milli>(steady_clock::now().time_since_epoch()).count();
}

// Processor time of the process, user and system, in ms.
inline double cpuMs()
{
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return (u.ru_utime.tv_sec + u.ru_stime.tv_sec) * 1000.0 + (u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1000.0;
}

// Resident memory in kB.
inline long residentKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLong() * (sysconf(_SC_PAGESIZE) / 1024) : -1;
}

// A field of /proc/self/status in kB (VmRSS, RssAnon, VmHWM...).
inline long statusKb(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray prefix = QByteArray(field) + ':';
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).trimmed().split(' ').value(0).toLong();
    return -1;
}

// Runs the event loop until done() or the time limit (real time); false on
// the limit. It sleeps between events, waking every 10 ms to look.
inline bool runUntil(const std::function<bool()> &done, double limitMs = 30000)
{
    platform::Timer wake(10, 0);
    wake.start();
    const double end = wallMs() + limitMs;
    while (!done()) {
        if (wallMs() > end)
            return false;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    return true;
}

// Asks the window for a frame and waits until it is on screen.
inline void runUntilNextFrame(QQuickWindow &window)
{
    bool swapped = false;
    const auto connection = QObject::connect(&window, &QQuickWindow::frameSwapped, [&] { swapped = true; });
    window.update();
    runUntil([&] { return swapped; }, 300000);
    QObject::disconnect(connection);
}

} // namespace tolmaren::bench
