#pragma once

#include <QString>

namespace tolmaren::player::events {

// The type text of the playlist component's selection event, which is its
// signal selectedItemChanged(); it carries no data.
class ScreenPlayerPlaylistEvent
{
public:
    ScreenPlayerPlaylistEvent() = delete;

    static inline const QString NAME = QStringLiteral("com.tolmaren.player.events.MediaComponentEvent.");
    // Announced after every write of the selected index while a list exists.
    static inline const QString SELECTED_ITEM_CHANGED = NAME + QStringLiteral("selectedItemChanged");
};

} // namespace tolmaren::player::events
