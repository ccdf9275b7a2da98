#pragma once

#include <QStringList>

namespace tolmaren::consts {

// The kinds of creative, the extensions of each, and the item property the
// elements read.
struct CreativeConst
{
    static constexpr const char *CREATIVE_IMAGE = "image";
    static constexpr const char *CREATIVE_MOVIE = "movie";
    static constexpr const char *CREATIVE_SWF = "swf";
    static constexpr const char *CREATIVE_HTML = "html";
    static constexpr const char *CREATIVE_CONTENT = "cnt";

    // Item property holding the sound volume, a percentage.
    static constexpr const char *CREATIVE_PROPERTY_SOUND_VOLUME = "soundVolume";

    // Extensions of each kind, lower case.
    static const QStringList &images();
    static const QStringList &movies();
    static const QStringList &swf();
    static const QStringList &html();
};

} // namespace tolmaren::consts
