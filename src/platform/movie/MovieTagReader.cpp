/*
 * Steps through the tags of a movie over a view it does not own. bodyStart() gives the offset of
 * the first tag, and next() moves m_pos only once a tag is known to be whole. Both check sizes
 * before reading, because readU16() and readU32() only assert their range.
 */
#include "platform/movie/MovieTagReader.h"

namespace tolmaren::platform::movie {

qsizetype MovieTagReader::rectSize(quint8 rectFirstByte)
{
    const int n = rectFirstByte >> 3;
    // Adding 7 rounds up to whole bytes: a first byte of 0x78 gives n = 15, so 65 bits take 9
    // bytes.
    return (5 + 4 * n + 7) / 8;
}

qsizetype MovieTagReader::bodyStart(QByteArrayView data)
{
    if (data.size() <= HEADER_SIZE)
        return -1;
    const qsizetype start = HEADER_SIZE + rectSize(quint8(data[HEADER_SIZE])) + 4;
    // A start equal to the size is valid and means there are no tags.
    return start <= data.size() ? start : -1;
}

quint16 MovieTagReader::readU16(QByteArrayView data, qsizetype at)
{
    Q_ASSERT(at >= 0 && at + 2 <= data.size());
    return quint16(quint8(data[at]) | quint8(data[at + 1]) << 8);
}

quint32 MovieTagReader::readU32(QByteArrayView data, qsizetype at)
{
    Q_ASSERT(at >= 0 && at + 4 <= data.size());
    return quint32(quint8(data[at])) | quint32(quint8(data[at + 1])) << 8
        | quint32(quint8(data[at + 2])) << 16 | quint32(quint8(data[at + 3])) << 24;
}

MovieTagReader::MovieTagReader(QByteArrayView data, qsizetype offset)
    : m_data(data)
    , m_pos(offset)
{
}

MovieTagReader::Result MovieTagReader::next(Tag &tag)
{
    const qsizetype size = m_data.size();
    if (m_pos < 0 || size - m_pos < 2)
        return Result::End;
    const quint16 header = readU16(m_data, m_pos);
    tag = Tag();
    tag.start = m_pos;
    // A header of 0x0243 splits into code 9 and length 3.
    tag.code = header >> 6;
    tag.length = header & 0x3F;
    qsizetype at = m_pos + 2;
    if (tag.length == 0x3F) {
        if (size - at < 4)
            return Result::Truncated;
        tag.length = readU32(m_data, at);
        tag.longForm = true;
        at += 4;
    }
    tag.dataStart = at;
    // Compared with the bytes left, so a huge length is never added to an offset.
    if (tag.length > qint64(size - at))
        return Result::Truncated;
    m_pos = at + qsizetype(tag.length);
    return Result::Tag;
}

} // namespace tolmaren::platform::movie
