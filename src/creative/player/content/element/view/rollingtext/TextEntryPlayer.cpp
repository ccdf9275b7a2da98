/*
 * Lays out one entry's title and text as two labels in an inner group, as a column or, when
 * horizontal, a row. The setters store their value, mark what changed and ask for a properties
 * pass; commitProperties then applies direction, formats and texts in that order. It writes to two
 * style objects that exist from construction on, and the label items bound to them are made at the
 * end of the first pass that has work. The title placement picks which of the two fixed slots
 * carries the title, so the labels never trade places.
 */
#include "creative/player/content/element/view/rollingtext/TextEntryPlayer.h"

#include "creative/player/content/element/view/components/QmlItems.h"
#include "log/Logger.h"
#include "platform/ui/SkinnableComponent.h"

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

// A label of the application's engine bound to that style; none without an
// engine.
QQuickItem *createLabel(QQuickItem *parent, components::TextDisplayStyle *style)
{
    if (!platform::SkinnableComponent::engine())
        return nullptr;
    QString error;
    // Static, so one QmlItems serves the labels of all entries; it is first built once an engine
    // exists.
    static components::QmlItems labels(QStringLiteral("creative/player/content/element/view/rollingtext/TextEntryLabel.qml"),
                                       "textStyle");
    QQuickItem *label = labels.create(parent, style, &error);
    if (!label)
        logger()->error(nullptr, QStringLiteral("createLabel"), error);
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
    // Both style objects must exist before applyDirection, which dereferences them.
    m_first.display = new components::TextDisplayStyle(this);
    m_second.display = new components::TextDisplayStyle(this);
    applyDirection();
}

TextEntryPlayer::~TextEntryPlayer() = default;

void TextEntryPlayer::setTitleFormat(const FormatPtr &format)
{
    // No comparison with the old format: setting the same one again still applies it anew.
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
    // Title and text are read from the entry in the properties pass, not here.
    m_textEntry = entry;
    m_contentChanged = true;
    invalidateProperties();
}

void TextEntryPlayer::setIsHorizontal(bool horizontal)
{
    // The mark is only ever raised here, so switching there and back before the pass still lays
    // the labels out again.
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
    // An unset placement, or one other than "after", compares unequal and puts the title first.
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
    // Wrapping goes to the style object even while no label item exists, as in the constructor;
    // the size rule needs the item.
    for (Label *l : {&m_first, &m_second}) {
        // A row shows each label at its text's width; a column wraps.
        l->display->setWrapped(!m_isHorizontal);
        if (l->item)
            m_textGroup->setSizeRule(l->item, label);
    }
}

void TextEntryPlayer::createLabels()
{
    if (m_labelsCreated)
        return;
    // Set before the attempt, so labels that could not be made are not tried again in later
    // passes.
    m_labelsCreated = true;
    m_firstLabel = createLabel(m_textGroup, m_first.display);
    m_secondLabel = createLabel(m_textGroup, m_second.display);
    m_first.item = m_firstLabel;
    m_second.item = m_secondLabel;
    // The earlier calls found no items, so the new labels get their size rules only now.
    applyDirection();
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
            titleLabel().styles.applyTo(*titleLabel().display);
        }
        if (m_textFormat) {
            m_textFormat->setTextFormat(textLabel().styles);
            textLabel().styles.applyTo(*textLabel().display);
        }
        m_formatChanged = false;
    }
    // Comes after the formats because displayText runs on the same styles objects that they were
    // applied to.
    if (m_contentChanged) {
        const QString title = m_textEntry ? orEmpty(m_textEntry->title) : QString();
        const QString text = m_textEntry ? orEmpty(m_textEntry->text) : QString();
        // The spacer always ends the entry, whichever label comes second.
        const bool before = m_titlePlacement != AFTER;
        Label &t = titleLabel();
        Label &x = textLabel();
        // With title "A", text "B" and spacer " | ", the slots get "A" and "B | "; with placement
        // "after" they get "B" and "A | ". Without an entry both texts are empty and the spacer
        // alone remains.
        t.display->setText(t.styles.displayText(before ? title : title + m_spacer));
        x.display->setText(x.styles.displayText(before ? text + m_spacer : text));
        m_contentChanged = false;
    }
    // Made last, the labels start with what they show.
    createLabels();
}

} // namespace tolmaren::creative::player::content::element::view::rollingtext
