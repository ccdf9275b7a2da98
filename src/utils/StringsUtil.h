#pragma once

#include <QByteArray>
#include <QDomDocument>
#include <QString>

namespace tolmaren::utils {

// Text functions: XML from downloaded bytes in the encoding its declaration
// names, markup stripping for feed texts, a suffix test, and the pieces of
// the signed fetch parameters.
class StringsUtil
{
public:
    // Elements nest at most this deep in a document parseXML takes.
    static constexpr int MAX_XML_DEPTH = 256;

    // Decodes the bytes by their declared encoding and parses them, with
    // namespaces. Throws std::runtime_error with the parser's error when the
    // text is not well-formed or nests deeper than MAX_XML_DEPTH. External
    // entities and DTDs are never loaded. Large answers take long: callers
    // on the UI thread run it on the pool.
    static QDomDocument parseXML(const QByteArray &bytes);
    // The text parseXML parses; these three and stripHTML are the
    // platform's MarkupText.
    static QString decodeXML(const QByteArray &bytes);
    static QString getXmlEncoding(const QByteArray &bytes);
    static QString decodeMB_windows1255(const QByteArray &bytes);

    static QString stripHTML(const QString &text);
    // Case-sensitive; false for a null text, a null or empty suffix.
    static bool endsWith(const QString &text, const QString &suffix);

    // A random UUID's 16 bytes in Base64 without "+", "/" and "=".
    static QString randomId();
    // White space and ":" dropped, odd lengths get a leading "0".
    static QByteArray hexToBytes(const QString &text);
    static QString encodeBase64Bytes(const QByteArray &bytes);
};

} // namespace tolmaren::utils
