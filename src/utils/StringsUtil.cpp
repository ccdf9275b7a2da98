/*
 * Decodes and parses XML into a DOM tree, and turns random bytes into short identifiers. Text
 * decoding and HTML stripping go straight to MarkupText. parseXML decodes, trims what stands
 * before the declaration, lets checkDepth refuse deep nesting and only then builds the tree; a
 * refused document raises std::runtime_error with line and column. randomId passes a UUID's digits
 * through hexToBytes and the Base64 encoder.
 */
#include "utils/StringsUtil.h"

#include "platform/text/MarkupText.h"

#include <QUuid>
#include <QXmlStreamReader>

#include <stdexcept>

namespace tolmaren::utils {

using platform::MarkupText;

namespace {

// Entities expand to at most this many characters each (against entity bombs).
constexpr int ENTITY_EXPANSION_LIMIT = 4096;

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// ECMAScript's white space and line terminators.
bool isEcmaSpace(QChar c)
{
    // QChar::isSpace counts U+0085 as a space and U+FEFF not, the reverse of ECMAScript on both.
    return c == QChar(0xFEFF) || (c != QChar(0x85) && c.isSpace());
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

QString withoutBase64Symbols(QString s)
{
    // What remains is letters and digits alone, at the cost of a length that varies with how many
    // symbols fall out.
    s.remove(u'+');
    s.remove(u'/');
    s.remove(u'=');
    return s;
}

// The DOM parser has no depth bound and takes minutes on a document nested
// a few hundred thousand deep; a first pass of the stream reader refuses it
// at once. Other faults are left to the parser, which reports them.
void checkDepth(const QString &text)
{
    QXmlStreamReader reader(text);
    // With this off, undeclared prefixes do not end the depth count early; the parser reports
    // them.
    reader.setNamespaceProcessing(false);
    reader.setEntityExpansionLimit(ENTITY_EXPANSION_LIMIT);
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The root counts as level 1, so exactly MAX_XML_DEPTH levels still pass.
            if (++depth > StringsUtil::MAX_XML_DEPTH)
                throw std::runtime_error(QStringLiteral("XML error at line %1, column %2: elements nested deeper than %3 levels")
                                             .arg(reader.lineNumber())
                                             .arg(reader.columnNumber())
                                             .arg(StringsUtil::MAX_XML_DEPTH)
                                             .toStdString());
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Invalid) {
            return;
        }
    }
}

} // namespace

QString StringsUtil::decodeXML(const QByteArray &bytes)
{
    return MarkupText::decodeXML(bytes);
}

QDomDocument StringsUtil::parseXML(const QByteArray &bytes)
{
    QString text = decodeXML(bytes);
    // The declaration may follow white space; a strict parser wants it first.
    qsizetype start = 0;
    // The test below 0x80 must precede the cast to char, which would cut U+0120 to 0x20 and take
    // it for a space. Error positions count from the text left after this trim.
    while (start < text.size()
           && (text[start] == QChar(0xFEFF) || (text[start].unicode() < 0x80 && isXmlSpace(char(text[start].unicode())))))
        ++start;
    if (start > 0)
        text.remove(0, start);

    checkDepth(text);
    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(true);
    reader.setEntityExpansionLimit(ENTITY_EXPANSION_LIMIT);
    QDomDocument doc;
    QString error;
    int line = 0;
    int column = 0;
    if (!doc.setContent(&reader, true, &error, &line, &column)) {
        throw std::runtime_error(QStringLiteral("XML error at line %1, column %2: %3")
                                     .arg(line).arg(column).arg(error).toStdString());
    }
    return doc;
}

QString StringsUtil::getXmlEncoding(const QByteArray &bytes)
{
    return MarkupText::getXmlEncoding(bytes);
}

QString StringsUtil::decodeMB_windows1255(const QByteArray &bytes)
{
    return MarkupText::decodeMB_windows1255(bytes);
}

QString StringsUtil::stripHTML(const QString &text)
{
    return MarkupText::stripHTML(text);
}

bool StringsUtil::endsWith(const QString &text, const QString &suffix)
{
    // An empty suffix gives false, where QString::endsWith would give true.
    if (text.isNull() || suffix.isEmpty() || text.size() < suffix.size())
        return false;
    return text.endsWith(suffix, Qt::CaseSensitive);
}

QString StringsUtil::randomId()
{
    // Id128 gives 32 hex digits without dashes, so 16 bytes and 24 Base64 characters, two of them
    // padding: the result has at most 22.
    const QString digits = QUuid::createUuid().toString(QUuid::Id128);
    return withoutBase64Symbols(encodeBase64Bytes(hexToBytes(digits)));
}

QByteArray StringsUtil::hexToBytes(const QString &text)
{
    QString digits;
    digits.reserve(text.size() + 1);
    for (QChar c : text) {
        if (c != u':' && !isEcmaSpace(c))
            digits += c;
    }
    // The zero goes in front of the whole text, not of a group: "1:23" becomes "0123", the bytes
    // 01 and 23.
    if (digits.size() % 2 != 0)
        digits.prepend(u'0');
    QByteArray bytes;
    bytes.reserve(digits.size() / 2);
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const int hi = hexDigit(digits[i]);
        const int lo = hexDigit(digits[i + 1]);
        // A bad first digit makes the byte 0 whatever follows; a bad second one leaves the first
        // digit's value alone, so "4g" gives 04.
        if (hi < 0)
            bytes += char(0);
        else if (lo < 0)
            bytes += char(hi);
        else
            bytes += char(hi * 16 + lo);
    }
    return bytes;
}

QString StringsUtil::encodeBase64Bytes(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

} // namespace tolmaren::utils
