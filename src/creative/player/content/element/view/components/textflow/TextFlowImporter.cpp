/*
 * Reads TextFlow markup as a stream and writes it into a QTextDocument as blocks, lists and
 * formatted text. Each open element has a frame on a stack that starts with its parent's format
 * and is changed by its own attributes, which is how formats are inherited. Block elements open
 * and close paragraphs; text is cleaned, has its white space collapsed or preserved, and goes in
 * at one cursor. Any error stops the reading and empties the document, so a caller gets either the
 * imported text, perhaps cut at the character limit, or none.
 */
#include "creative/player/content/element/view/components/textflow/TextFlowImporter.h"

#include "creative/player/content/element/view/components/textflow/TextStyles.h"

#include <QHash>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

namespace tolmaren::creative::player::content::element::view::components {

namespace {

const QString FLOW_NAMESPACE = QStringLiteral("http://ns.adobe.com/textLayout/2008");

// Breaks the line inside a block. A newline passed to insertText would start a new block instead,
// and with it a new paragraph.
constexpr QChar LINE_BREAK(QChar::LineSeparator);

// The first five kinds are blocks: they end the open paragraph and accept paragraph attributes.
// The other two leave the paragraph open.
enum class Kind {
    Flow,
    Div,
    List,
    Item,
    Paragraph,
    Inline,  // span, a, g, tcy
    Unknown, // contributes its text, in its parent's format
};

bool isBlock(Kind kind)
{
    return kind == Kind::Flow || kind == Kind::Div || kind == Kind::List || kind == Kind::Item
        || kind == Kind::Paragraph;
}

// Either a percentage of the font size or, with percent off, a fixed height.
struct LineHeight
{
    bool percent = true;
    double value = 120;
};

// Everything an element passes down to its content.
struct Format
{
    QStringList families{QStringLiteral("Arial")};
    double fontSize = 12;
    quint32 color = 0;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool lineThrough = false;
    std::optional<quint32> backgroundColor;
    double textAlpha = 1;

    QString textAlign = QStringLiteral("start");
    double textIndent = 0;
    double startIndent = 0;
    double endIndent = 0;
    double spaceBefore = 0;
    double spaceAfter = 0;
    LineHeight lineHeight;
    Qt::LayoutDirection direction = Qt::LeftToRight;

