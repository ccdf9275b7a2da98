/*
 * Turns downloaded bytes into text and XML documents, strips markup from texts and makes random
 * identifiers. For XML, the declared encoding is read from the raw bytes first, the bytes are then
 * decoded by it, and the resulting text, cleared of anything before its declaration, goes to the
 * parser. A missing or unreadable declaration means UTF-8, and so does an encoding for which no
 * codec exists. The identifiers run through the hexadecimal and Base64 functions in turn. The only
 * state kept between calls is the logger and one character table, both built on first use.
 */
#include "utils/StringsUtil.h"

#include "log/Logger.h"
#include "platform/Platform.h"

#include <QTextCodec>
#include <QUuid>
#include <QXmlStreamReader>

#include <array>
#include <stdexcept>

namespace tolmaren::utils {

using platform::Platform;

namespace {

const std::shared_ptr<log::ILogger> &logger()
{
    static const auto log = log::Logger::getLogger(QStringLiteral("tolmaren::utils::StringsUtil"));
    return log;
}

// Entities expand to at most this many characters each (against entity bombs).
constexpr int ENTITY_EXPANSION_LIMIT = 4096;

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The four line terminators of ECMAScript; stripHTML ends its search for ">" at them.
bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

// ECMAScript's white space and line terminators.
bool isEcmaSpace(QChar c)
{
    // QChar::isSpace takes U+0085 and leaves out U+FEFF; ECMAScript has it the other way round, so
    // both are corrected here.
    return c == QChar(0xFEFF) || (c != QChar(0x85) && c.isSpace());
}

// Gives 0 to 15, or -1 for any other character; hexToBytes relies on the negative value to tell
// bad digits from a real 0.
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
    s.remove(u'+');
    s.remove(u'/');
    s.remove(u'=');
    return s;
}

// Characters of windows-1255 from 0x80 to 0xBF (punctuation, €, ₪), taken
// from the platform's code page.
const std::array<QChar, 64> &windows1255High()
{
    // Built once, at the first call. Where the codec is missing or does not give exactly one
    // character, the entry is the code point equal to the byte, so that index b - 0x80 is filled
    // for each byte from 0x80 to 0xBF.
    static const std::array<QChar, 64> table = [] {
        std::array<QChar, 64> t;
        QTextCodec *codec = QTextCodec::codecForName("windows-1255");
        for (int i = 0; i < 64; ++i) {
            const char byte = char(0x80 + i);
            const QString s = codec ? codec->toUnicode(&byte, 1) : QString();
            t[size_t(i)] = s.size() == 1 ? s[0] : QChar(0x80 + i);
        }
        return t;
    }();
    return table;
}

QString decodeByCodePage(const QByteArray &bytes, const QString &name)
{
    if (QTextCodec *codec = QTextCodec::codecForName(name.toLatin1()))
        return codec->toUnicode(bytes);
    logger()->warn(nullptr, QStringLiteral("parseXML"),
                   QStringLiteral("unknown encoding ") + name + QStringLiteral(", reading as UTF-8"));
    return QString::fromUtf8(bytes);
}

} // namespace

// A byte order mark is cut only on the UTF-8 path. Bytes that begin with one also end up there,
// because getXmlEncoding then finds no "<" at the start and returns null.
QString StringsUtil::decodeXML(const QByteArray &bytes)
{
    const QString encoding = getXmlEncoding(bytes);
    if (encoding.isNull() || encoding.compare(u"utf-8", Qt::CaseInsensitive) == 0) {
        const bool bom = bytes.startsWith("\xEF\xBB\xBF");
        return QString::fromUtf8(bom ? bytes.mid(3) : bytes);
    }
    const QString name = encoding.toLower();
    if (Platform::runtimeKind() != u"PlugIn") {
        // The system's own decoders are named by the encoding without its first "-".
        QString decoderName = name;
        // Only the first dash goes: "windows-1255" becomes "windows1255" and is decoded here,
        // while "iso-8859-1" becomes "iso8859-1" and matches nothing. The code page lookup below
        // gets the name with its dashes intact.
        const qsizetype dash = decoderName.indexOf(u'-');
        if (dash >= 0)
            decoderName.remove(dash, 1);
        if (decoderName == u"windows1255")
            return decodeMB_windows1255(bytes);
    }
    return decodeByCodePage(bytes, name);
}

// Decoding comes first and the parser is handed text, so the choice of encoding is made in
// decodeXML alone.
QDomDocument StringsUtil::parseXML(const QByteArray &bytes)
{
    QString text = decodeXML(bytes);
    // The declaration may follow white space; a strict parser wants it first.
    qsizetype start = 0;
    // The test for a code below 0x80 must come before the cast: U+0120 cut down to a char would be
    // 0x20 and pass for a blank.
    while (start < text.size()
           && (text[start] == QChar(0xFEFF) || (text[start].unicode() < 0x80 && isXmlSpace(char(text[start].unicode())))))
        ++start;
    if (start > 0)
        text.remove(0, start);

    QXmlStreamReader reader(text);
    reader.setNamespaceProcessing(true);
    reader.setEntityExpansionLimit(ENTITY_EXPANSION_LIMIT);
    QDomDocument doc;
    QString error;
    int line = 0;
    int column = 0;
    // On failure the document is given up and the parser's position and message travel in the
    // exception. The position counts from the trimmed text, not from the first downloaded byte.
    if (!doc.setContent(&reader, true, &error, &line, &column)) {
        throw std::runtime_error(QStringLiteral("XML error at line %1, column %2: %3")
                                     .arg(line).arg(column).arg(error).toStdString());
    }
    return doc;
}

