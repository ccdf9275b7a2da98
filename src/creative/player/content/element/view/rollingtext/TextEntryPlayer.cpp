#include "creative/player/content/element/view/rollingtext/TextEntryPlayer.h"

#include "log/Logger.h"
#include "platform/SkinnableComponent.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTextOption>

namespace tolmaren::creative::player::content::element::view::rollingtext {

using platform::LayoutGroup;

namespace {
const QString AFTER = QStringLiteral("after");

const std::shared_ptr<log::ILogger> &logger()
{
    static const auto l = log::Logger::getLogger(
        QStringLiteral("tolmaren::creative::player::content::element::view::rollingtext::TextEntryPlayer"));
    return l;
}

// A plain-text label of the application's engine; none without an engine.
QQuickItem *createLabel(QQuickItem *parent)
{
    QQmlEngine *engine = platform::SkinnableComponent::engine();
    if (!engine)
        return nullptr;
    static QPointer<QQmlEngine> madeWith;
    static QPointer<QQmlComponent> component;
    if (!component || madeWith != engine) {
        delete component.data();
        component = new QQmlComponent(engine, engine);
        component->setData("import QtQuick\nText { textFormat: Text.PlainText; renderType: Text.QtRendering }", QUrl());
        madeWith = engine;
    }
    QObject *object = component->create();
    auto *label = qobject_cast<QQuickItem *>(object);
    if (!label) {
        logger()->error(nullptr, QStringLiteral("createLabel"), component->errorString());
        delete object;
        return nullptr;
    }
    QQmlEngine::setObjectOwnership(label, QQmlEngine::CppOwnership);
    label->setParent(parent);
    label->setParentItem(parent);
    return label;
}

LayoutGroup::LinearLayout linear(LayoutGroup::Orientation orientation, double gap)
{
    LayoutGroup::LinearLayout l;
    l.orientation = orientation;
    l.gap = gap;
    return l;
}

QString orEmpty(const std::optional<QString> &text)
{
    return text.value_or(QString());
}
} // namespace

TextEntryPlayer::TextEntryPlayer(QQuickItem *parent)
    : LayoutGroup(parent)
    , entryVerticalLayout(linear(Orientation::Vertical, COLUMN_GAP))
    , entryHorizontalLayout(linear(Orientation::Horizontal, ROW_GAP))
{
    m_textGroup = new LayoutGroup(this);
    m_textGroup->setLayout(entryVerticalLayout);
    m_firstLabel = createLabel(m_textGroup);
    m_secondLabel = createLabel(m_textGroup);
    m_first.item = m_firstLabel;
    m_second.item = m_secondLabel;
    applyDirection();
}

TextEntryPlayer::~TextEntryPlayer() = default;

void TextEntryPlayer::setTitleFormat(const FormatPtr &format)
{
    m_titleFormat = format;
    m_formatChanged = true;
    invalidateProperties();
}

void TextEntryPlayer::setTextFormat(const FormatPtr &format)
{
    m_textFormat = format;
    m_formatChanged = true;
    invalidateProperties();
}

void TextEntryPlayer::setSpacer(const QString &spacer)
{
    m_spacer = spacer;
    m_contentChanged = true;
    invalidateProperties();
}

void TextEntryPlayer::setTextEntry(const EntryPtr &entry)
{
    m_textEntry = entry;
    m_contentChanged = true;
    invalidateProperties();
}

void TextEntryPlayer::setIsHorizontal(bool horizontal)
{
    if (horizontal != m_isHorizontal)
        m_directionChanged = true;
    m_isHorizontal = horizontal;
    invalidateProperties();
}

void TextEntryPlayer::setTitlePlacement(const std::optional<QString> &placement)
{
    if (placement != m_titlePlacement)
        m_directionChanged = true;
    m_titlePlacement = placement;
    invalidateProperties();
}

TextEntryPlayer::Label &TextEntryPlayer::titleLabel()
{
    return m_titlePlacement == AFTER ? m_second : m_first;
}

TextEntryPlayer::Label &TextEntryPlayer::textLabel()
{
    return m_titlePlacement == AFTER ? m_first : m_second;
}

void TextEntryPlayer::applyDirection()
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    SizeRule group;
    SizeRule label;
    if (m_isHorizontal) {
        m_textGroup->setLayout(entryHorizontalLayout);
        group.percentHeight = 100;
    } else {
        m_textGroup->setLayout(entryVerticalLayout);
        group.percentWidth = 100;
        label.percentWidth = 100;
    }
    label.percentHeight = nan;
    setSizeRule(m_textGroup, group);
    for (QQuickItem *l : {m_firstLabel, m_secondLabel}) {
        if (!l)
            continue;
        // A row shows each label at its text's width; a column wraps.
        l->setProperty("wrapMode", int(m_isHorizontal ? QTextOption::NoWrap : QTextOption::WrapAtWordBoundaryOrAnywhere));
        m_textGroup->setSizeRule(l, label);
    }
}

void TextEntryPlayer::commitProperties()
{
    if (!m_contentChanged && !m_formatChanged && !m_directionChanged)
        return;
    if (m_directionChanged) {
        applyDirection();
        m_directionChanged = false;
    }
    if (m_formatChanged) {
        // A missing format leaves that label's style as it was.
        if (m_titleFormat) {
            m_titleFormat->setTextFormat(titleLabel().styles);
            titleLabel().styles.applyTo(titleLabel().item);
        }
        if (m_textFormat) {
            m_textFormat->setTextFormat(textLabel().styles);
            textLabel().styles.applyTo(textLabel().item);
        }
        m_formatChanged = false;
    }
    if (m_contentChanged) {
        const QString title = m_textEntry ? orEmpty(m_textEntry->title) : QString();
        const QString text = m_textEntry ? orEmpty(m_textEntry->text) : QString();
        // The spacer always ends the entry, whichever label comes second.
        const bool before = m_titlePlacement != AFTER;
        Label &t = titleLabel();
        Label &x = textLabel();
        if (t.item)
            t.item->setProperty("text", t.styles.displayText(before ? title : title + m_spacer));
        if (x.item)
            x.item->setProperty("text", x.styles.displayText(before ? text + m_spacer : text));
        m_contentChanged = false;
    }
}

} // namespace tolmaren::creative::player::content::element::view::rollingtext