    bool preserveWhiteSpace = false;
    QTextListFormat::Style listStyle = QTextListFormat::ListDisc;
};

// A number outside the range is refused, not clamped, so the caller keeps the inherited value.
// Infinity and NaN are refused as well.
std::optional<double> number(QStringView text, double min, double max)
{
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(v) || v < min || v > max)
        return std::nullopt;
    return v;
}

// "#RRGGBB" or "0xRRGGBB".
std::optional<quint32> color(QStringView text)
{
    text = text.trimmed();
    if (text.startsWith(u'#'))
        text = text.mid(1);
    else if (text.startsWith(u"0x", Qt::CaseInsensitive))
        text = text.mid(2);
    else
        return std::nullopt;
    if (text.isEmpty() || text.size() > 8)
        return std::nullopt;
    bool ok = false;
    const quint32 v = text.toUInt(&ok, 16);
    if (!ok)
        return std::nullopt;
    // Up to eight digits are read but only the low 24 bits count: 0xFF336699 gives 336699.
    return v & 0xFFFFFFu;
}

std::optional<bool> flag(QStringView text)
{
    if (text == u"true")
        return true;
    if (text == u"false")
        return false;
    return std::nullopt;
}

std::optional<QTextListFormat::Style> listStyle(QStringView text)
{
    using S = QTextListFormat::Style;
    // Markers without a list style of their own in Qt take a close one, such as a disc for check,
    // diamond and hyphen. A name that is not in the table gives no value, and the inherited style
    // stays.
    static const QHash<QString, S> styles{
        {QStringLiteral("none"), QTextListFormat::ListStyleUndefined},
        {QStringLiteral("disc"), QTextListFormat::ListDisc},
        {QStringLiteral("circle"), QTextListFormat::ListCircle},
        {QStringLiteral("square"), QTextListFormat::ListSquare},
        {QStringLiteral("box"), QTextListFormat::ListSquare},
        {QStringLiteral("check"), QTextListFormat::ListDisc},
        {QStringLiteral("diamond"), QTextListFormat::ListDisc},
        {QStringLiteral("hyphen"), QTextListFormat::ListDisc},
        {QStringLiteral("decimal"), QTextListFormat::ListDecimal},
        {QStringLiteral("decimalLeadingZero"), QTextListFormat::ListDecimal},
        {QStringLiteral("lowerAlpha"), QTextListFormat::ListLowerAlpha},
        {QStringLiteral("lowerLatin"), QTextListFormat::ListLowerAlpha},
        {QStringLiteral("upperAlpha"), QTextListFormat::ListUpperAlpha},
        {QStringLiteral("upperLatin"), QTextListFormat::ListUpperAlpha},
        {QStringLiteral("lowerRoman"), QTextListFormat::ListLowerRoman},
        {QStringLiteral("upperRoman"), QTextListFormat::ListUpperRoman},
    };
    const auto it = styles.constFind(text.toString());
    if (it != styles.constEnd())
        return *it;
    return std::nullopt;
}

// The format comes in as a copy of the parent's, so a value that cannot be read simply leaves what
// was inherited. Names that match no branch are ignored, which lets the caller pass every
// attribute to both apply functions.
void applyCharacterAttribute(Format &f, QStringView name, QStringView value)
{
    if (name == u"fontFamily") {
        if (!value.trimmed().isEmpty())
            f.families = TextStyles::fontFamilies(value.toString());
    } else if (name == u"fontSize") {
        if (const auto v = number(value, TextStyles::MIN_FONT_SIZE, TextStyles::MAX_FONT_SIZE))
            f.fontSize = *v;
    } else if (name == u"color") {
        if (const auto v = color(value))
            f.color = *v;
    } else if (name == u"fontWeight") {
        if (value == u"bold" || value == u"normal")
            f.bold = value == u"bold";
    } else if (name == u"fontStyle") {
        if (value == u"italic" || value == u"normal")
            f.italic = value == u"italic";
    } else if (name == u"textDecoration") {
        if (value == u"underline" || value == u"none")
            f.underline = value == u"underline";
    } else if (name == u"lineThrough") {
        if (const auto v = flag(value))
            f.lineThrough = *v;
    } else if (name == u"backgroundColor") {
        // Transparent is a value of its own: it takes away a background that an outer element has
        // set.
        if (value.trimmed() == u"transparent")
            f.backgroundColor.reset();
        else if (const auto v = color(value))
            f.backgroundColor = *v;
    } else if (name == u"textAlpha") {
        if (const auto v = number(value, 0, 1))
            f.textAlpha = *v;
    } else if (name == u"whiteSpaceCollapse") {
        if (value == u"preserve" || value == u"collapse")
            f.preserveWhiteSpace = value == u"preserve";
    }
}

void applyParagraphAttribute(Format &f, QStringView name, QStringView value)
{
    if (name == u"textAlign") {
        // Only checked here and stored by name. What start and end mean depends on the direction,
        // which a later attribute or an inner element may still change, so blockFormat resolves
        // it.
        if (TextStyles::textAlignment(value.toString(), Qt::LeftToRight))
            f.textAlign = value.toString();
    } else if (name == u"textIndent") {
        if (const auto v = number(value, -8000, 8000))
            f.textIndent = *v;
    } else if (name == u"paragraphStartIndent") {
        if (const auto v = number(value, 0, 8000))
            f.startIndent = *v;
    } else if (name == u"paragraphEndIndent") {
        if (const auto v = number(value, 0, 8000))
            f.endIndent = *v;
    } else if (name == u"paragraphSpaceBefore") {
        if (const auto v = number(value, 0, 8000))
            f.spaceBefore = *v;
    } else if (name == u"paragraphSpaceAfter") {
        if (const auto v = number(value, 0, 8000))
            f.spaceAfter = *v;
    } else if (name == u"lineHeight") {
        // 150% is stored as a percentage of 150 and a plain 18 as a fixed height of 18.
        const QStringView v = value.trimmed();
        if (v.endsWith(u'%')) {
            if (const auto p = number(v.chopped(1), 0, 1000))
                f.lineHeight = {true, *p};
        } else if (const auto px = number(v, 0, 720)) {
            f.lineHeight = {false, *px};
        }
    } else if (name == u"direction") {
        if (value == u"ltr" || value == u"rtl")
            f.direction = value == u"rtl" ? Qt::RightToLeft : Qt::LeftToRight;
    } else if (name == u"listStyleType") {
        if (const auto s = listStyle(value))
            f.listStyle = *s;
    }
}

QTextCharFormat charFormat(const Format &f)
{
    QTextCharFormat c;
    QFont font = TextStyles::makeFont(f.families, f.fontSize, f.bold, f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.lineThrough);
    // All font properties are set, so nothing is left to come from the document's default font.
    c.setFont(font, QTextCharFormat::FontPropertiesAll);
    QColor fg = QColor::fromRgb(QRgb(f.color | 0xFF000000u));
    // The opacity goes into the text colour only: 0.5 gives 127.5, rounded to an alpha of 128. The
    // background stays opaque.
    fg.setAlpha(int(std::lround(f.textAlpha * 255)));
    c.setForeground(fg);
    if (f.backgroundColor)
        c.setBackground(QColor::fromRgb(QRgb(*f.backgroundColor | 0xFF000000u)));
    return c;
}

QTextBlockFormat blockFormat(const Format &f)
{
    QTextBlockFormat b;
    const Qt::Alignment align =
        TextStyles::textAlignment(f.textAlign, f.direction).value_or(Qt::AlignLeft);
    b.setAlignment(TextStyles::blockAlignment(align));
    b.setLayoutDirection(f.direction);
    b.setTextIndent(f.textIndent);
    // Start and end follow the reading direction. With a start indent of 20 and an end indent of
    // 5, left-to-right text gets margins of 20 left and 5 right, right-to-left text 5 left and 20
    // right.
    const bool rtl = f.direction == Qt::RightToLeft;
    b.setLeftMargin(rtl ? f.endIndent : f.startIndent);
    b.setRightMargin(rtl ? f.startIndent : f.endIndent);
    b.setTopMargin(f.spaceBefore);
    b.setBottomMargin(f.spaceAfter);
    // The toolkit's lines are 120 % of the font size by default, which is
    // about the font's own line spacing: percentages count from there.
    if (f.lineHeight.percent) {
        // 150 % becomes a proportional height of 125, and 120 % would be 100, which is the default
        // and is left unset.
        if (f.lineHeight.value != 120)
            b.setLineHeight(f.lineHeight.value / 1.2, QTextBlockFormat::ProportionalHeight);
    } else {
        b.setLineHeight(f.lineHeight.value, QTextBlockFormat::FixedHeight);
    }
    return b;
}

// The state of one open element. The enclosing list is held as an index and not as a pointer,
// because the vector may move its frames when it grows.
struct Frame
{
    Kind kind;
    Format format;
    QTextCharFormat chars;
    int listDepth = 0;
    int listFrame = -1;             // for items: the enclosing list's frame
    QTextList *list = nullptr;      // for lists: made with their first item
    bool markerPending = false;     // for items: no paragraph yet
};

// Serves a single import: the stack, the flags and the character count start fresh with the object
// and run does not reset them. The document must be empty at the start, because the first
// paragraph reuses its one block.
class Builder
{
public:
    explicit Builder(QTextDocument &document) : m_document(document), m_cursor(&document) {}

