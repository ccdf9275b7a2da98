/*
 * Reads font, static text and edit text definitions and turns text into glyph outlines or device
 * text. defineFont() stores fonts by id, and the two text readers look them up there, so a font
 * must be read before the texts that use it. Static text becomes a plain shape with its matrix
 * applied. Edit text is laid out here from the embedded outlines when its flags ask for them and
 * the font has glyphs; otherwise its string, font and area go to the character as device text.
 * Fields are read strictly in sequence, so even unused ones must be consumed.
 */
#include "platform/movie/TextTagReader.h"

#include "platform/text/MarkupText.h"
#include "platform/movie/BitReader.h"
#include "platform/movie/EditTextCharacter.h"
#include "platform/movie/ShapeCharacter.h"
#include "platform/movie/ShapeReader.h"

#include <QRegularExpression>

#include <stdexcept>

namespace tolmaren::platform::movie {

namespace {
constexpr int DEFINE_FONT = 10;
constexpr int DEFINE_FONT3 = 75;
constexpr int DEFINE_TEXT2 = 33;
constexpr double GUTTER = 40; // twips: text stays 2 pixels inside its field

// Glyph runs of one colour, as a shape.
class RunBuilder
{
public:
    // Extends the last layer while the colour stays the same and otherwise opens a new one. Only
    // the last colour is compared, so red, blue, red gives three layers and keeps the painting
    // order.
    void add(const QColor &colour, const QPainterPath &path)
    {
        if (m_geometry.fills.empty() || m_geometry.fills.back().colour != colour) {
            FillStyle fill;
            fill.colour = colour;
            m_geometry.fills.push_back(fill);
            ShapeLayer layer;
            layer.path.setFillRule(Qt::WindingFill);
            // Style numbers count from 1, so the size after the push is the number of the fill
            // just added.
            layer.style = int(m_geometry.fills.size());
            m_geometry.layers.push_back(layer);
        }
        m_geometry.layers.back().path.addPath(path);
    }
    ShapeGeometry take() { return std::move(m_geometry); }

private:
    ShapeGeometry m_geometry;
};

// Scales a glyph from its em square to the text height, then moves its origin to the given point,
// which is the baseline position. At height 240 and em size 1024 an outline point at x 1024 lands
// 240 twips right of it. The glyph index must be within the font's glyphs.
QPainterPath placedGlyph(const MovieFont &font, int glyph, double height, const QPointF &at)
{
    const double scale = height / font.emSize;
    return (QTransform::fromScale(scale, scale) * QTransform::fromTranslate(at.x(), at.y()))
        .map(font.glyphs[size_t(glyph)]);
}

QString plainText(QString text, bool html)
{
    if (!html)
        return text;
    static const QRegularExpression breaks(QStringLiteral("<br\\s*/?>|</p>"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Done before the tags are stripped, since the line breaks would vanish with them; trimming
    // then drops the feed left by a final closing paragraph.
    text.replace(breaks, QStringLiteral("\n"));
    return ::tolmaren::platform::MarkupText::stripHTML(text).trimmed();
}

QFont deviceFont(const MovieFont *font, double heightTwips)
{
    QFont qfont;
    const QString name = font ? font->name : QStringLiteral("_serif");
    if (name == QLatin1String("_sans")) {
        qfont.setFamily(QStringLiteral("Sans Serif"));
        qfont.setStyleHint(QFont::SansSerif);
    } else if (name == QLatin1String("_typewriter")) {
        qfont.setFamily(QStringLiteral("Monospace"));
        qfont.setStyleHint(QFont::TypeWriter);
    } else if (name == QLatin1String("_serif")) {
        qfont.setFamily(QStringLiteral("Serif"));
        qfont.setStyleHint(QFont::Serif);
    } else {
        qfont.setFamily(name);
    }
    // Twips to whole pixels, rounded: 250 gives 12.5 and so 13. The minimum of 1 is there because
    // Qt does not accept a pixel size of 0.
    qfont.setPixelSize(qMax(1, int(heightTwips / 20 + 0.5)));
    if (font) {
        qfont.setBold(font->bold);
        qfont.setItalic(font->italic);
    }
    return qfont;
}
} // namespace

TextTagReader::TextTagReader(int version, qint64 &edgeBudget)
    : m_version(version)
    , m_edgeBudget(edgeBudget)
{
}

// The pointer is borrowed from the font table; null for an unknown id.
const MovieFont *TextTagReader::font(int id) const
{
    const auto it = m_fonts.find(id);
    return it == m_fonts.end() ? nullptr : it->second.get();
}

// Reads one glyph as a shape without style tables. Its edges can only refer to fill 1, hence the
// fill count of 1 and no lines, and they draw on the same edge budget as other shapes.
QPainterPath TextTagReader::glyph(BitReader &in)
{
    ShapeReader reader(in, 1, {}, m_edgeBudget);
    QPainterPath path;
    path.setFillRule(Qt::WindingFill);
    for (const ShapeLayer &layer : ShapeGeometry::build(reader.records(nullptr, nullptr), 1, 0))
        path.addPath(layer.path);
    return path;
}

void TextTagReader::defineFont(BitReader &in, int code)
{
    auto font = std::make_shared<MovieFont>();
    const int id = in.u16();
    const qsizetype end = in.position() + in.remaining();
    std::vector<qint64> offsets;
    qsizetype tableAt = 0;
    qint64 codeTableAt = -1;
    bool wideCodes = false;
    if (code == DEFINE_FONT) {
        tableAt = in.position();
        // The first offset also gives the table's size, as the glyphs start right behind it: 6
        // means three offsets of 2 bytes, so three glyphs.
        const int first = in.u16();
        for (int i = 0; i < first / 2; ++i)
            offsets.push_back(i == 0 ? first : in.u16());
    } else {
        const quint8 flags = in.u8();
        font->hasLayout = flags & 0x80;
        const bool wideOffsets = flags & 0x08;
        wideCodes = flags & 0x04 || code == DEFINE_FONT3;
        font->italic = flags & 0x02;
        font->bold = flags & 0x01;
        in.u8(); // language
        const QByteArrayView name = in.bytes(in.u8());
        font->name = (m_version >= 6 ? QString::fromUtf8(name) : QString::fromLatin1(name)).remove(QChar(0));
        if (code == DEFINE_FONT3)
            font->emSize = 20480;
        const int count = in.u16();
        // Offsets count from the start of the offset table, not from the tag.
        tableAt = in.position();
        for (int i = 0; i < count; ++i)
            offsets.push_back(wideOffsets ? in.u32() : in.u16());
        // A font without glyphs may end right after its count, so the code table's offset is read
        // only if something can be there.
        if (count > 0 || in.remaining() > 0)
            codeTableAt = tableAt + (wideOffsets ? in.u32() : in.u16());
    }
    const qint64 glyphsEnd = codeTableAt >= 0 ? codeTableAt : end;
    for (size_t i = 0; i < offsets.size(); ++i) {
        const qint64 from = tableAt + offsets[i];
        // A glyph ends where the next begins, the last one at the code table or, without one, at
        // the tag's end.
        const qint64 to = i + 1 < offsets.size() ? tableAt + offsets[i + 1] : glyphsEnd;
        // Also rejects offsets that go backwards, which would give the glyph reader a negative
        // range.
        if (from < tableAt || to > end || from > to)
            throw std::runtime_error("font glyph outside its tag");
        BitReader glyphIn(in.data(), qsizetype(from), qsizetype(to));
        font->glyphs.push_back(glyph(glyphIn));
    }
    if (codeTableAt >= 0) {
        if (codeTableAt > end)
            throw std::runtime_error("font code table outside its tag");
        BitReader rest(in.data(), qsizetype(codeTableAt), end);
        for (size_t i = 0; i < offsets.size(); ++i) {
            const int c = wideCodes ? rest.u16() : rest.u8();
            font->codes.push_back(c);
            // When two glyphs share a code the first one stays, as emplace() does not overwrite.
            font->glyphOfCode.emplace(c, int(i));
        }
        if (font->hasLayout) {
            font->ascent = rest.u16();
            font->descent = rest.u16();
            font->leading = rest.s16();
            for (size_t i = 0; i < offsets.size(); ++i)
                font->advances.push_back(rest.s16());
        }
    }
    // Stored only once fully read, so an exception above leaves no partial font behind.
    m_fonts.emplace(id, std::move(font));
}

std::shared_ptr<const Character> TextTagReader::defineText(BitReader &in, int code)
{
    in.rect();
    const QTransform matrix = in.matrix();
    const int glyphBits = in.u8();
    const int advanceBits = in.u8();
    // Font, colour, height and position carry over from record to record; a record changes only
    // what its flags name.
    RunBuilder runs;
    const MovieFont *font = nullptr;
    QColor colour = Qt::black;
    double height = 240;
    QPointF at;
    for (;;) {
        const quint8 flags = in.u8();
        if (flags == 0)
            break;
        if (flags & 0x08)
            font = this->font(in.u16());
        if (flags & 0x04)
            colour = QColor::fromRgba(code == DEFINE_TEXT2 ? in.rgba() : in.rgb());
        if (flags & 0x01)
            at.setX(in.s16());
        if (flags & 0x02)
            at.setY(in.s16());
        // The height belongs to the font flag but comes after the colour and offsets, so it can't
        // be read together with the font id.
        if (flags & 0x08)
            height = in.u16();
        const int count = in.u8();
        for (int i = 0; i < count; ++i) {
            const int index = int(in.ub(glyphBits));
            const int advance = in.sb(advanceBits);
            if (font && index < int(font->glyphs.size()))
                runs.add(colour, matrix.map(placedGlyph(*font, index, height, at)));
            // The pen moves even when no glyph was drawn, which keeps the following glyphs in
            // place.
            at.rx() += advance;
        }
        // Glyph entries are packed in bits, while the next record starts on a whole byte.
        in.align();
    }
    return std::make_shared<ShapeCharacter>(runs.take());
}

std::shared_ptr<const Character> TextTagReader::defineEditText(BitReader &in)
{
    const QRectF bounds = in.rect();
    const quint8 flags = in.u8();
    const quint8 flags2 = in.u8();
    const bool hasText = flags & 0x80;
    const bool wordWrap = flags & 0x40;
    const bool multiline = flags & 0x20;
    const bool password = flags & 0x10;
    const bool hasColour = flags & 0x04;
    const bool hasMaxLength = flags & 0x02;
    const bool hasFont = flags & 0x01;
    const bool hasFontClass = flags2 & 0x80;
    const bool hasLayout = flags2 & 0x20;
    const bool border = flags2 & 0x08;
    const bool html = flags2 & 0x02;
    const bool useOutlines = flags2 & 0x01;

    const MovieFont *font = nullptr;
    double height = 240;
    if (hasFont)
        font = this->font(in.u16());
    if (hasFontClass)
        in.string(m_version);
    if (hasFont || hasFontClass)
        height = in.u16();
    QColor colour = Qt::black;
    if (hasColour)
        colour = QColor::fromRgba(in.rgba());
    if (hasMaxLength)
        in.u16();
    int align = 0;
    double leftMargin = 0;
    double rightMargin = 0;
    double leading = 0;
    if (hasLayout) {
        align = in.u8();
        leftMargin = in.u16();
        rightMargin = in.u16();
        in.u16(); // indent
        leading = in.s16();
    }
    in.string(m_version); // variable name: no script reads it
    QString text = hasText ? plainText(in.string(m_version), html) : QString();
    // Pairs are replaced first; otherwise a carriage return with its line feed would become two
    // line breaks.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QChar('\r'), QChar('\n'));
    if (!multiline)
        text.replace(QChar('\n'), QChar(' '));
    if (password)
        text.fill(QChar('*'));

    // With bounds from 0 to 2000 and a left margin of 100, text runs from 140 to 1960.
    const QRectF area = bounds.adjusted(GUTTER + leftMargin, GUTTER, -GUTTER - rightMargin, -GUTTER);
    if (font && useOutlines && !font->glyphs.empty()) {
        // Lines broken at line feeds and, wrapping, before words that
        // would cross the right edge.
        const double scale = height / font->emSize;
        // Without layout metrics the baseline is put at 0.8 of the height: 192 twips down for a
        // height of 240.
        const double ascent = font->hasLayout ? font->ascent * scale : height * 0.8;
        const double lineHeight = font->hasLayout ? (font->ascent + font->descent) * scale + leading : height + leading;
        RunBuilder runs;
        // The baseline of the line to be laid next; layLine() moves it down.
        double y = area.top() + ascent;
        auto widthOf = [&](const QString &s) {
            double w = 0;
            for (QChar c : s)
                w += font->advance(font->glyphFor(c.unicode())) * scale;
            return w;
        };
        // Places one line by the alignment, 1 being right, 2 centred and other values left. It
        // steps by the same advances as widthOf(), so the measured width matches what is drawn.
        auto layLine = [&](const QString &line) {
            const double w = widthOf(line);
            double x = area.left();
            if (align == 1)
                x = area.right() - w;
            else if (align == 2)
                x = area.left() + (area.width() - w) / 2;
            for (QChar c : line) {
                const int g = font->glyphFor(c.unicode());
                if (g >= 0)
                    runs.add(colour, placedGlyph(*font, g, height, QPointF(x, y)));
                x += font->advance(g) * scale;
            }
            y += lineHeight;
        };
        for (const QString &paragraph : text.split(QChar('\n'))) {
            if (!wordWrap) {
                layLine(paragraph);
                continue;
            }
            QString line;
            // Empty words between double spaces are joined again with their spaces, so inner runs
            // of spaces survive.
            for (const QString &word : paragraph.split(QChar(' '))) {
                const QString candidate = line.isEmpty() ? word : line + QChar(' ') + word;
                // In an area 1820 wide, a line of 1500 that would grow to 1900 is laid and the
                // word starts the next. A word too wide by itself stays whole, since an empty line
                // is never laid here.
                if (!line.isEmpty() && widthOf(candidate) > area.width()) {
                    layLine(line);
                    line = word;
                } else {
                    line = candidate;
                }
            }
            // Lays what is left; for an empty paragraph this is an empty line, which still moves
            // the baseline down and keeps the blank line.
            layLine(line);
        }
        return std::make_shared<EditTextCharacter>(bounds, border, runs.take());
    }
    // Here line breaking is left to the text flags, with the same area and alignment rule as for
    // outlines.
    EditTextCharacter::DeviceText device;
    device.font = deviceFont(font, height);
    device.text = text;
    device.colour = colour;
    device.area = area;
    device.flags = Qt::AlignTop | (align == 1 ? Qt::AlignRight : align == 2 ? Qt::AlignHCenter : Qt::AlignLeft);
    if (wordWrap)
        device.flags |= Qt::TextWordWrap;
    return std::make_shared<EditTextCharacter>(bounds, border, std::move(device));
}

} // namespace tolmaren::platform::movie
