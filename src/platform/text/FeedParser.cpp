/*
 * Turns a feed's bytes or text into a Feed by pulling tokens from one QXmlStreamReader. Bytes are
 * decoded first and then take the same path as text: the root element picks the format, and a loop
 * over the remaining tokens collects the items, each filled from its child elements. Tokens are
 * all drawn through next(), which keeps m_depth, and the methods that consume an element compare
 * against that depth to know where it ends. A fault throws out of the whole parse, so a partly
 * filled Feed is not returned.
 */
#include "platform/text/FeedParser.h"

#include "platform/text/MarkupText.h"

#include <QXmlStreamReader>

namespace tolmaren::platform {

namespace {

// Elements are matched by namespace URI, not by prefix, so a document may bind any prefix to
// these.
const QString ATOM_NS = QStringLiteral("http://www.w3.org/2005/Atom");
const QString DC_NS = QStringLiteral("http://purl.org/dc/elements/1.1/");
const QString CONTENT_NS = QStringLiteral("http://purl.org/rss/1.0/modules/content/");
const QString RDF_NS = QStringLiteral("http://www.w3.org/1999/02/22-rdf-syntax-ns#");
const QString RSS1_NS = QStringLiteral("http://purl.org/rss/1.0/");

enum class Format { Rss, Atom };

// Being noreturn, it can close functions such as readRoot() and readText() without a return value
// after it.
[[noreturn]] void fail(const QString &text)
{
    throw FeedParser::Error(text.toStdString());
}

class Reader
{
public:
    explicit Reader(const QString &text) : m_xml(text)
    {
        m_xml.setNamespaceProcessing(true);
        // An entity that expands beyond this many characters becomes a reader error, which next()
        // turns into FeedParser::Error.
        m_xml.setEntityExpansionLimit(1024);
    }

    Feed read()
    {
        const Format format = readRoot();
        Feed feed;
        // Items stand under <channel> (RSS 2.0), beside it (RSS 1.0) or under
        // the root (Atom); any depth is taken.
        while (next()) {
            // readItem() and skipElement() both return with the item's end element consumed, so
            // this loop does not see what is inside an item.
            if (m_xml.isStartElement() && isItem(format)) {
                // Items past the limit are dropped but still tokenised, so malformed XML behind
                // the 1000th item still fails the feed.
                if (feed.items.size() >= FeedParser::MAX_ITEMS) {
                    skipElement();
                    continue;
                }
                feed.items.append(readItem(format));
            }
        }
        return feed;
    }

private:
    // Advances one token; false at the end of the document.
    bool next()
    {
        if (m_xml.atEnd())
            return false;
        const auto token = m_xml.readNext();
        switch (token) {
        case QXmlStreamReader::StartElement:
            // The root has depth 1, so the 65th nested level is the first to fail.
            if (++m_depth > FeedParser::MAX_DEPTH)
                fail(QStringLiteral("elements nested too deeply"));
            break;
        case QXmlStreamReader::EndElement:
            // Lowered before the caller sees the token: an element entered at depth 3 shows its
            // end at depth 2. That is why the callers test m_depth < depth.
            --m_depth;
            break;
        case QXmlStreamReader::Invalid:
            fail(QStringLiteral("XML error at line %1, column %2: %3")
                     .arg(m_xml.lineNumber())
                     .arg(m_xml.columnNumber())
                     .arg(m_xml.errorString()));
        default:
            break;
        }
        return token != QXmlStreamReader::EndDocument;
    }

    Format readRoot()
    {
        // Comments, the declaration and a DOCTYPE before the root are passed over; the first start
        // element decides the format or fails the parse.
        while (next()) {
            if (!m_xml.isStartElement())
                continue;
            const auto name = m_xml.name();
            const auto ns = m_xml.namespaceUri();
            if (name == u"feed" && ns == ATOM_NS)
                return Format::Atom;
            if (name == u"rss" && ns.isEmpty())
                return Format::Rss;
            if (name == u"RDF" && ns == RDF_NS)
                return Format::Rss;
            fail(QStringLiteral("not an RSS or Atom feed: root element ") + name.toString());
        }
        fail(QStringLiteral("empty document"));
    }

    bool isItem(Format format) const
    {
        // Atom entries must be in the Atom namespace. RSS items go by local name alone, since RSS
        // 1.0 puts them in a namespace and RSS 2.0 does not.
        if (format == Format::Atom)
            return m_xml.name() == u"entry" && m_xml.namespaceUri() == ATOM_NS;
        return m_xml.name() == u"item";
    }

    // The text of the current element, markup inside it (Atom xhtml) included
    // as its characters only; ends on the element's end.
    QString readText()
    {
        QString text;
        // The reader must stand on the element's start, so that m_depth is the element's own depth
        // and the ends of nested elements do not stop the loop.
        const int depth = m_depth;
        while (next()) {
            if (m_xml.isCharacters() || m_xml.isEntityReference()) {
                // An entity of an external declaration set is never loaded:
                // it stays as it was written.
                const QString part = m_xml.isCharacters() || !m_xml.text().isEmpty()
                    ? m_xml.text().toString()
                    : QLatin1Char('&') + m_xml.name().toString() + QLatin1Char(';');
                // Checked before appending, so the text never grows past MAX_TEXT; exactly
                // MAX_TEXT UTF-16 units still pass.
                if (text.size() + part.size() > FeedParser::MAX_TEXT)
                    fail(QStringLiteral("text too long"));
                text += part;
            } else if (m_xml.isEndElement() && m_depth < depth) {
                return text;
            }
        }
        fail(QStringLiteral("unexpected end of document"));
    }

