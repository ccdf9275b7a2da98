#pragma once

#include "platform/ui/IStyleClient.h"

#include <QColor>
#include <QFont>
#include <QHash>
#include <QStringList>
#include <QTextBlockFormat>
#include <QTextCharFormat>

#include <optional>

class QTextDocument;

namespace tolmaren::creative::player::content::element::model::base {
class TextFormatData;
}

namespace tolmaren::creative::player::content::element::view::components {

class TextDisplayStyle;

// The text styles of a text display, held by their toolkit names with the
// toolkit's values, and what they make in Qt: a font, a colour and
// alignments for the text style a Qt Quick Text or TextEdit binds, or the
// character and block
// formats of a text document. Values the toolkit would not take count as
// unset; unset styles have the toolkit's defaults (Arial 12, black, "start",
// "ltr", "top").
class TextStyles : public platform::IStyleClient
{
public:
    static constexpr double MIN_FONT_SIZE = 1;
    static constexpr double MAX_FONT_SIZE = 720;

    TextStyles() = default;
    // The styles that the text format record sets.
    static TextStyles fromFormat(const model::base::TextFormatData &format);

    void setStyle(const QString &name, const QVariant &value) override;
    QVariant getStyle(const QString &name) const override;

    QFont font() const;
    QColor color() const;
    // Qt::AlignLeft, AlignRight, AlignHCenter or AlignJustify; "start" and
    // "end" resolved by the direction.
    Qt::Alignment horizontalAlignment() const;
    // Qt::AlignTop, AlignVCenter or AlignBottom.
    Qt::Alignment verticalAlignment() const;
    Qt::LayoutDirection direction() const;

    QTextCharFormat charFormat() const;
    QTextBlockFormat blockFormat() const;

    // Sets the font, colour and both alignments of a skin's plain-text item.
    // Call it before filling a TextEdit's document.
    void applyTo(TextDisplayStyle &style) const;
    // applyTo, then the text shown in the styles' direction.
    void showPlainText(TextDisplayStyle &style, const QString &text) const;
    // The text for a Qt Quick item, whose paragraphs take their direction
    // from their first strong character: a paragraph that would run the
    // other way gets a direction mark first.
    QString displayText(const QString &text) const;
    // Replaces the document's content by the text as plain text in these
    // styles; its line breaks start paragraphs. The margin is the display's.
    void fillDocument(QTextDocument &document, const QString &text) const;

    // The toolkit's text values, shared with the markup importer.
    // A comma-separated family list; the device names "_sans", "_serif" and
    // "_typewriter" become the generic families.
    static QStringList fontFamilies(const QString &list);
    static QFont makeFont(const QStringList &families, double size, bool bold, bool italic);
    // "left", "right", "center", "justify", "start", "end"; none for others.
    static std::optional<Qt::Alignment> textAlignment(const QString &value, Qt::LayoutDirection direction);
    // The block alignment for an alignment of textAlignment(): left and
    // right stay on their side whatever the block's direction.
    static Qt::Alignment blockAlignment(Qt::Alignment alignment);
    // The text without the characters a text document reserves for its own
    // structure (frame marks, object replacement).
    static QString documentText(QString text);

private:
    QVariant value(const QString &name, const QVariant &fallback) const;

    QHash<QString, QVariant> m_styles;
};

} // namespace tolmaren::creative::player::content::element::view::components
