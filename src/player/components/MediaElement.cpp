/*
 * Gives each element a random number for the log and one shared way to let go of a queued
 * download.
 */
#include "player/components/MediaElement.h"

#include "manager/LoaderManager.h"
#include "platform/net/DownloadItem.h"
#include "platform/ui/FadeEffect.h"

#include <QRandomGenerator>

namespace tolmaren::player::components {

// bounded(100000) yields 0 to 99999, and two elements can draw the same number.
MediaElement::MediaElement(QQuickItem *parent)
    : SkinnableComponent(parent)
    , debugId(int(QRandomGenerator::global()->bounded(100000)))
{
}

MediaElement::~MediaElement() = default;

void MediaElement::removeDownload(QPointer<platform::DownloadItem> &download)
{
    if (!download)
        return;
    platform::DownloadItem *item = download;
    // The pointer is emptied and the signals are cut before the queue removes the item, so nothing
    // the removal sets off reaches this element.
    download = nullptr;
    disconnect(item, nullptr, this, nullptr);
    if (manager::LoaderManager *queue = manager::LoaderManager::instance())
        queue->remove(item);
}

} // namespace tolmaren::player::components
