#pragma once

#include "creative/player/content/element/view/base/CreativePlayer.h"
#include "platform/core/Timer.h"

#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tolmaren::platform {
class FadeEffect;
}

namespace tolmaren::creative::player::content::element::view::base {

class IGalleryItem;
class IGalleryLoader;

// The view that shows the items of an item source one after another, each
// for its own duration (at least 3 s), the new item view fading in over the
// old one for 800 ms. While the source loads for the first time a loading
// indicator shows after a delay; an error of the source shows in the error
// overlay and halts the cycle until the next start. Stop takes every item
// view off screen and leaves nothing pending.
//
// The source may be the gallery itself (a subclass that is also an
// IGalleryLoader); the gallery does not own it. The item views the source
// hands out are the gallery's from the moment they are shown.
class GalleryPlayer : public tolmaren::creative::player::content::element::view::base::CreativePlayer
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("element views are made by the view factory")
public:
    static constexpr double FADE_DURATION = 800;
    static constexpr qint64 MIN_ITEM_DELAY = 3000;
    static constexpr qint64 DEFAULT_DELAY = 10000;

    explicit GalleryPlayer(IGalleryLoader *loader, QQuickItem *parent = nullptr);
    ~GalleryPlayer() override;

    IGalleryLoader *loader() const { return m_loader; }

    // Stops a started gallery, applies the record (and hands it to a
    // separate source) and starts it again.
    void updateFromModel(const RecordPtr &previous) override;

    void start() override;
    void stop() override;
    // Stops the gallery for good: a destroyed gallery does not start again.
    void destroyPlayer() override;

    bool isStarted() const { return m_started; }
    // The cycle runs: the source's load completed after the start.
    bool playing() const { return m_playing; }
    // The item view on screen, or none.
    QQuickItem *prevPlayer() const { return m_prevPlayer; }
    const platform::Timer &changeTimer() const { return m_changeTimer; }
    platform::FadeEffect *childInEffect() const { return m_childInEffect.get(); }
    platform::FadeEffect *childOutEffect() const { return m_childOutEffect.get(); }
    // The skin's content layer, where the item views go; none before the
    // skin exists.
    QQuickItem *itemsContainer() const;

    // The time an item with that duration (seconds) stays on screen; an
    // item of none stays the shortest time.
    static qint64 itemDelay(const IGalleryItem *item);

protected:
    // Sizes a new item view to the gallery's content and, unless it is the
    // first item view of the gallery's life, fades it in once it is created.
    virtual void setupChildPlayer(QQuickItem *player, IGalleryItem *item);
    // Stops, removes, releases and deletes an item view.
    virtual void removePlayer(QQuickItem *player);
    // The source's load completed (or it was loaded already): the cycle
    // starts at once unless it runs.
    virtual void startOnLoaderComplete();

    int loadingIndicatorDelay = 1000;

private:
    bool loaderIsSelf() const;
    void onChangeTimer();
    void step();
    QQuickItem *itemsParent();
    void addItem(QQuickItem *player, IGalleryItem *item);
    void startItem(QQuickItem *player);
    void leaveItem();
    void playInEffect(QQuickItem *player);
    void onOutEffectEnd(QQuickItem *target);
    void endEffects();
    void logLoaded(const QString &operation) const;

    IGalleryLoader *m_loader;
    QPointer<QQuickItem> m_prevPlayer;
    bool m_started = false;
    bool m_playing = false;
    bool m_itemShown = false;
    bool m_destroyed = false;
    // Counts the stops, so that a step can tell it was overtaken.
    quint64 m_run = 0;
    std::unique_ptr<platform::FadeEffect> m_childInEffect;
    std::unique_ptr<platform::FadeEffect> m_childOutEffect;
    platform::Timer m_changeTimer;
};

} // namespace tolmaren::creative::player::content::element::view::base
