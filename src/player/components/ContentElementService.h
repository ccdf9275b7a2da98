#pragma once

#include "player/model/PlaylistItemVO.h"

#include <functional>

class QObject;
class QString;

namespace tolmaren::player::components {

class MediaElement;

// Where the playlist gets its element for a content creative, which the
// creatives above the player build. The application installs their maker at
// start-up; without one, content items are left out of the playlist.
class ContentElementService
{
public:
    // A content creative's element, and the least time a turn of it counts.
    struct Element
    {
        MediaElement *element = nullptr;
        double minDurationMs = 0;
    };
    // Makes the element of the item at the address, owned by the parent,
    // showing its loading state.
    using Factory = std::function<Element(const model::PlaylistItemVOPtr &item, const QString &address, QObject *parent)>;

    ContentElementService() = delete;

    static void setFactory(Factory factory);
    // A null element without a maker.
    static Element create(const model::PlaylistItemVOPtr &item, const QString &address, QObject *parent);
};

} // namespace tolmaren::player::components
