#pragma once

#include <QJsonValue>
#include <QString>

#include <stdexcept>

namespace tolmaren::utils {

// JSON decoding: Qt's strict reader first; when it refuses the text, a
// lenient reader that also takes comments, trailing commas, single quotes,
// NaN and Infinity. A bare scalar at the top decodes too.
class JSONC
{
public:
    // Thrown when neither reader decodes the text.
    class DecodeError : public std::runtime_error
    {
    public:
        using std::runtime_error::runtime_error;
    };

    // Deepest nesting of arrays and objects the lenient reader accepts.
    static constexpr int NESTING_LIMIT = 512;

    JSONC() = delete;

    static QJsonValue decode(const QString &text);
};

} // namespace tolmaren::utils