// Works on undecoded bytes, which is possible because the declaration itself is read as
// ASCII-compatible text. White space before it is allowed; without a closing "?>" the result is
// null.
QString StringsUtil::getXmlEncoding(const QByteArray &bytes)
{
    qsizetype start = 0;
    while (start < bytes.size() && isXmlSpace(bytes[start]))
        ++start;
    if (bytes.size() - start < 5 || bytes[start] != '<' || bytes[start + 1] != '?')
        return QString();
    const qsizetype close = bytes.indexOf("?>", start + 2);
    if (close < 0)
        return QString();

    // The declaration, read as an empty element.
    QString text = QString::fromUtf8(bytes.left(close + 2));
    // Turns <?xml encoding="x"?> into <xml encoding="x"/>, whose attributes the stream reader can
    // list. The enclosing fragment element puts it at depth 2, which is the depth tested below.
    text.replace(QStringLiteral("<?"), QStringLiteral("<"));
    text.replace(QStringLiteral("?>"), QStringLiteral("/>"));
    QXmlStreamReader reader(QStringLiteral("<fragment>") + text + QStringLiteral("</fragment>"));
    reader.setNamespaceProcessing(false);
    QString encoding;
    int depth = 0;
    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            if (depth == 2 && reader.name().compare(u"xml", Qt::CaseInsensitive) == 0
                && reader.attributes().hasAttribute(QStringLiteral("encoding")))
                encoding = reader.attributes().value(QStringLiteral("encoding")).toString();
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // An error anywhere in the fragment discards an encoding already found, so decodeXML falls
    // back to UTF-8.
    if (reader.hasError()) {
        if (Platform::isDebugger())
            Platform::debugConsole(QStringLiteral("getXMLEncoding: unexpected error while parsing document ")
                                   + reader.errorString());
        return QString();
    }
    return encoding;
}

// The ranges from 0xC0 up are shifted into the Hebrew block by arithmetic: 0xC0 gives U+05B0, 0xD4
// gives U+05F0 and 0xE0 gives U+05D0. Bytes 0xD9 to 0xDF and 0xFB to 0xFF add nothing, so the text
// can be shorter than the input and positions in the two need not agree.
QString StringsUtil::decodeMB_windows1255(const QByteArray &bytes)
{
    const std::array<QChar, 64> &high = windows1255High();
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        const uchar b = uchar(c);
        if (b < 0x80)
            out += QChar(b);
        else if (b < 0xC0)
            out += high[b - 0x80];
        else if (b <= 0xD3)
            out += QChar(0x0500 + b - 16); // points and marks
        else if (b <= 0xD8)
            out += QChar(0x0500 + b + 28); // Yiddish ligatures and punctuation
        else if (b >= 0xE0 && b <= 0xFA)
            out += QChar(0x0500 + b - 16); // letters
        // the rest is dropped
    }
    return out;
}

QString StringsUtil::stripHTML(const QString &text)
{
    QString s = text;
    // Must run before the tag pass, which would otherwise remove the item marks. Only the exact
    // text "<li>" becomes a bullet; an item tag with attributes is dropped like other tags.
    s.replace(QStringLiteral("<li>"), QStringLiteral(" \u2022 "));

    // Tags: "<" to the next ">" on the same line. One pass: a "<" whose line
    // ends first is kept, and so is every "<" up to that line break.
    QString out;
    out.reserve(s.size());
    qsizetype i = 0;
    const qsizetype n = s.size();
    while (i < n) {
        if (s[i] != u'<') {
            out += s[i++];
            continue;
        }
        qsizetype j = i + 1;
        while (j < n && s[j] != u'>' && !isLineBreak(s[j]))
            ++j;
        if (j < n && s[j] == u'>') {
            i = j + 1;
        } else {
            // No ">" lies between i and j, so the whole stretch is copied and not searched again.
            // With "a <b", a line break and "c>", both "<b" and "c>" are kept.
            out += QStringView(s).mid(i, j - i);
            i = j;
        }
    }

    // Entities are decoded after the tags are gone, so "&lt;b&gt;" comes out as the visible text
    // "<b>" instead of being removed.
    out.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    out.replace(QStringLiteral("&#039;"), QStringLiteral("'"));
    // Last, so that an escaped entity stays an entity.
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out;
}

bool StringsUtil::endsWith(const QString &text, const QString &suffix)
{
    // QString::endsWith would accept an empty suffix, hence the separate test.
    if (text.isNull() || suffix.isEmpty() || text.size() < suffix.size())
        return false;
    return text.endsWith(suffix, Qt::CaseSensitive);
}

// Sixteen bytes make 22 Base64 characters and two "=". Each "+" or "/" removed shortens the result
// further, so its length is at most 22 and not fixed.
QString StringsUtil::randomId()
{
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
    // The added zero keeps the digits paired from the right: "a:bc" becomes "0abc" and gives the
    // bytes 0x0A and 0xBC.
    if (digits.size() % 2 != 0)
        digits.prepend(u'0');
    QByteArray bytes;
    bytes.reserve(digits.size() / 2);
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        const int hi = hexDigit(digits[i]);
        const int lo = hexDigit(digits[i + 1]);
        // Bad digits never fail the call. A pair with a bad first digit gives 0, and one with only
        // a bad second digit gives the first digit's value, so "4g" gives 4.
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
