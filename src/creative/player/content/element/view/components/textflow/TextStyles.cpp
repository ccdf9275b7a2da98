/*
 * Keeps named style values in one hash and turns them into Qt fonts, colours, alignments and text
 * formats. Setters only store; each getter reads the hash anew through value() and applies the
 * default there, so a later setStyle() does not reach a document or display style that was already
 * filled. Output takes two routes: applyTo() and showPlainText() feed a display style, while
 * fillDocument() writes block and character formats into a text document. The static helpers hold
 * the parsing rules and need no stored styles.
 */
#include "creative/player/content/element/view/components/textflow/TextStyles.h"

#include "creative/player/content/element/model/base/TextFormatData.h"
#include "creative/player/content/element/view/components/textflow/TextDisplayStyle.h"
#include "utils/ValueReadings.h"

#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <cmath>

namespace tolmaren::creative::player::content::element::view::components {

namespace {

const QString FONT_SIZE = QStringLiteral("fontSize");
const QString FONT_STYLE = QStringLiteral("fontStyle");
const QString FONT_FAMILY = QStringLiteral("fontFamily");
const QString FONT_WEIGHT = QStringLiteral("fontWeight");
const QString TEXT_DECORATION = QStringLiteral("textDecoration");
const QString COLOR = QStringLiteral("color");
const QString TEXT_ALIGN = QStringLiteral("textAlign");
const QString DIRECTION = QStringLiteral("direction");
const QString VERTICAL_ALIGN = QStringLiteral("verticalAlign");

constexpr QChar LRM(0x200E);
constexpr QChar RLM(0x200F);

// Tells a paragraph of only digits, spaces or punctuation from a left-to-right one, since
// isRightToLeft() returns false for both.
bool hasStrongCharacter(const QString &paragraph)
{
    for (const QChar c : paragraph) {
        const QChar::Direction d = c.direction();
        if (d == QChar::DirL || d == QChar::DirR || d == QChar::DirAL)
            return true;
    }
    return false;
}

} // namespace

// The record writes into the new object through the style client interface; what it leaves out
// stays unset and gets its default on reading.
TextStyles TextStyles::fromFormat(const model::base::TextFormatData &format)
{
    TextStyles styles;
    format.setTextFormat(styles);
    return styles;
}

void TextStyles::setStyle(const QString &name, const QVariant &value)
{
    // An invalid variant is the way to unset a style. A valid variant holding null is stored, but
    // value() treats it as unset too.
    if (value.isValid())
        m_styles.insert(name, value);
    else
        m_styles.remove(name);
}

QVariant TextStyles::getStyle(const QString &name) const
{
    return m_styles.value(name);
}

QVariant TextStyles::value(const QString &name, const QVariant &fallback) const
{
    const auto it = m_styles.constFind(name);
    return it == m_styles.constEnd() || it->isNull() ? fallback : *it;
}

QFont TextStyles::font() const
{
    bool number = false;
    double size = value(FONT_SIZE, 12).toDouble(&number);
    // NaN has to be caught here because std::clamp in makeFont() would let it through to the
    // rounding. A size such as "big" also becomes 12, while "14" converts to 14.
    if (!number || std::isnan(size))
        size = 12;
    QFont f = makeFont(fontFamilies(value(FONT_FAMILY, QStringLiteral("Arial")).toString()), size,
                       value(FONT_WEIGHT, QString()).toString() == u"bold",
                       value(FONT_STYLE, QString()).toString() == u"italic");
    f.setUnderline(value(TEXT_DECORATION, QString()).toString() == u"underline");
    return f;
}

QColor TextStyles::color() const
{
    bool number = false;
    const double c = value(COLOR, 0).toDouble(&number);
    if (!number || !std::isfinite(c))
        return QColor(Qt::black);
    // The toolkit draws the low 24 bits, opaque.
    return QColor::fromRgb(QRgb((utils::ValueReadings::toUint32(c) & 0xFFFFFFu) | 0xFF000000u));
}

Qt::LayoutDirection TextStyles::direction() const
{
    return value(DIRECTION, QString()).toString() == u"rtl" ? Qt::RightToLeft : Qt::LeftToRight;
}

Qt::Alignment TextStyles::horizontalAlignment() const
{
    const Qt::LayoutDirection dir = direction();
    return textAlignment(value(TEXT_ALIGN, QString()).toString(), dir)
        .value_or(dir == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft);
}

Qt::Alignment TextStyles::verticalAlignment() const
{
    const QString v = value(VERTICAL_ALIGN, QString()).toString();
    if (v == u"middle")
        return Qt::AlignVCenter;
    if (v == u"bottom")
        return Qt::AlignBottom;
    return Qt::AlignTop;
}

QTextCharFormat TextStyles::charFormat() const
{
    QTextCharFormat f;
    // FontPropertiesAll writes every font property into the format, including those left at their
    // defaults, so none is taken from the document's default font.
    f.setFont(font(), QTextCharFormat::FontPropertiesAll);
    f.setForeground(color());
    return f;
}

QTextBlockFormat TextStyles::blockFormat() const
{
    QTextBlockFormat f;
    f.setAlignment(blockAlignment(horizontalAlignment()));
    f.setLayoutDirection(direction());
    return f;
}

void TextStyles::applyTo(TextDisplayStyle &style) const
{
    style.setFont(font());
    style.setColor(color());
    style.setHorizontalAlignment(int(horizontalAlignment()));
    style.setVerticalAlignment(int(verticalAlignment()));
}

void TextStyles::showPlainText(TextDisplayStyle &style, const QString &text) const
{
    applyTo(style);
    style.setText(displayText(text));
}

QString TextStyles::displayText(const QString &text) const
{
    const bool rtl = direction() == Qt::RightToLeft;
    QStringList paragraphs = text.split(u'\n');
    bool marked = false;
    // With direction "rtl", "abc\n123" gets a mark before "abc" only: "123" has no strong
    // character and is left alone. A paragraph that already runs the right way is not marked
    // either.
    for (QString &p : paragraphs) {
        if (!hasStrongCharacter(p) || p.isRightToLeft() == rtl)
            continue;
        p.prepend(rtl ? RLM : LRM);
        marked = true;
    }
    return marked ? paragraphs.join(u'\n') : text;
}

// Direction comes from the block format here, so the text gets no direction marks as in
// displayText().
void TextStyles::fillDocument(QTextDocument &document, const QString &text) const
{
    QString plain = documentText(text);
    // The pairs must go first; otherwise "a\r\nb" would become "a\n\nb" and show an empty
    // paragraph.
    plain.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    plain.replace(u'\r', u'\n');
    const QTextCharFormat chars = charFormat();
    document.clear();
    QTextCursor cursor(&document);
    // Both block settings go on the first, still empty block before the insertion, because the
    // blocks that insertText() starts at line breaks take over its block format. The block
    // character format gives an empty paragraph the height of the chosen font.
    cursor.setBlockFormat(blockFormat());
    cursor.setBlockCharFormat(chars);
    cursor.insertText(plain, chars);
}

// Keeps the order of preference and drops empty names and exact repeats: "'My Font', _sans, ,
// _sans" gives My Font, sans-serif. The result is never empty.
QStringList TextStyles::fontFamilies(const QString &list)
{
    QStringList families;
    for (QString name : list.split(u',')) {
        name = name.trimmed();
        // The length check keeps a lone quote character from counting as both opening and closing
        // quote.
        if (name.size() >= 2 && (name.front() == u'"' || name.front() == u'\'') && name.back() == name.front())
            name = name.mid(1, name.size() - 2).trimmed();
        if (name == u"_sans")
            name = QStringLiteral("sans-serif");
        else if (name == u"_serif")
            name = QStringLiteral("serif");
        else if (name == u"_typewriter")
            name = QStringLiteral("monospace");
        if (!name.isEmpty() && !families.contains(name))
            families.append(name);
    }
    if (families.isEmpty())
        families.append(QStringLiteral("Arial"));
    return families;
}

QFont TextStyles::makeFont(const QStringList &families, double size, bool bold, bool italic)
{
    QFont f;
    f.setFamilies(families);
    // Pixel sizes must be whole and above zero. 12.5 rounds to 13, 0 is raised to 1 and infinity
    // is cut to 720; the size must not be NaN.
    f.setPixelSize(int(std::lround(std::clamp(size, MIN_FONT_SIZE, MAX_FONT_SIZE))));
    f.setWeight(bold ? QFont::Bold : QFont::Normal);
    f.setItalic(italic);
    return f;
}

// Matching is exact and case-sensitive. An empty result leaves the choice to the caller;
// horizontalAlignment() then takes the side where the direction starts.
std::optional<Qt::Alignment> TextStyles::textAlignment(const QString &value, Qt::LayoutDirection direction)
{
    const bool rtl = direction == Qt::RightToLeft;
    if (value == u"left")
        return Qt::AlignLeft;
    if (value == u"right")
        return Qt::AlignRight;
    if (value == u"center")
        return Qt::AlignHCenter;
    if (value == u"justify")
        return Qt::AlignJustify;
    if (value == u"start")
        return rtl ? Qt::AlignRight : Qt::AlignLeft;
    if (value == u"end")
        return rtl ? Qt::AlignLeft : Qt::AlignRight;
    return std::nullopt;
}

Qt::Alignment TextStyles::blockAlignment(Qt::Alignment alignment)
{
    // In a right-to-left block Qt mirrors plain left and right. "start" with "rtl" has already
    // been resolved to AlignRight, so without AlignAbsolute it would end up on the left. Centred
    // and justified text needs no such flag.
    if (alignment & (Qt::AlignLeft | Qt::AlignRight))
        return alignment | Qt::AlignAbsolute;
    return alignment;
}

QString TextStyles::documentText(QString text)
{
    text.remove(QChar(0xFDD0));
    text.remove(QChar(0xFDD1));
    text.remove(QChar(QChar::ObjectReplacementCharacter));
    return text;
}

} // namespace tolmaren::creative::player::content::element::view::components
