#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>
#include <stdexcept>

namespace tolmaren::platform {

// One item of a feed; each value may be missing.
struct FeedItem {
    std::optional<QString> id;
    std::optional<QString> title;
    std::optional<QDateTime> date;
    std::optional<QString> excerpt;
};

struct Feed {
    QList<FeedItem> items;
};

// Reads an RSS 0.9x/1.0/2.0 or Atom feed with QXmlStreamReader, in one pass.
// The document is outside input: nothing external is ever loaded (an entity
// that only an external declaration set defines stays as its reference text),
// entity expansion, nesting, item count and text sizes are bounded, and every
// fault is a FeedParser::Error, never a crash.
//
// RSS: item <title>, <guid> (else <link>), <pubDate> (else dc:date) and
// <description> (else content:encoded). Atom: entry <title>, <id>, <updated>
// (else <published>) and <summary> (else <content>).
class FeedParser
{
public:
    class Error : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    static constexpr int MAX_DEPTH = 64;
    static constexpr int MAX_ITEMS = 1000;
    static constexpr qsizetype MAX_TEXT = 256 * 1024;

    // The bytes are decoded by the encoding their XML declaration names.
    static Feed parse(const QByteArray &bytes);
    static Feed parseText(const QString &text);

    // RFC 822 dates of RSS, ISO 8601 dates of Atom; invalid when neither.
    static QDateTime parseDate(const QString &text);
};

} // namespace tolmaren::platform
