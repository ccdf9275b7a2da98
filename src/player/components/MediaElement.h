#pragma once

#include "platform/ui/FadeEffect.h"
#include "platform/ui/SkinnableComponent.h"
#include "player/components/IMediaElement.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

namespace tolmaren::platform {
class DownloadItem;
}

namespace tolmaren::player::components {

// The base of the playlist's elements: a skinnable component that is its
// own visual element, with the two MediaElementEvent announcements as
// signals and the effects that play when the screen player's container adds
// and removes it.
class MediaElement : public tolmaren::platform::SkinnableComponent, public IMediaElement
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(int debugId MEMBER debugId CONSTANT)
public:
    explicit MediaElement(QQuickItem *parent = nullptr);
    ~MediaElement() override;

    void setWidth(double width) override { QQuickItem::setWidth(width); }
    void setHeight(double height) override { QQuickItem::setHeight(height); }
    QQuickItem *getMediaElement() override { return this; }

    // Its turn comes next: the element may fetch and decode ahead what its
    // start needs, at its present size. It is not on screen yet.
    virtual void preparePlay() {}
    // It has left the screen and is not selected: the element drops what its
    // next start can make again (a decoded picture).
    virtual void releaseDisplay() {}
    // The element sits out its coming turn, as one not loaded yet: its file
    // is still on its way after a turn that ended without it, or its load
    // failed ahead of the turn. The screen player then starts it not and
    // moves on.
    virtual bool sitsOutTurn() const { return false; }
    // Its turn has come and it sits it out (in place of startPlay()).
    virtual void turnSatOut() {}

    platform::FadeEffect *addedEffect() const { return m_addedEffect; }
    void setAddedEffect(platform::FadeEffect *effect) { m_addedEffect = effect; }
    platform::FadeEffect *removedEffect() const { return m_removedEffect; }
    void setRemovedEffect(platform::FadeEffect *effect) { m_removedEffect = effect; }

    // Names the element in log lines; below 100000.
    int debugId;

signals:
    // MediaElementEvent::START_DURATION_PLAY
    void startDurationPlay();
    // MediaElementEvent::FINISH_DURATION_PLAY
    void finishDurationPlay();

protected:
    // Unhooks the element from the download, empties the pointer and
    // removes the item from the download queue by the item itself: another
    // element may hold one of the same address.
    void removeDownload(QPointer<platform::DownloadItem> &download);

private:
    QPointer<platform::FadeEffect> m_addedEffect;
    QPointer<platform::FadeEffect> m_removedEffect;
};

} // namespace tolmaren::player::components
