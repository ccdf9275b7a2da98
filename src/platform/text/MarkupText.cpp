/*
 * Decodes downloaded XML bytes into text and reduces HTML fragments to plain text. For decoding,
 * the declared encoding is read from the raw bytes first; it then selects UTF-8, the built-in
 * windows-1255 decoder or a QTextCodec. An unreadable declaration or an unknown encoding falls
 * back to UTF-8 instead of failing. Stripping is independent of decoding and works on text alone.
 */
#include "platform/text/MarkupText.h"

#include "log/Logger.h"
#include "platform/core/Platform.h"

#include <QTextCodec>
#include <QXmlStreamReader>

#include <array>

namespace tolmaren::platform {

namespace {

const std::shared_ptr<log::ILogger> &logger()
{
    static const auto log = log::Logger::getLogger(QStringLiteral("tolmaren::platform::MarkupText"));
    return log;
}

bool isXmlSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isLineBreak(QChar c)
{
    return c == u'\n' || c == u'\r' || c == QChar(0x2028) || c == QChar(0x2029);
}

// Characters of windows-1255 from 0x80 to 0xBF (punctuation, €, ₪), taken
// from the platform's code page.
const std::array<QChar, 64> &windows1255High()
{
    // Built once, on the first call. Where the codec is missing or does not give exactly one
    // character, the byte stands for the code point of the same number.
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
    // The name comes from the document, so a codec may well not exist for it; the caller gets text
    // either way.
    if (QTextCodec *codec = QTextCodec::codecForName(name.toLatin1()))
        return codec->toUnicode(bytes);
    logger()->warn(nullptr, QStringLiteral("parseXML"),
                   QStringLiteral("unknown encoding ") + name + QStringLiteral(", reading as UTF-8"));
    return QString::fromUtf8(bytes);
}

} // namespace

QString MarkupText::decodeXML(const QByteArray &bytes)
{
    const QString encoding = getXmlEncoding(bytes);
    // A byte order mark stands before the "<", so getXmlEncoding() finds no declaration and such
    // bytes are read as UTF-8 whatever they declare. The mark is cut off so that it does not
    // become the first character.
    if (encoding.isNull() || encoding.compare(u"utf-8", Qt::CaseInsensitive) == 0) {
        const bool bom = bytes.startsWith("\xEF\xBB\xBF");
        return QString::fromUtf8(bom ? bytes.mid(3) : bytes);
    }
    const QString name = encoding.toLower();
    // In the "PlugIn" runtime windows-1255 goes through the codec like other encodings.
    if (Platform::runtimeKind() != u"PlugIn") {
        // The system's own decoders are named by the encoding without its first "-".
        QString decoderName = name;
        const qsizetype dash = decoderName.indexOf(u'-');
        if (dash >= 0)
            decoderName.remove(dash, 1);
        if (decoderName == u"windows1255")
            return decodeMB_windows1255(bytes);
    }
    // Takes the name with its dashes, not decoderName.
    return decodeByCodePage(bytes, name);
}

QString MarkupText::getXmlEncoding(const QByteArray &bytes)
{
    qsizetype start = 0;
    while (start < bytes.size() && isXmlSpace(bytes[start]))
        ++start;
    // Anything that does not open with "<?" has no declaration, which callers see as a null
    // string.
    if (bytes.size() - start < 5 || bytes[start] != '<' || bytes[start + 1] != '?')
        return QString();
    const qsizetype close = bytes.indexOf("?>", start + 2);
    if (close < 0)
        return QString();

    // The declaration, read as an empty element.
    QString text = QString::fromUtf8(bytes.left(close + 2));
    // The stream reader does not report a declaration's encoding as an attribute, so the
    // declaration is recast: <?xml encoding="windows-1255"?> becomes <xml
    // encoding="windows-1255"/> inside <fragment>.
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
            // Depth 1 is the wrapper and depth 2 the recast declaration. Another processing
            // instruction has a different name and gives no encoding.
            if (depth == 2 && reader.name().compare(u"xml", Qt::CaseInsensitive) == 0
                && reader.attributes().hasAttribute(QStringLiteral("encoding")))
                encoding = reader.attributes().value(QStringLiteral("encoding")).toString();
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        }
    }
    // An encoding found before the error is discarded too, so decodeXML() then reads the bytes as
    // UTF-8.
    if (reader.hasError()) {
        if (Platform::isDebugger())
            Platform::debugConsole(QStringLiteral("getXMLEncoding: unexpected error while parsing document ")
                                   + reader.errorString());
        return QString();
    }
    return encoding;
}

QString MarkupText::decodeMB_windows1255(const QByteArray &bytes)
{
    const std::array<QChar, 64> &high = windows1255High();
    QString out;
    out.reserve(bytes.size());
    for (char c : bytes) {
        // char may be signed; without the cast, bytes from 0x80 up would be negative and pass as
        // ASCII.
        const uchar b = uchar(c);
        // Worked values: 0xC0 gives U+05B0, 0xD4 gives U+05F0, 0xE0 gives U+05D0 (alef) and 0xFA
        // gives U+05EA (tav).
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

QString MarkupText::stripHTML(const QString &text)
{
    QString s = text;
    // Must come before the tag pass, which would remove the "<li>" without leaving a bullet.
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
            // In "a < b", a line break, then "<i>c</i>", the first "<" meets the break before any
            // ">", so "< b" is copied and only the i tags go. Resuming at j avoids scanning the
            // same stretch again.
            out += QStringView(s).mid(i, j - i);
            i = j;
        }
    }

    // Entities are decoded after the tags are gone, so "&lt;b&gt;" ends up as the visible text
    // "<b>". With "&amp;" last, "&amp;lt;" gives "&lt;" and not "<".
    out.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    out.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    out.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    out.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    out.replace(QStringLiteral("&#039;"), QStringLiteral("'"));
    // Last, so that an escaped entity stays an entity.
    out.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return out;
}

} // namespace tolmaren::platform
