#pragma once

#include <QByteArray>

#include <optional>

namespace tolmaren::game::engine::core::comm::proxyserver {

// Cuts the bytes of the proxy connection into request lines ended by a line
// feed, on bytes, before any decoding (a character split across reads comes
// out whole). A line longer than MAX_LINE is dropped up to its line feed;
// it still comes out, marked as overflowed and cut to its conversation id,
// so that it is answered in its turn.
class RequestLineReader
{
public:
    static constexpr qsizetype MAX_LINE = 64 * 1024;

    struct Line {
        QByteArray bytes;
        bool overflowed = false;
    };

    void append(const QByteArray &bytes);
    // The next complete line, without its line feed; none until one ends.
    std::optional<Line> takeLine();
    // Bytes held for lines that have not ended.
    qsizetype pending() const { return m_buffer.size() - m_pos; }

private:
    void compact();
    static QByteArray conversationId(const QByteArray &head);

    QByteArray m_buffer;
    qsizetype m_pos = 0;
    bool m_discarding = false;
    QByteArray m_discardedHead;
};

} // namespace tolmaren::game::engine::core::comm::proxyserver