    TextFlowImporter::Result run(const QString &markup);

private:
    bool startElement(QXmlStreamReader &reader);
    void endElement();
    void text(QStringView text);
    void lineBreak();
    void tab();

    void openParagraph(const Format &format);
    void closeParagraph();
    void ensureParagraph();
    void insertPendingSpace();
    void insert(const QString &text, const QTextCharFormat &format);

    Frame &top() { return m_frames.back(); }
    const Frame &blockFrame() const;

    QTextDocument &m_document;
    QTextCursor m_cursor;
    std::vector<Frame> m_frames;
    bool m_firstBlockUsed = false;
    bool m_paragraphOpen = false;
    bool m_atLineStart = true;
    bool m_pendingSpace = false;
    QTextCharFormat m_pendingSpaceFormat;
    QString m_error;
    Qt::Alignment m_verticalAlignment = Qt::AlignTop;
    qsizetype m_inserted = 0;
    bool m_truncated = false;
};

// Elements without a namespace count as flow elements too; those of any other namespace become
// Unknown, whatever their name.
bool isFlowElement(const QXmlStreamReader &reader)
{
    const QStringView ns = reader.namespaceUri();
    return ns.isEmpty() || ns == FLOW_NAMESPACE;
}

TextFlowImporter::Result Builder::run(const QString &markup)
{
    QXmlStreamReader reader(markup);
    reader.setNamespaceProcessing(true);
    bool rootSeen = false;
    // Ends at the end of the markup, at an XML error, which also makes atEnd true, or at the first
    // error set below.
    while (!reader.atEnd() && m_error.isEmpty()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            // Refused outright, so no entity declared in the markup is ever expanded into text.
            m_error = QStringLiteral("document type declarations are not accepted");
            break;
        case QXmlStreamReader::StartElement:
            if (!rootSeen) {
                rootSeen = true;
                if (!isFlowElement(reader) || reader.name() != u"TextFlow") {
                    m_error = QStringLiteral("the root element is ") + reader.qualifiedName().toString()
                        + QStringLiteral(", not TextFlow");
                    break;
                }
            }
            // A skipped element has pushed no frame, so the depth is unchanged.
            if (!startElement(reader))
                break;
            if (int(m_frames.size()) > TextFlowImporter::MAX_DEPTH)
                m_error = QStringLiteral("elements nested deeper than %1 levels").arg(TextFlowImporter::MAX_DEPTH);
            break;
        case QXmlStreamReader::EndElement:
            endElement();
            break;
        case QXmlStreamReader::Characters:
            // Text outside the root has no frame to take a format from, and text() needs one.
            if (!m_frames.empty())
                text(reader.text());
            break;
        default:
            break;
        }
    }
    // An error set by the builder itself takes precedence over one from the reader.
    if (m_error.isEmpty() && reader.hasError())
        m_error = QStringLiteral("XML error at line %1, column %2: %3")
                      .arg(reader.lineNumber())
                      .arg(reader.columnNumber())
                      .arg(reader.errorString());
    if (m_error.isEmpty() && !rootSeen)
        m_error = QStringLiteral("no TextFlow element");

