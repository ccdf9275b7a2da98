#pragma once

#include "platform/movie/MovieFont.h"

#include <memory>
#include <unordered_map>

namespace tolmaren::platform::movie {

class BitReader;
class Character;

// Reads fonts, static texts and edit texts. Fonts are kept for the texts
// that follow them; texts become characters drawn from the glyphs.
class TextTagReader
{
public:
    TextTagReader(int version, qint64 &edgeBudget);

    void defineFont(BitReader &in, int code);
    // After the character id.
    std::shared_ptr<const Character> defineText(BitReader &in, int code);
    std::shared_ptr<const Character> defineEditText(BitReader &in);

    const MovieFont *font(int id) const;

private:
    QPainterPath glyph(BitReader &in);

    int m_version;
    qint64 &m_edgeBudget;
    std::unordered_map<int, std::shared_ptr<const MovieFont>> m_fonts;
};

} // namespace tolmaren::platform::movie
