/*
 * Splits a proxy request line at its bars and builds a game message from the pieces. Decoding of
 * percent escapes is a separate step that parse does not run, so the fields it returns still hold
 * their escapes.
 */
#include "game/engine/core/comm/proxyserver/RequestLine.h"

#include "utils/ValueReadings.h"

namespace tolmaren::game::engine::core::comm::proxyserver {

namespace {
int hexValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// The code unit of the count hexadecimal digits at from, or -1.
int hexUnit(const QString &text, qsizetype from, int count)
{
    if (from + count > text.size())
        return -1;
    int value = 0;
    for (int i = 0; i < count; ++i) {
        const int digit = hexValue(text.at(from + i));
        if (digit < 0)
            return -1;
        value = value * 16 + digit;
    }
    return value;
}
} // namespace

QString RequestLine::unescape(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == u'%') {
            const bool wide = i + 1 < text.size() && text.at(i + 1) == u'u';
            // A sequence cut short or with a bad digit yields -1, and its percent sign is then
            // copied like an ordinary character.
            const int unit = wide ? hexUnit(text, i + 2, 4) : hexUnit(text, i + 1, 2);
            if (unit >= 0) {
                out.append(QChar(char16_t(unit)));
                // The loop's own increment takes the last step: "%u0041" at 0 gives unit 0x41,
                // adds 5, and reading resumes at 6.
                i += wide ? 5 : 2;
                continue;
            }
        }
        out.append(c);
    }
    return out;
}

qint32 RequestLine::wholeNumber(const QString &field)
{
    return utils::ValueReadings::toInt32(utils::ValueReadings::toNumber(field));
}

RequestLine RequestLine::parse(const QString &line)
{
    const QStringList fields = line.split(u'|');
    const auto field = [&fields](int i) { return i < fields.size() ? fields.at(i) : QString(); };
    RequestLine request;
    // Splitting yields at least one field, even for an empty line, so index 0 exists.
    request.conversationId = fields.at(0);
    // Absent text differs from empty text: "7|u|1|2" has four fields and gives none, "7|u|1|2|"
    // gives an empty string.
    const std::optional<QString> text = fields.size() > 4 ? std::optional<QString>(fields.at(4)) : std::nullopt;
    request.message = sdk::GameMessage(field(1), wholeNumber(field(2)), wholeNumber(field(3)), text);
    return request;
}

} // namespace tolmaren::game::engine::core::comm::proxyserver
