#pragma once

#include "platform/movie/ShapeGeometry.h"

#include <QImage>

#include <functional>
#include <vector>

namespace tolmaren::platform::movie {

class BitReader;

// Reads shape definitions: style tables, shape records and the morph
// shapes' start and end. Version is the definition tag's version (1 to 4;
// morph shapes read as 3, their second version as 4); from 3 on colours
// carry alpha. Throws std::runtime_error on malformed data or on an edge
// count past the budget.
class ShapeReader
{
public:
    using BitmapLookup = std::function<QImage(int id)>;

    ShapeReader(BitReader &in, int version, BitmapLookup bitmaps, qint64 &edgeBudget);

    std::vector<FillStyle> fillStyles();
    std::vector<LineStyle> lineStyles();
    // Shape records up to the end record. With styles, new style tables
    // may appear and append to fills and lines (start of a group).
    std::vector<ShapeEdge> records(std::vector<FillStyle> *fills, std::vector<LineStyle> *lines);

    // Morph styles: start and end of each.
    void morphFillStyles(std::vector<FillStyle> &start, std::vector<FillStyle> &end);
    void morphLineStyles(std::vector<LineStyle> &start, std::vector<LineStyle> &end);

private:
    int count();
    FillStyle fillStyle(int type);
    void gradient(FillStyle &style, int type);
    void morphFill(FillStyle &start, FillStyle &end);
    void lineFlags(LineStyle &style, bool &hasFill);
    QRgb colour();

    BitReader &m_in;
    int m_version;
    BitmapLookup m_bitmaps;
    qint64 &m_edgeBudget;
};

} // namespace tolmaren::platform::movie
