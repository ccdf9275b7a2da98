#pragma once

#include <QByteArray>
#include <QString>

namespace tolmaren::platform {

// Texts of downloaded markup: XML bytes decoded by the encoding their
// declaration names, and the tags and entities of a feed's text.
class MarkupText
{
public:
    MarkupText() = delete;

    // The bytes decoded by their declared encoding; UTF-8 without one.
    static QString decodeXML(const QByteArray &bytes);
    // The encoding named by the XML declaration at the start, or null.
    static QString getXmlEncoding(const QByteArray &bytes);
    // The Hebrew Windows code page, one character per byte at most.
    static QString decodeMB_windows1255(const QByteArray &bytes);

    // List items become " • ", tags within one line are removed, and six
    // entities are decoded, "&amp;" last.
    static QString stripHTML(const QString &text);
};

} // namespace tolmaren::platform
