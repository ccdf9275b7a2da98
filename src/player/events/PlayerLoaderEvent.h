#pragma once

#include <QString>

namespace tolmaren::player::events {

// The type texts of the playlist loader's events. The events themselves are
// the loader's signals of the same names; they carry no data.
class PlayerLoaderEvent
{
public:
    PlayerLoaderEvent() = delete;

    // A screen answer named the screen and the playlist request is out.
    static inline const QString PLAYER_LOADED = QStringLiteral("playerLoaded");
    // A screen answer without a screen, or a fallback that found no stored list.
    static inline const QString PLAYER_LOAD_FAULT = QStringLiteral("playerLoadFault");
    // A new item list is held, from a playlist answer or from the cache.
    static inline const QString PLAYLIST_ITEMS_LOADED = QStringLiteral("playlistItemsLoaded");
    // A playlist answer without playlistItems.
    static inline const QString PLAYLIST_ITEMS_LOAD_FAULT = QStringLiteral("playlistItemsLoadFault");
    // A change check found a different list, now held.
    static inline const QString PLAYLIST_ITEMS_CHANGED = QStringLiteral("playlistItemsChanged");
    // A change check failed.
    static inline const QString PLAYLIST_ITEMS_CHANGE_FAULT = QStringLiteral("playlistItemsChangeFault");
};

} // namespace tolmaren::player::events
