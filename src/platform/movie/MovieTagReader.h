#pragma once

#include <QByteArrayView>

namespace tolmaren::platform::movie {

// Walks the tags of an uncompressed movie file. Every read is checked
// against the end of the data.
//
// File header: signature (3), version (1), file length (4), frame
// rectangle (5 bits of field width n, then 4 fields of n bits, padded to a
// byte), frame rate (2), frame count (2); then the tags. A tag header is 16
// bits little-endian: code in the top 10 bits, length in the low 6; a length
// of 0x3F means a 32-bit length follows.
class MovieTagReader
{
public:
    static constexpr qsizetype HEADER_SIZE = 8;

    static constexpr int END = 0;
    static constexpr int SHOW_FRAME = 1;
    static constexpr int SET_BACKGROUND_COLOR = 9;
    static constexpr int FILE_ATTRIBUTES = 69;

    struct Tag {
        int code = 0;
        qsizetype start = 0;     // offset of the tag header
        qsizetype dataStart = 0; // offset of the first data byte
        qint64 length = 0;
        bool longForm = false;
    };

    enum class Result {
        Tag,       // a whole tag lies within the data
        End,       // fewer than 2 bytes left for a header
        Truncated, // a long length or the tag's data runs past the end
    };

    // Offset of the first tag: after the header, the frame rectangle, the
    // frame rate and the frame count. -1 when the data is too short for it.
    static qsizetype bodyStart(QByteArrayView data);
    // Bytes taken by a frame rectangle whose first byte is rectFirstByte.
    static qsizetype rectSize(quint8 rectFirstByte);

    MovieTagReader(QByteArrayView data, qsizetype offset);

    // Reads the tag at the current position and moves past it. On Truncated
    // the tag's code and start are still filled in; the reader stays put.
    Result next(Tag &tag);
    qsizetype position() const { return m_pos; }

    static quint16 readU16(QByteArrayView data, qsizetype at);
    static quint32 readU32(QByteArrayView data, qsizetype at);

private:
    QByteArrayView m_data;
    qsizetype m_pos;
};

} // namespace tolmaren::platform::movie
