#pragma once

#include <QPainterPath>
#include <QString>

#include <unordered_map>
#include <vector>

namespace tolmaren::platform::movie {

// An embedded font: glyph outlines in its em square (1024 units, 20480 for
// the third font version), their character codes and, with a layout,
// advances and line metrics in the same units.
struct MovieFont
{
    QString name;
    bool bold = false;
    bool italic = false;
    double emSize = 1024;
    std::vector<QPainterPath> glyphs;
    std::vector<int> codes;
    std::vector<double> advances;
    bool hasLayout = false;
    double ascent = 0;
    double descent = 0;
    double leading = 0;
    std::unordered_map<int, int> glyphOfCode;

    // Index of the glyph of a character, -1 without one.
    int glyphFor(char32_t code) const;
    // Advance of a glyph in em units: from the layout, else its outline.
    double advance(int glyph) const;
};

} // namespace tolmaren::platform::movie
