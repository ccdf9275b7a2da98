/*
 * Collects raw bytes and hands them out line by line. m_pos marks the first unread byte; taking a
 * line only advances it, and the used bytes are removed once no complete line is left. After each
 * append, takeLine has to be called until it returns nothing.
 */
#include "game/engine/core/comm/proxyserver/RequestLineReader.h"

#include <utility>

namespace tolmaren::game::engine::core::comm::proxyserver {

void RequestLineReader::append(const QByteArray &bytes)
{
    m_buffer.append(bytes);
}

QByteArray RequestLineReader::conversationId(const QByteArray &head)
{
    const qsizetype bar = head.indexOf('|');
    return bar < 0 ? head : head.left(bar);
}

void RequestLineReader::compact()
{
    if (m_pos == 0)
        return;
    m_buffer.remove(0, m_pos);
    m_pos = 0;
}

std::optional<RequestLineReader::Line> RequestLineReader::takeLine()
{
    const qsizetype end = m_buffer.indexOf('\n', m_pos);
    // The rest of an oversized line is thrown away on each call, so the buffer does not grow while
    // its line feed is awaited.
    if (m_discarding) {
        if (end < 0) {
            m_buffer.clear();
            m_pos = 0;
            return std::nullopt;
        }
        m_pos = end + 1;
        m_discarding = false;
        return Line{std::exchange(m_discardedHead, QByteArray()), true};
    }
    if (end < 0) {
        compact();
        // Measured after compact, so that lines already taken do not count and the buffer starts
        // at this line's conversation id.
        if (m_buffer.size() > MAX_LINE) {
            m_discardedHead = conversationId(m_buffer.left(MAX_LINE));
            m_discarding = true;
            m_buffer.clear();
        }
        return std::nullopt;
    }
    const qsizetype length = end - m_pos;
    Line line;
    if (length > MAX_LINE)
        line = Line{conversationId(m_buffer.mid(m_pos, MAX_LINE)), true};
    else
        line = Line{m_buffer.mid(m_pos, length), false};
    m_pos = end + 1;
    if (m_pos == m_buffer.size()) {
        m_buffer.clear();
        m_pos = 0;
    }
    return line;
}

} // namespace tolmaren::game::engine::core::comm::proxyserver
