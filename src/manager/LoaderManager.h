#pragma once

#include "platform/net/DownloadQueue.h"

namespace tolmaren::manager {

// The application's one download queue, with the file cache on its switch
// cacheToLocaleFile: cached addresses are served from their cache files, and
// every finished download from the network is written to the cache.
class LoaderManager : public platform::DownloadQueue
{
    Q_OBJECT
    Q_PROPERTY(bool cacheToLocaleFile READ cacheToLocaleFile CONSTANT)
public:
    // Throws std::logic_error while another instance is alive.
    explicit LoaderManager(bool cacheToLocaleFile = false, QObject *parent = nullptr);
    ~LoaderManager() override;

    static LoaderManager *instance();

    bool cacheToLocaleFile() const { return m_cacheToLocaleFile; }

    platform::DownloadItem *add(const QString &url, const platform::DownloadOptions &options = {}) override;

private:
    static QString claimInstance();
    void writeToCache(platform::DownloadItem *item, const QString &key);

    bool m_cacheToLocaleFile = false;
};

} // namespace tolmaren::manager
