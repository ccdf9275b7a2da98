#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <QTransform>

namespace tolmaren::platform::movie {

struct ColorTransform;

// Reads the fields of a movie tag: little-endian bytes and bit fields (most
// significant bit first). Every read past the end of its range throws
// std::runtime_error. Byte reads start at the next byte boundary.
class BitReader
{
public:
    BitReader(QByteArrayView data, qsizetype begin, qsizetype end);
    explicit BitReader(QByteArrayView data) : BitReader(data, 0, data.size()) {}

    quint32 ub(int bits);
    qint32 sb(int bits);
    // A signed 16.16 fixed-point bit field.
    double fb(int bits);
    void align();

    quint8 u8();
    quint16 u16();
    qint16 s16();
    quint32 u32();
    // A signed 8.8 fixed-point value.
    double fixed8();
    QByteArrayView bytes(qsizetype count);
    // A zero-terminated string: UTF-8 from version 6, Latin-1 before.
    QString string(int version);
    QRgb rgb();
    QRgb rgba();
    // In twips.
    QRectF rect();
    QTransform matrix();
    ColorTransform colorTransform(bool withAlpha);

    qsizetype position() const;
    qsizetype remaining() const;
    void skip(qsizetype count);
    QByteArrayView data() const { return m_data; }

private:
    void need(qsizetype bytes) const;

    QByteArrayView m_data;
    qsizetype m_end;
    qsizetype m_pos; // next whole byte
    quint8 m_byte = 0;
    int m_bitsLeft = 0; // of m_byte
};

} // namespace tolmaren::platform::movie
