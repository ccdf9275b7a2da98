#pragma once

// What the benchmarks share: a private user folder with the file cache on,
// pictures and playlists put into the cache, the skins' engine, and readings
// of time, processor use and resident memory.

#include "manager/LoaderManager.h"
#include "manager/ServerManager.h"
#include "platform/Platform.h"
#include "platform/SkinnableComponent.h"
#include "platform/Timer.h"
#include "player/model/PlaylistItemVO.h"
#include "utils/CacheUtil.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QJsonObject>
#include <QQmlEngine>
#include <QSettings>
#include <QTemporaryDir>

#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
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

inline QJsonObject itemObject(const QString &creativeKey, double duration)
{
    return QJsonObject{{QStringLiteral("duration"), duration},
                       {QStringLiteral("creativeKey"), creativeKey},
                       {QStringLiteral("startDate"), QStringLiteral("0000-00-00 00:00:00")},
                       {QStringLiteral("expireDate"), QStringLiteral("9999-12-30 00:00:00")},
                       {QStringLiteral("modified"), 1}};
}

// Pictures of the given keys put into the file cache under their download
// addresses, and the list of their items; the list also under a screen key
// when one is given. Needs the cache switch on.
inline player::model::PlaylistItemList cachePictures(const QList<QPair<QString, QColor>> &pictures, double duration,
                                                     const QString &screenKey = QString())
{
    player::model::PlaylistItemList list;
    for (const auto &[key, colour] : pictures) {
        utils::CacheUtil::cacheBytesToFile(pictureBytes(colour),
                                           manager::ServerManager::PLAYER_SERVER + QStringLiteral("/creative/get/") + key);
        list << std::make_shared<player::model::PlaylistItemVO>(itemObject(key, duration));
    }
    if (!screenKey.isEmpty()) {
        player::model::PlaylistItemVO::registerClassAlias();
        utils::CacheUtil::cacheObjectToFile(player::model::PlaylistItemVO::listToStored(list), screenKey);
    }
    return list;
}

inline void useSkinEngine(QObject *owner)
{
    auto *engine = new QQmlEngine(owner);
    engine->addImportPath(QStringLiteral("qrc:/"));
    platform::SkinnableComponent::setEngine(engine);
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

} // namespace tolmaren::bench