    TextFlowImporter::Result result;
    if (!m_error.isEmpty()) {
        // Paragraphs inserted before the error are thrown away, so a failed import leaves no
        // partial text.
        m_document.clear();
        result.error = m_error;
        return result;
    }
    result.imported = true;
    result.truncated = m_truncated;
    result.verticalAlignment = m_verticalAlignment;
    return result;
}

// False when the element was skipped whole.
bool Builder::startElement(QXmlStreamReader &reader)
{
    const QStringView name = reader.name();
    const bool ours = isFlowElement(reader);
    const bool root = m_frames.empty();

    if (ours && (name == u"br" || name == u"tab" || name == u"img")) {
        if (name == u"br")
            lineBreak();
        else if (name == u"tab")
            tab();
        // Reads up to and including the matching end tag. The loop therefore never sees that end
        // tag, and endElement does not pop a frame that was never pushed. Content inside these
        // elements is dropped, and an img adds nothing.
        reader.skipCurrentElement();
        return false;
    }

    Kind kind = Kind::Unknown;
    if (ours) {
        // A TextFlow inside another one is treated as a plain group.
        if (name == u"TextFlow")
            kind = root ? Kind::Flow : Kind::Div;
        else if (name == u"div")
            kind = Kind::Div;
        else if (name == u"list")
            kind = Kind::List;
        else if (name == u"li")
            kind = Kind::Item;
        else if (name == u"p")
            kind = Kind::Paragraph;
        else if (name == u"span" || name == u"a" || name == u"g" || name == u"tcy")
            kind = Kind::Inline;
    }

    // The parent's whole format is copied, paragraph values included: a space before of 10 on a
    // div applies to each paragraph in it that does not set its own.
    Frame frame{kind, root ? Format() : top().format, {}, root ? 0 : top().listDepth};
    // The attributes of an unknown element are not read; its text looks like the text around it.
    if (!root && kind == Kind::Unknown) {
        frame.chars = top().chars;
        frame.listFrame = top().listFrame;
    } else {
        for (const QXmlStreamAttribute &a : reader.attributes()) {
            if (!a.namespaceUri().isEmpty())
                continue;
            applyCharacterAttribute(frame.format, a.name(), a.value());
            if (isBlock(kind))
                applyParagraphAttribute(frame.format, a.name(), a.value());
            // Only the root decides the vertical alignment, and values other than middle and
            // bottom leave it at the top.
            if (kind == Kind::Flow && a.name() == u"verticalAlign") {
                if (a.value() == u"middle")
                    m_verticalAlignment = Qt::AlignVCenter;
                else if (a.value() == u"bottom")
                    m_verticalAlignment = Qt::AlignBottom;
            }
        }
        frame.chars = charFormat(frame.format);
    }

    // Text that follows directly in the new block then opens a paragraph of its own and is not
    // joined to the one before.
    if (isBlock(kind))
        closeParagraph();
    // A list keeps listFrame at -1, so text placed directly in a nested list does not take the
    // marker of the item around that list.
    if (kind == Kind::List) {
        frame.listDepth += 1;
    } else if (kind == Kind::Item) {
        // Looks for the innermost open list. An item outside any list finds none, so it has no
        // marker and reads like a plain group.
        for (int i = int(m_frames.size()) - 1; i >= 0; --i) {
            if (m_frames[size_t(i)].kind == Kind::List) {
                frame.listFrame = i;
                frame.markerPending = true;
                break;
            }
        }
    } else if (kind != Kind::Unknown && !root) {
        frame.listFrame = top().listFrame;
    }
    m_frames.push_back(std::move(frame));
    // Opened after the push, because openParagraph reads the list state from the top frame. It
    // opens even when no text follows, so an empty paragraph still takes up a line.
    if (kind == Kind::Paragraph)
        openParagraph(top().format);
    return true;
}

