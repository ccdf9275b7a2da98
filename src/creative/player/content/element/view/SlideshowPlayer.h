#pragma once

#include "creative/player/content/element/model/SlideshowPlayerVO.h"
#include "creative/player/content/element/view/base/ContainerPlayer.h"
#include "platform/core/Timer.h"

#include <QList>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tolmaren::platform {
class FadeEffect;
}

namespace tolmaren::creative::player::content::element::view {

// The view of a slide-show record: its child views are shown one at a time,
// each for its record's timelineDuration (at least 3 s), with a 500 ms fade
// between one and the next, looping while started. Every start begins again
// with the first child; stop hides the child on screen and leaves no step
// pending.
class SlideshowPlayer : public tolmaren::creative::player::content::element::view::base::ContainerPlayer
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("element views are made by the view factory")
public:
    static constexpr double FADE_DURATION = 500;
    static constexpr double MIN_DURATION_MS = 3000;
    static constexpr double DEFAULT_DELAY_MS = 10000;

    explicit SlideshowPlayer(QQuickItem *parent = nullptr);
    ~SlideshowPlayer() override;

    // The record as a slide-show record, or none.
    std::shared_ptr<model::SlideshowPlayerVO> slideshowElement() const;

    // Stops a started slide show, rebuilds its children and starts it again.
    void updateFromModel(const RecordPtr &previous) override;

    // Index of the child shown first.
    int startIndex = 0;

    // The position of the child view on screen, -1 for none. Writing it fades
    // the old one out and the new one in.
    int selectedIndex() const { return m_selectedIndex; }
    void setSelectedIndex(int index);

    void start() override;
    void stop() override;
    // Stops the show at once, with no fade left running, then destroys the
    // child views. A destroyed slide show does not start again.
    void destroyPlayer() override;

    bool started() const { return m_started; }
    const platform::Timer &changeTimer() const { return m_changeTimer; }
    platform::FadeEffect *childInEffect() const { return m_childInEffect.get(); }
    platform::FadeEffect *childOutEffect() const { return m_childOutEffect.get(); }
    // The child view being left until its fade-out ends, or none.
    base::CreativePlayer *prevPlayer() const { return m_prevPlayer; }
    // The number of child views taking part in the show.
    int slideCount() const { return int(m_slides.size()); }

    // The delay of a child with that timelineDuration (seconds).
    static double slideDelay(double timelineDuration);

signals:
    // After every step: the index before and after it.
    void change(int oldIndex, int newIndex);

protected:
    void setupChildPlayer(base::CreativePlayer *player, const RecordPtr &record) override;

private:
    // A child view with the record it was built from: when a record gets no
    // view, the views behind it still take their own records' durations.
    struct Slide {
        QPointer<base::CreativePlayer> view;
        RecordPtr record;
        bool visible = false;
    };

    base::CreativePlayer *slideAt(int index) const;
    int indexOf(const QQuickItem *view) const;
    void setSlideVisible(int index, bool visible);
    void showSlide(int index);
    void hideSlide(int index);
    void dropPrevPlayer();
    void onChangeTimer();
    void step();
    void onOutFadeEnd(QQuickItem *target);
    void endFades();

    platform::Timer m_changeTimer;
    std::unique_ptr<platform::FadeEffect> m_childInEffect;
    std::unique_ptr<platform::FadeEffect> m_childOutEffect;
    QList<Slide> m_slides;
    QPointer<base::CreativePlayer> m_prevPlayer;
    int m_selectedIndex = -1;
    bool m_started = false;
    // Counts the stops, so that a step can tell it was overtaken.
    quint64 m_run = 0;
    bool m_destroyed = false;
};

} // namespace tolmaren::creative::player::content::element::view
