/*
 * Maps characters to glyphs and gives glyph advances, estimated where the layout has none.
 */
#include "platform/movie/MovieFont.h"

namespace tolmaren::platform::movie {

int MovieFont::glyphFor(char32_t code) const
{
    const auto it = glyphOfCode.find(int(code));
    return it == glyphOfCode.end() ? -1 : it->second;
}

double MovieFont::advance(int glyph) const
{
    // The -1 of glyphFor() ends here, so a missing character takes half an em, 512 of 1024 units.
    if (glyph < 0 || size_t(glyph) >= glyphs.size())
        return emSize / 2;
    if (hasLayout && size_t(glyph) < advances.size())
        return advances[size_t(glyph)];
    // The outline's right edge plus a twentieth of an em as a gap.
    return glyphs[size_t(glyph)].boundingRect().right() + emSize / 20;
}

} // namespace tolmaren::platform::movie
