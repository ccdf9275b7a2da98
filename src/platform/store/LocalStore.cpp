/*
 * Keeps each named store in an INI file of its own through QSettings, and turns trouble with the
 * file into default values and log warnings. The constructor settles once whether the store is
 * readable, and value() and contains() go by that flag. setValue() reports from the status after
 * its flush.
 */
#include "platform/store/LocalStore.h"

#include "log/Logger.h"
#include "platform/core/Platform.h"

#include <QDir>
#include <QFileInfo>
#include <QSettings>

namespace tolmaren::platform {

namespace {
const std::shared_ptr<log::ILogger> &logger()
{
    static const auto l = log::Logger::getLogger(QStringLiteral("tolmaren::platform::LocalStore"));
    return l;
}
} // namespace

QString LocalStore::pathOf(const QString &name)
{
    return Platform::resolveUserPath(QStringLiteral("Tolmaren/Store/") + Platform::applicationId() + u'/' + name + QStringLiteral(".ini"));
}

std::unique_ptr<LocalStore> LocalStore::getLocal(const QString &name)
{
    return std::unique_ptr<LocalStore>(new LocalStore(pathOf(name)));
}

LocalStore::LocalStore(const QString &path)
{
    const QFileInfo info(path);
    QDir().mkpath(info.absolutePath());
    m_settings = std::make_unique<QSettings>(path, QSettings::IniFormat);
    // The status covers access and format errors; the second test catches something at the path
    // that is not a file, such as a folder. Nothing at the path counts as a readable, empty store.
    if (m_settings->status() != QSettings::NoError || (info.exists() && !info.isFile())) {
        m_readable = false;
        logger()->warn(nullptr,
                       QStringLiteral("getLocal"), QStringLiteral("store cannot be read, using defaults: ") + info.fileName());
    }
}

LocalStore::~LocalStore() = default;

QVariant LocalStore::value(const QString &key, const QVariant &defaultValue) const
{
    return m_readable ? m_settings->value(key, defaultValue) : defaultValue;
}

bool LocalStore::contains(const QString &key) const
{
    return m_readable && m_settings->contains(key);
}

bool LocalStore::setValue(const QString &key, const QVariant &value)
{
    m_settings->setValue(key, value);
    // QSettings would otherwise write later, and the status below would not yet cover this value.
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError) {
        logger()->warn(nullptr, QStringLiteral("setValue"), QStringLiteral("store cannot be written: ") + key);
        return false;
    }
    return true;
}

} // namespace tolmaren::platform
