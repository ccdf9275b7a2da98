#pragma once

#include <QString>

namespace tolmaren::player::events {

// The type texts of a media element's two events. The events themselves are
// the element's signals startDurationPlay() and finishDurationPlay(), sent by
// the element itself; they carry no data.
class MediaElementEvent
{
public:
    MediaElementEvent() = delete;

    static inline const QString NAME = QStringLiteral("com.tolmaren.player.events.MediaElementEvent.");
    // The element has begun to count its duration: its content is showing.
    static inline const QString START_DURATION_PLAY = NAME + QStringLiteral("startDurationPlay");
    // The element's count has ended (its duration ran out, or its content
    // failed while it was selected); the playlist may go on.
    static inline const QString FINISH_DURATION_PLAY = NAME + QStringLiteral("finishDurationPlay");
};

} // namespace tolmaren::player::events
