#pragma once

#include "creative/player/content/element/model/ClockPlayerVO.h"
#include "creative/player/content/element/view/base/CreativePlayer.h"
#include "creative/player/content/element/view/components/textflow/TextDisplayStyle.h"
#include "creative/player/content/element/view/components/textflow/TextStyles.h"
#include "platform/core/Timer.h"

#include <QPointer>

#include <memory>

namespace tolmaren::platform {
class DateTimeFormatter;
}

namespace tolmaren::creative::player::content::element::view {

// The view of a clock record: the local date or time in the record's date
// format and text format, written again every second while the view is
// started. Stopped, it keeps the text of its last update.
class ClockPlayer : public base::CreativePlayer
{
    Q_OBJECT
public:
    static constexpr double TICK_MS = 1000;

    explicit ClockPlayer(QQuickItem *parent = nullptr);
    ~ClockPlayer() override;

    std::shared_ptr<model::ClockPlayerVO> clockElement() const;
    // The label that shows the time, made with the view's parts.
    QQuickItem *textDisplay() const { return m_textDisplay; }
    // What the label shows; vertically centred until a record says otherwise.
    components::TextDisplayStyle *textStyle() const { return m_textStyle; }
    const platform::Timer &displayTimer() const { return m_displayTimer; }

    // When set, applying a record also starts the clock.
    bool startOnUpdate = false;

    void updateFromModel(const RecordPtr &previous) override;
    // The first tick comes one second after the start.
    void start() override;
    void stop() override;

protected:
    void createChildren() override;
    void updateClockElement(const RecordPtr &previous);

private:
    void updateTime();

    platform::Timer m_displayTimer;
    std::unique_ptr<platform::DateTimeFormatter> m_formatter;
    components::TextStyles m_styles;
    components::TextDisplayStyle *m_textStyle;
    QPointer<QQuickItem> m_textDisplay;
};

} // namespace tolmaren::creative::player::content::element::view
