/*
 * Owns its downloads in the order they were added; get() and remove(url) take the first exact
 * match of the address text.
 */
#include "platform/net/DownloadQueue.h"

namespace tolmaren::platform {

DownloadQueue::DownloadQueue(const QString &name, QObject *parent)
    : QObject(parent)
    , m_name(name)
{
}

DownloadQueue::~DownloadQueue()
{
    // The list is emptied before the items die, so nothing reached from their destructors finds
    // them through get().
    const QList<DownloadItem *> items = m_items;
    m_items.clear();
    qDeleteAll(items);
}

DownloadItem *DownloadQueue::add(const QString &url, const DownloadOptions &options)
{
    return append(url, options);
}

DownloadItem *DownloadQueue::append(const QString &url, const DownloadOptions &options)
{
    auto *item = new DownloadItem(url, options, this);
    m_items.append(item);
    return item;
}

DownloadItem *DownloadQueue::get(const QString &url) const
{
    for (DownloadItem *item : m_items) {
        if (item->url() == url)
            return item;
    }
    return nullptr;
}

bool DownloadQueue::remove(DownloadItem *item)
{
    // Null, an item of another queue or one already removed gives false, so no item is retired
    // twice.
    if (!item || !m_items.removeOne(item))
        return false;
    item->retire();
    item->deleteLater();
    return true;
}

bool DownloadQueue::remove(const QString &url)
{
    return remove(get(url));
}

} // namespace tolmaren::platform
