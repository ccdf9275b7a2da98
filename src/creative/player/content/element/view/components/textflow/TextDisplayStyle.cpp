/*
 * Holds the look of a plain-text item as properties. Every setter goes through one helper, which
 * compares, stores and then emits the change signal of that property.
 */
#include "creative/player/content/element/view/components/textflow/TextDisplayStyle.h"

namespace tolmaren::creative::player::content::element::view::components {

namespace {
// Sets the member and tells the skin when the value changed.
template <class T>
void update(TextDisplayStyle *style, T &member, const T &value, void (TextDisplayStyle::*changed)())
{
    // An equal value ends here without a signal, so a binding that writes back what it has read
    // does not loop.
    if (member == value)
        return;
    // Stored before the signal, so that handlers which read the property back get the new value.
    member = value;
    emit(style->*changed)();
}
} // namespace

TextDisplayStyle::TextDisplayStyle(QObject *parent)
    : QObject(parent)
{
}

void TextDisplayStyle::setText(const QString &text)
{
    update(this, m_text, text, &TextDisplayStyle::textChanged);
}

void TextDisplayStyle::setFont(const QFont &font)
{
    update(this, m_font, font, &TextDisplayStyle::fontChanged);
}

void TextDisplayStyle::setColor(const QColor &color)
{
    update(this, m_color, color, &TextDisplayStyle::colorChanged);
}

void TextDisplayStyle::setHorizontalAlignment(int alignment)
{
    update(this, m_horizontalAlignment, alignment, &TextDisplayStyle::horizontalAlignmentChanged);
}

void TextDisplayStyle::setVerticalAlignment(int alignment)
{
    update(this, m_verticalAlignment, alignment, &TextDisplayStyle::verticalAlignmentChanged);
}

void TextDisplayStyle::setWrapped(bool wrapped)
{
    update(this, m_wrapped, wrapped, &TextDisplayStyle::wrappedChanged);
}

} // namespace tolmaren::creative::player::content::element::view::components
