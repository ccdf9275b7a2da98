#include "creative/player/content/element/view/ClockPlayer.h"

#include "log/ILogger.h"
#include "platform/Clock.h"
#include "platform/DateTimeFormatter.h"
#include "utils/DateUtils.h"

#include <QQmlComponent>
#include <QQmlEngine>

namespace tolmaren::creative::player::content::element::view {

namespace {
// Filling the content layer (at least 10 x 10, as the view), vertically
// centred, never elided; its other styles come from the record.
const QByteArray LABEL = "import QtQuick\n"
                         "Text {\n"
                         "    anchors.fill: parent\n"
                         "    verticalAlignment: Text.AlignVCenter\n"
                         "    elide: Text.ElideNone\n"
                         "    textFormat: Text.PlainText\n"
                         "}\n";
} // namespace

ClockPlayer::ClockPlayer(QQuickItem *parent)
    : base::CreativePlayer(parent)
    , m_displayTimer(TICK_MS, 0)
{
}

ClockPlayer::~ClockPlayer() = default;

std::shared_ptr<model::ClockPlayerVO> ClockPlayer::clockElement() const
{
    return std::dynamic_pointer_cast<model::ClockPlayerVO>(modelElement());
}

void ClockPlayer::createChildren()
{
    base::CreativePlayer::createChildren();
    QQuickItem *content = partAs<QQuickItem>(QStringLiteral("contentGroup"));
    QQmlEngine *engine = platform::SkinnableComponent::engine();
    if (!content || !engine)
        return;
    QQmlComponent component(engine);
    component.setData(LABEL, QUrl());
    auto *label = qobject_cast<QQuickItem *>(component.beginCreate(engine->rootContext()));
    if (!label) {
        log->error(this, QStringLiteral("createChildren"), QStringLiteral("no label for the clock: ") + component.errorString());
        return;
    }
    QQmlEngine::setObjectOwnership(label, QQmlEngine::CppOwnership);
    label->setParent(this);
    label->setParentItem(content);
    component.completeCreate();
    m_textDisplay = label;
    connect(&m_displayTimer, &platform::Timer::timer, this, &ClockPlayer::updateTime);
}

void ClockPlayer::updateFromModel(const RecordPtr &previous)
{
    base::CreativePlayer::updateFromModel(previous);
    updateClockElement(previous);
}

void ClockPlayer::updateClockElement(const RecordPtr &)
{
    const std::shared_ptr<model::ClockPlayerVO> record = clockElement();
    if (!record || !m_textDisplay)
        return;
    m_styles = components::TextStyles::fromFormat(record->textFormat);
    m_styles.applyTo(m_textDisplay);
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
    const QString text = QLatin1Char(' ') + m_formatter->format(platform::Clock::now()) + QLatin1Char(' ');
    m_textDisplay->setProperty("text", m_styles.displayText(text));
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
