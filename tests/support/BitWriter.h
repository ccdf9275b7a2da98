#pragma once

#include <QByteArray>
#include <QRectF>
#include <QRgb>
#include <QString>
#include <QTransform>

namespace tolmaren::test {

// Writes the fields of movie tags: little-endian bytes and bit fields, most
// significant bit first; byte writes start at the next byte boundary.
class BitWriter
{
public:
    BitWriter &ub(quint32 value, int bits);
    BitWriter &sb(qint32 value, int bits);
    BitWriter &align();
    BitWriter &u8(int value);
    BitWriter &u16(int value);
    BitWriter &u32(quint32 value);
    BitWriter &bytes(const QByteArray &data);
    BitWriter &string(const QString &text);
    BitWriter &rgb(QRgb colour);
    BitWriter &rgba(QRgb colour);
    // In twips.
    BitWriter &rect(const QRectF &twips);
    // Translation in twips.
    BitWriter &matrix(const QTransform &m);
    // Multiply terms in 8.8, add terms as they are; alpha with withAlpha.
    BitWriter &colorTransform(const double mult[4], const int add[4], bool withAlpha);

    // Bits a signed field needs to hold value.
    static int signedBits(qint64 value);

    QByteArray data();

private:
    QByteArray m_out;
    quint32 m_acc = 0;
    int m_bits = 0;
};

} // namespace tolmaren::test