void Builder::endElement()
{
    if (m_frames.empty())
        return;
    const Kind kind = top().kind;
    if (kind == Kind::Item && top().markerPending) {
        // An item without text still shows its marker.
        openParagraph(top().format);
    }
    if (isBlock(kind))
        closeParagraph();
    m_frames.pop_back();
}

// Finds the innermost open block, skipping inline and unknown elements. The stack must not be
// empty; its first frame is the root, itself a block.
const Frame &Builder::blockFrame() const
{
    for (auto it = m_frames.rbegin(); it != m_frames.rend(); ++it) {
        if (isBlock(it->kind))
            return *it;
    }
    return m_frames.front();
}

void Builder::openParagraph(const Format &format)
{
    closeParagraph();
    QTextBlockFormat block = blockFormat(format);
    const QTextCharFormat chars = charFormat(format);

    // The first paragraph of an item takes the marker of the innermost item
    // it is in; the items around that one have their first paragraph too.
    Frame *item = nullptr;
    // For an item whose only content is a nested list, the first paragraph takes the inner item's
    // marker. The outer item's pending marker is cleared as well, so text that comes later in it
    // is indented without a marker.
    bool innermost = true;
    for (auto it = m_frames.rbegin(); it != m_frames.rend(); ++it) {
        if (it->kind != Kind::Item)
            continue;
        if (innermost && it->markerPending && top().listFrame >= 0)
            item = &*it;
        innermost = false;
        it->markerPending = false;
    }
    // Later paragraphs of an item line up with its first one.
    if (!item && top().listDepth > 0)
        block.setIndent(top().listDepth);

    // An empty document already has one block. The first paragraph reformats that block; inserting
    // another would leave a blank line at the top.
    if (m_firstBlockUsed) {
        m_cursor.insertBlock(block, chars);
    } else {
        m_cursor.setBlockFormat(block);
        m_cursor.setBlockCharFormat(chars);
        m_firstBlockUsed = true;
    }

    if (item) {
        Frame &list = m_frames[size_t(item->listFrame)];
        // The first item creates the list around the current block and later items join it, so
        // that numbering runs on. A list at depth 2 gets an indent of 2, the same as the later
        // paragraphs of its items.
        if (list.list) {
            list.list->add(m_cursor.block());
        } else {
            QTextListFormat listFormat;
            listFormat.setStyle(list.format.listStyle);
            listFormat.setIndent(list.listDepth);
            list.list = m_cursor.createList(listFormat);
        }
    }
    m_paragraphOpen = true;
    m_atLineStart = true;
    m_pendingSpace = false;
}

// Changes flags only, as the block is already in the document. A space still pending is dropped,
// so paragraphs do not end in collapsed white space.
void Builder::closeParagraph()
{
    m_paragraphOpen = false;
    m_pendingSpace = false;
}

// Text outside any paragraph opens one in the format of the group it is in.
void Builder::ensureParagraph()
{
    if (!m_paragraphOpen)
        openParagraph(blockFrame().format);
}

