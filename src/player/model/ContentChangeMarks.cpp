#include "player/model/ContentChangeMarks.h"

#include "log/Logger.h"
#include "utils/CacheUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QVariantMap>

#include <algorithm>

namespace tolmaren::player::model {

using ::tolmaren::utils::CacheUtil;

namespace {
const std::shared_ptr<log::ILogger> &logger()
{
    static const auto l = log::Logger::getLogger(QStringLiteral("tolmaren::player::model::ContentChangeMarks"));
    return l;
}
} // namespace

ContentChangeMarks &ContentChangeMarks::instance()
{
    // Never destroyed: it may be used until the process ends.
    static ContentChangeMarks *marks = new ContentChangeMarks();
    return *marks;
}

ContentChangeMarks::ContentChangeMarks()
{
    // What changed in the last turn is written before the application goes.
    if (QCoreApplication *app = QCoreApplication::instance())
        connect(app, &QCoreApplication::aboutToQuit, this, &ContentChangeMarks::flush);
}

bool ContentChangeMarks::mark(const QString &creativeKey)
{
    if (!CacheUtil::canCacheToFile())
        return false;
    useCurrentFolder();
    const auto it = m_marks.constFind(creativeKey);
    if (it != m_marks.constEnd())
        return *it;
    const bool value = oldMark(creativeKey);
    // Held from now on, so that the old entry is read once; a mark found
    // there goes into the map.
    m_marks.insert(creativeKey, value);
    if (value) {
        m_dirty = true;
        storeSoon();
    }
    bound();
    return value;
}

bool ContentChangeMarks::oldMark(const QString &creativeKey)
{
    const QString key = creativeKey + OLD_SUFFIX;
    // By name first: a look at the file of every key of a long new list
    // would hold the thread for tens of milliseconds.
    if (!m_oldEntries) {
        const QStringList names = QDir(m_folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
        m_oldEntries.emplace(names.cbegin(), names.cend());
    }
    if (!m_oldEntries->contains(CacheUtil::fileNameForKey(key)))
        return false;
    const QVariant old = CacheUtil::loadObjectFromFile(key);
    return old.metaType().id() == QMetaType::Bool && old.toBool();
}

void ContentChangeMarks::setMark(const QString &creativeKey, bool value)
{
    if (!CacheUtil::canCacheToFile())
        return;
    useCurrentFolder();
    const auto it = m_marks.find(creativeKey);
    if (it != m_marks.end() && *it == value)
        return;
    m_marks.insert(creativeKey, value);
    bound();
    m_dirty = true;
    storeSoon();
}

void ContentChangeMarks::keepStored()
{
    if (!CacheUtil::canCacheToFile() || m_folder != CacheUtil::cacheFolder() || m_dirty || m_writing)
        return;
    if (CacheUtil::isCached(STORE_KEY) || std::find(m_marks.cbegin(), m_marks.cend(), true) == m_marks.cend())
        return;
    logger()->info(nullptr, QStringLiteral("keepStored"), QStringLiteral("The stored content-change marks are gone, storing them again"));
    m_dirty = true;
    storeSoon();
}

void ContentChangeMarks::flush()
{
    // The write under way, then one of what changed since.
    CacheUtil::waitForBackgroundWrites();
    if (m_dirty) {
        store();
        CacheUtil::waitForBackgroundWrites();
    }
}

void ContentChangeMarks::useCurrentFolder()
{
    const QString folder = CacheUtil::cacheFolder();
    if (folder == m_folder)
        return;
    // Only tests move the cache: the marks start again from what the new
    // folder holds, once a write to the old one is done.
    CacheUtil::waitForBackgroundWrites();
    ++m_generation;
    m_folder = folder;
    m_marks.clear();
    m_oldEntries.reset();
    m_dirty = false;
    const QVariant stored = CacheUtil::loadObjectFromFile(STORE_KEY);
    if (!stored.isValid())
        return;
    if (stored.metaType().id() != QMetaType::QVariantMap) {
        logger()->warn(nullptr, QStringLiteral("load"), QStringLiteral("The stored content-change marks are no map, ignored"));
        return;
    }
    const QVariantMap map = stored.toMap();
    m_marks.reserve(map.size());
    for (auto it = map.cbegin(); it != map.cend(); ++it) {
        if (it->metaType().id() == QMetaType::Bool)
            m_marks.insert(it.key(), it->toBool());
    }
    bound();
}

void ContentChangeMarks::bound()
{
    if (m_marks.size() <= MAX_MARKS)
        return;
    m_marks.removeIf([](const QHash<QString, bool>::iterator it) { return !it.value(); });
    if (m_marks.size() <= MAX_MARKS)
        return;
    const qsizetype before = m_marks.size();
    while (m_marks.size() > MAX_MARKS * 3 / 4)
        m_marks.erase(m_marks.begin());
    logger()->warn(nullptr, QStringLiteral("bound"),
                   QStringLiteral("%1 creatives marked as changed, the marks of %2 are dropped")
                       .arg(before)
                       .arg(before - m_marks.size()));
    m_dirty = true;
}

void ContentChangeMarks::storeSoon()
{
    if (m_storeQueued)
        return;
    m_storeQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_storeQueued = false;
            store();
        },
        Qt::QueuedConnection);
}

void ContentChangeMarks::store()
{
    // One write at a time: the next follows when this one is done.
    if (!m_dirty || m_writing || m_folder != CacheUtil::cacheFolder())
        return;
    m_dirty = false;
    m_writing = true;
    const QHash<QString, bool> marks = m_marks;
    const quint64 generation = m_generation;
    CacheUtil::cacheObjectToFileInBackground(
        [marks] {
            QVariantMap map;
            for (auto it = marks.cbegin(); it != marks.cend(); ++it)
                map.insert(it.key(), it.value());
            return QVariant(map);
        },
        STORE_KEY, this, [this, generation](bool stored) { onStored(stored, generation); });
}

void ContentChangeMarks::onStored(bool stored, quint64 generation)
{
    m_writing = false;
    if (generation != m_generation)
        return;
    // A failed write is tried again with the next change.
    const bool changedSince = m_dirty;
    if (!stored)
        m_dirty = true;
    if (changedSince)
        storeSoon();
}

} // namespace tolmaren::player::model
