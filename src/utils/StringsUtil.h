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
    // Decodes the bytes by their declared encoding and parses them, with
    // namespaces. Throws std::runtime_error with the parser's error when the
    // text is not well-formed. External entities and DTDs are never loaded.
    static QDomDocument parseXML(const QByteArray &bytes);
    // The text parseXML parses: the bytes decoded by their declared encoding.
    static QString decodeXML(const QByteArray &bytes);
    // The encoding named by the XML declaration at the start, or null.
    static QString getXmlEncoding(const QByteArray &bytes);
    // The Hebrew Windows code page, one character per byte at most.
    static QString decodeMB_windows1255(const QByteArray &bytes);

    // List items become " • ", tags within one line are removed, and six
    // entities are decoded, "&amp;" last.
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
