#pragma once

#include <QByteArray>
#include <QImage>
#include <QPolygonF>
#include <QRectF>
#include <QRgb>
#include <QTransform>

#include <optional>
#include <vector>

namespace tolmaren::test {

// Whole tags (header and data) of movie definitions and timeline changes,
// for MovieBuilder::raw(). Coordinates are pixels unless named twips.
class MovieTags
{
public:
    enum Code {
        DEFINE_SHAPE = 2,
        PLACE_OBJECT2 = 26,
        REMOVE_OBJECT2 = 28,
        DO_ACTION = 12,
        DEFINE_SPRITE = 39,
        FRAME_LABEL = 43,
    };

    // A closed outline with fills on its two sides and a line (0: none).
    struct Contour
    {
        QPolygonF points;
        int fill0 = 0;
        int fill1 = 1;
        int line = 0;
    };

    struct Place
    {
        int depth = 1;
        int id = -1; // -1: none
        bool move = false;
        std::optional<QTransform> matrix; // translation in pixels
        std::optional<std::vector<double>> mult; // r, g, b, a
        std::optional<std::vector<int>> add;
        std::optional<int> ratio;
        std::optional<int> clipDepth;
    };

    static QByteArray tag(int code, const QByteArray &data);

    // Fill styles of shape version (1-4).
    static QByteArray solidFill(QRgb rgba, int version = 3);
    // type 0x10 linear, 0x12 radial, 0x13 focal; gradient matrix in twips.
    static QByteArray gradientFill(int type, const QTransform &matrix, const std::vector<std::pair<int, QRgb>> &stops,
                                   int spread = 0, double focal = 0, int version = 3);
    // type 0x40-0x43; the matrix maps picture pixels to twips.
    static QByteArray bitmapFill(int type, int bitmapId, const QTransform &matrix);
    static QByteArray lineStyle(int widthTwips, QRgb rgba, int version = 3);

    static QByteArray shape(int id, const std::vector<QByteArray> &fills, const std::vector<QByteArray> &lines,
                            const std::vector<Contour> &contours, int version = 3);
    static QByteArray rectangle(int id, const QRectF &px, QRgb rgba, int version = 3);

    static QByteArray place(const Place &place);
    static QByteArray remove(int depth);
    static QByteArray sprite(int id, int frames, const QByteArray &tags);
    static QByteArray label(const QString &name);
    // Action bytes: a record per action, closed by 0.
    static QByteArray actions(const QByteArray &records);
    static QByteArray stopAction();
    static QByteArray gotoFrameAction(int frameFromZero);

    // DefineBitsLossless2 with a 32-bit premultiplied picture.
    static QByteArray losslessPicture(int id, const QImage &image);
    // DefineBitsJPEG2 with the picture as JPEG at quality 95.
    static QByteArray jpegPicture(int id, const QImage &image);

    static QPolygonF box(const QRectF &px);
};

} // namespace tolmaren::test
