#pragma once

#include <QString>

#include <optional>

namespace tolmaren::utils {

// Pieces of request addresses made from outside texts.
class UrlUtil
{
public:
    UrlUtil() = delete;

    // The text as one path segment: every character but the unreserved ones
    // percent-encoded, so that "/", "?", "#" and "%" cannot change the
    // target (a UUID is unchanged). None for "." and "..", which an address
    // cannot carry as a plain segment.
    static std::optional<QString> pathSegment(const QString &text);
};

} // namespace tolmaren::utils
