#include "creative/player/content/element/view/ClockPlayer.h"

#include "creative/player/content/element/view/components/QmlItems.h"
#include "log/ILogger.h"
#include "platform/core/Clock.h"
#include "platform/text/DateTimeFormatter.h"
#include "utils/DateUtils.h"

namespace tolmaren::creative::player::content::element::view {

ClockPlayer::ClockPlayer(QQuickItem *parent)
    : base::CreativePlayer(parent)
    , m_displayTimer(TICK_MS, 0)
    , m_textStyle(new components::TextDisplayStyle(this))
{
    m_textStyle->setVerticalAlignment(Qt::AlignVCenter);
}

ClockPlayer::~ClockPlayer()
{
    // The label goes before the style it binds.
    delete m_textDisplay.data();
}

std::shared_ptr<model::ClockPlayerVO> ClockPlayer::clockElement() const
{
    return std::dynamic_pointer_cast<model::ClockPlayerVO>(modelElement());
}

void ClockPlayer::createChildren()
{
    base::CreativePlayer::createChildren();
    auto *content = partAs<QQuickItem>(QStringLiteral("contentGroup"));
    if (!content || !platform::SkinnableComponent::engine())
        return;
    QString error;
    static components::QmlItems labels(QStringLiteral("creative/player/content/element/view/ClockPlayerLabel.qml"), "textStyle");
    QQuickItem *label = labels.create(content, m_textStyle, &error);
    if (!label) {
        log->error(this, QStringLiteral("createChildren"), QStringLiteral("no label for the clock: ") + error);
        return;
    }
    // The QObject parent makes the element the label's owner; the tick is connected only after
    // this, so without a label no tick is handled.
    label->setParent(this);
    m_textDisplay = label;
    connect(&m_displayTimer, &platform::Timer::timer, this, &ClockPlayer::updateTime);
}

void ClockPlayer::updateFromModel(const RecordPtr &previous)
{
    base::CreativePlayer::updateFromModel(previous);
    updateClockElement(previous);
}

// A record of another class gives null from clockElement and leaves the earlier style and format
// in place. Style and formatter are set before updateTime, so the new text is written with both.
void ClockPlayer::updateClockElement(const RecordPtr &)
{
    const std::shared_ptr<model::ClockPlayerVO> record = clockElement();
    if (!record || !m_textDisplay)
        return;
    m_styles = components::TextStyles::fromFormat(record->textFormat);
    m_styles.applyTo(*m_textStyle);
    if (!m_formatter)
        m_formatter = std::make_unique<platform::DateTimeFormatter>();
    const std::optional<QString> &format = record->dateFormat();
    utils::DateUtils::setupFormatter(format ? QVariant(*format) : QVariant(), *m_formatter);
    updateTime();
    if (startOnUpdate)
        start();
}

void ClockPlayer::updateTime()
{
    if (!m_textDisplay || !m_formatter)
        return;
    // The time gets one space on each side, so "10:42" is shown as " 10:42 ".
    const QString text = QLatin1Char(' ') + m_formatter->format(platform::Clock::now()) + QLatin1Char(' ');
    m_textStyle->setText(m_styles.displayText(text));
}

void ClockPlayer::start()
{
    m_displayTimer.start();
}

void ClockPlayer::stop()
{
    m_displayTimer.reset();
}

} // namespace tolmaren::creative::player::content::element::view
