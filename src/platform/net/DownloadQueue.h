#pragma once

#include "platform/net/DownloadItem.h"

#include <QList>
#include <QObject>

namespace tolmaren::platform {

// A queue of downloads added by address. Nothing starts the queue as a
// whole: each item starts with its own load(). One address may stand in it
// more than once; remove(item) drops exactly that item.
class DownloadQueue : public QObject
{
    Q_OBJECT
public:
    explicit DownloadQueue(const QString &name, QObject *parent = nullptr);
    ~DownloadQueue() override;

    const QString &name() const { return m_name; }

    // A new item for the address, held until its load().
    virtual DownloadItem *add(const QString &url, const DownloadOptions &options = {});
    // The first item added under the address text, or none.
    DownloadItem *get(const QString &url) const;
    // Stops the item and drops it (it is deleted from the event loop).
    bool remove(DownloadItem *item);
    // Removes the first item added under the address text.
    bool remove(const QString &url);
    const QList<DownloadItem *> &items() const { return m_items; }

protected:
    DownloadItem *append(const QString &url, const DownloadOptions &options);

private:
    QString m_name;
    QList<DownloadItem *> m_items;
};

} // namespace tolmaren::platform