void Builder::insert(const QString &text, const QTextCharFormat &format)
{
    if (text.isEmpty())
        return;
    // With room for 3 characters, Hello is cut to Hel and the import is marked as truncated.
    // Reading goes on after that, so an XML error further down still makes the import fail.
    // Paragraph breaks are not counted.
    const qsizetype room = TextFlowImporter::MAX_CHARS - m_inserted;
    if (text.size() > room)
        m_truncated = true;
    if (room <= 0)
        return;
    m_cursor.insertText(text.size() > room ? text.left(room) : text, format);
    m_inserted += std::min(text.size(), room);
}

void Builder::insertPendingSpace()
{
    if (m_pendingSpace) {
        // Uses the format of the place where the space stood, not that of the text after it: a
        // space that ends an underlined span stays underlined.
        insert(QStringLiteral(" "), m_pendingSpaceFormat);
        m_pendingSpace = false;
    }
}

void Builder::lineBreak()
{
    if (m_frames.empty())
        return;
    ensureParagraph();
    // A collapsed space right before a line break is dropped.
    m_pendingSpace = false;
    insert(QString(LINE_BREAK), top().chars);
    m_atLineStart = true;
}

void Builder::tab()
{
    if (m_frames.empty())
        return;
    ensureParagraph();
    // Unlike a line break, a tab keeps the space before it.
    insertPendingSpace();
    insert(QStringLiteral("\t"), top().chars);
    m_atLineStart = false;
}

// Only these four collapse; a no-break space is kept like any letter.
bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

bool isLineBreak(QChar c)
{
    return c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
}

void Builder::text(QStringView raw)
{
    const Frame &frame = top();
    const QString clean = TextStyles::documentText(raw.toString());
    if (!m_paragraphOpen) {
        // White space between paragraphs and groups is layout of the markup.
        bool blank = true;
        for (const QChar c : clean) {
            if (!isXmlSpace(c)) {
                blank = false;
                break;
            }
        }
        // This holds for preserved white space too: blank text alone never opens a paragraph.
        if (blank)
            return;
        ensureParagraph();
    }

    QString run;
    run.reserve(clean.size());
    // Characters of one format are gathered and inserted in one call. The frame reference stays
    // valid, since nothing here pushes or pops frames.
    auto flush = [&] {
        insert(run, frame.chars);
        run.clear();
    };

    if (frame.format.preserveWhiteSpace) {
        // A space may still be pending from collapsed text before this element, and it belongs in
        // front of this text.
        insertPendingSpace();
        for (qsizetype i = 0; i < clean.size(); ++i) {
            const QChar c = clean[i];
            // The pair of carriage return and newline makes one break: the first is skipped and
            // the second converted.
            if (c == u'\r' && i + 1 < clean.size() && clean[i + 1] == u'\n')
                continue;
            run.append(c == u'\r' || c == u'\n' || isLineBreak(c) ? LINE_BREAK : c);
        }
        // Must come before flush, which empties the run.
        if (!run.isEmpty())
            m_atLineStart = run.back() == LINE_BREAK;
        flush();
        return;
    }

    for (const QChar c : clean) {
        if (isXmlSpace(c)) {
            // For a, two spaces and b, the first space inserts a and becomes pending, the second
            // is ignored, and b brings out the one space. The pending flag outlives this call, so
            // spaces on both sides of a span boundary also collapse into one.
            if (!m_atLineStart && !m_pendingSpace) {
                flush();
                m_pendingSpace = true;
                m_pendingSpaceFormat = frame.chars;
            }
        } else if (isLineBreak(c)) {
            m_pendingSpace = false;
            run.append(LINE_BREAK);
            m_atLineStart = true;
        } else {
            if (m_pendingSpace) {
                flush();
                insertPendingSpace();
            }
            run.append(c);
            m_atLineStart = false;
        }
    }
    flush();
}

} // namespace

TextFlowImporter::Result TextFlowImporter::importToDocument(const QString &markup, QTextDocument &document)
{
    // Turning undo off empties the undo stack and keeps the import out of it. The caller's setting
    // is put back afterwards, also when the import fails.
    const bool undo = document.isUndoRedoEnabled();
    document.setUndoRedoEnabled(false);
    document.clear();
    const Result result = Builder(document).run(markup);
    document.setUndoRedoEnabled(undo);
    return result;
}

} // namespace tolmaren::creative::player::content::element::view::components
