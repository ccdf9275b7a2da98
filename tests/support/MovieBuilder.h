#pragma once

#include <QByteArray>
#include <QRgb>

namespace tolmaren::test {

// Writes small movie files for tests: header, frame rectangle and tags.
class MovieBuilder
{
public:
    MovieBuilder &version(int v);
    // Stage size in pixels; the rectangle's field width is the smallest
    // that holds it unless rectBits() sets one.
    MovieBuilder &stage(int widthPx, int heightPx);
    MovieBuilder &rectBits(int n);
    MovieBuilder &frameRate(double fps);
    MovieBuilder &frameCount(int count);

    MovieBuilder &tag(int code, const QByteArray &data, bool longForm = false);
    MovieBuilder &raw(const QByteArray &bytes);
    MovieBuilder &showFrame();
    MovieBuilder &backgroundColor(QRgb rgb);
    MovieBuilder &fileAttributes(quint32 flags, bool longForm = false);
    MovieBuilder &end();

    // Offset of the first tag.
    int bodyStart() const;
    // The uncompressed file, its length field holding its length.
    QByteArray build() const;
    // The same file compressed ("CWS"), the length field unchanged.
    QByteArray buildCompressed() const;

    static QByteArray tagBytes(int code, const QByteArray &data, bool longForm = false);
    static QByteArray zlib(const QByteArray &bytes);

private:
    QByteArray rect() const;

    int m_version = 10;
    int m_width = 550;
    int m_height = 400;
    int m_rectBits = -1;
    quint16 m_frameRate = 24 * 256;
    quint16 m_frameCount = 1;
    QByteArray m_body;
};

} // namespace tolmaren::test
