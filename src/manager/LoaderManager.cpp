#include "manager/LoaderManager.h"

#include "utils/CacheUtil.h"

#include <QUuid>

#include <stdexcept>

namespace tolmaren::manager {

using platform::DownloadItem;
using platform::DownloadOptions;
using utils::CacheUtil;

namespace {
LoaderManager *s_instance = nullptr;
bool s_claimed = false;
} // namespace

QString LoaderManager::claimInstance()
{
    if (s_claimed)
        throw std::logic_error("Only one LoaderManager instance should be instantiated");
    s_claimed = true;
    return QStringLiteral("LoaderManager_") + QUuid::createUuid().toString(QUuid::WithoutBraces);
}

LoaderManager::LoaderManager(bool cacheToLocaleFile, QObject *parent)
    : DownloadQueue(claimInstance(), parent)
    , m_cacheToLocaleFile(cacheToLocaleFile)
{
    s_instance = this;
    // The file cache asks the live queue whether caching is on.
    utils::CacheUtil::setSwitchSource([this] { return m_cacheToLocaleFile; });
}

LoaderManager::~LoaderManager()
{
    if (s_instance == this)
        utils::CacheUtil::setSwitchSource(nullptr);
    s_instance = nullptr;
    s_claimed = false;
}

LoaderManager *LoaderManager::instance()
{
    return s_instance;
}

DownloadItem *LoaderManager::add(const QString &url, const DownloadOptions &options)
{
    if (!m_cacheToLocaleFile)
        return append(url, options);

    DownloadItem *item = nullptr;
    if (!options.updateContent && CacheUtil::isCached(url)) {
        // Served from the cache file; the network address stands behind it
        // in case the file is gone or unreadable when the item loads.
        item = append(CacheUtil::getFilePath(url), options);
        item->setLocalCopy(true);
        item->setFallbackUrl(url);
    } else {
        item = append(url, options);
        // Another item of the address may fill the cache before this one
        // loads: it then reads that copy.
        if (!options.updateContent)
            item->setCopyLookup([url] { return CacheUtil::isCached(url) ? CacheUtil::getFilePath(url) : QString(); });
    }
    writeToCache(item, url);
    return item;
}

void LoaderManager::writeToCache(DownloadItem *item, const QString &key)
{
    // Media files stream to their cache file as they arrive; copies read
    // from the cache are not written back (the writer refuses file sources).
    if (item->type() == DownloadOptions::Type::Binary || item->options().contentUnread)
        item->setSink(CacheUtil::createFileWriter(key));
}

} // namespace tolmaren::manager