    void skipElement()
    {
        // Same precondition as readText(): called on a start element, returns on its matching end.
        const int depth = m_depth;
        while (next()) {
            if (m_xml.isEndElement() && m_depth < depth)
                return;
        }
        fail(QStringLiteral("unexpected end of document"));
    }

    FeedItem readItem(Format format)
    {
        FeedItem item;
        // Second choices are held back until the item ends, because the child elements may come in
        // any order.
        std::optional<QString> link, altExcerpt;
        std::optional<QDateTime> altDate;
        const int depth = m_depth;
        while (next()) {
            if (m_xml.isEndElement() && m_depth < depth)
                break;
            if (!m_xml.isStartElement())
                continue;
            if (m_depth != depth + 1) {
                skipElement();
                continue;
            }
            const QString name = m_xml.name().toString();
            const QString ns = m_xml.namespaceUri().toString();
            if (format == Format::Atom) {
                const bool atom = ns == ATOM_NS;
                // The first link with a non-empty href is kept, whatever its rel says; later ones
                // are skipped.
                if (atom && name == u"link" && !link) {
                    const auto href = m_xml.attributes().value(QStringLiteral("href"));
                    if (!href.isEmpty())
                        link = href.toString();
                    skipElement();
                } else if (atom && name == u"title") {
                    item.title = readText();
                } else if (atom && name == u"id") {
                    item.id = readText().trimmed();
                } else if (atom && name == u"updated") {
                    setDate(item.date, readText());
                } else if (atom && name == u"published") {
                    setDate(altDate, readText());
                } else if (atom && name == u"summary") {
                    item.excerpt = readText();
                } else if (atom && name == u"content") {
                    altExcerpt = readText();
                } else {
                    skipElement();
                }
            } else {
                // Child elements of other namespaces are skipped, so a title from a media
                // extension does not overwrite the item's own title.
                const bool rss = ns.isEmpty() || ns == RSS1_NS;
                if (rss && name == u"title") {
                    item.title = readText();
                } else if (rss && name == u"guid") {
                    item.id = readText().trimmed();
                } else if (rss && name == u"link") {
                    link = readText().trimmed();
                } else if (rss && name == u"pubDate") {
                    setDate(item.date, readText());
                } else if (ns == DC_NS && name == u"date") {
                    setDate(altDate, readText());
                } else if (rss && name == u"description") {
                    item.excerpt = readText();
                } else if (ns == CONTENT_NS && name == u"encoded") {
                    altExcerpt = readText();
                } else {
                    skipElement();
                }
            }
        }
        // An empty id counts as missing here. With no link either, the item is left without an id.
        if (!item.id || item.id->isEmpty())
            item.id = link;
        if (!item.date)
            item.date = altDate;
        // Only an absent excerpt is replaced; an element that was present but empty keeps its
        // empty text.
        if (!item.excerpt)
            item.excerpt = altExcerpt;
        return item;
    }

    static void setDate(std::optional<QDateTime> &target, const QString &text)
    {
        // An unreadable date leaves the target as it was, so an item with a broken pubDate can
        // still take its dc:date.
        const QDateTime date = FeedParser::parseDate(text);
        if (date.isValid())
            target = date;
    }

    QXmlStreamReader m_xml;
    int m_depth = 0;
};

} // namespace

Feed FeedParser::parse(const QByteArray &bytes)
{
    return parseText(MarkupText::decodeXML(bytes));
}

Feed FeedParser::parseText(const QString &text)
{
    // The declaration may follow white space; the reader wants it first.
    qsizetype start = 0;
    while (start < text.size() && (text[start] == QChar(0xFEFF) || text[start].isSpace()))
        ++start;
    return Reader(start > 0 ? text.mid(start) : text).read();
}

QDateTime FeedParser::parseDate(const QString &text)
{
    const QString trimmed = text.trimmed();
    // No accepted date form comes near 64 characters, so longer text is refused before any
    // parsing.
    if (trimmed.isEmpty() || trimmed.size() > 64)
        return {};
    // RFC 822 also names its zones; Qt reads numeric offsets only.
    static const QList<QPair<QString, QString>> zones = {
        {QStringLiteral(" GMT"), QStringLiteral(" +0000")}, {QStringLiteral(" UTC"), QStringLiteral(" +0000")},
        {QStringLiteral(" UT"), QStringLiteral(" +0000")},  {QStringLiteral(" Z"), QStringLiteral(" +0000")},
        {QStringLiteral(" EST"), QStringLiteral(" -0500")}, {QStringLiteral(" EDT"), QStringLiteral(" -0400")},
        {QStringLiteral(" CST"), QStringLiteral(" -0600")}, {QStringLiteral(" CDT"), QStringLiteral(" -0500")},
        {QStringLiteral(" MST"), QStringLiteral(" -0700")}, {QStringLiteral(" MDT"), QStringLiteral(" -0600")},
        {QStringLiteral(" PST"), QStringLiteral(" -0800")}, {QStringLiteral(" PDT"), QStringLiteral(" -0700")},
    };
    // "10 Jun 2003 04:00:00 EST" becomes "10 Jun 2003 04:00:00 -0500". The space in each zone name
    // keeps the "Z" of "2003-12-13T18:30:02Z" untouched.
    QString rfc = trimmed;
    for (const auto &[zone, offset] : zones) {
        if (rfc.endsWith(zone)) {
            rfc.chop(zone.size());
            rfc += offset;
            break;
        }
    }
    QDateTime date = QDateTime::fromString(rfc, Qt::RFC2822Date);
    // The ISO attempts use the trimmed text, not the one whose zone was rewritten.
    if (!date.isValid())
        date = QDateTime::fromString(trimmed, Qt::ISODateWithMs);
    if (!date.isValid())
        date = QDateTime::fromString(trimmed, Qt::ISODate);
    return date;
}

} // namespace tolmaren::platform
