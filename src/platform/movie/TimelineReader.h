#pragma once

#include "platform/movie/MovieTagReader.h"
#include "platform/movie/Timeline.h"

namespace tolmaren::platform::movie {

// Reads the control tags of a timeline (show frame, place and remove,
// frame labels, frame actions) into it, frame after frame.
class TimelineReader
{
public:
    static constexpr int SHOW_FRAME = 1;
    static constexpr int PLACE_OBJECT = 4;
    static constexpr int REMOVE_OBJECT = 5;
    static constexpr int DO_ACTION = 12;
    static constexpr int PLACE_OBJECT2 = 26;
    static constexpr int REMOVE_OBJECT2 = 28;
    static constexpr int FRAME_LABEL = 43;
    static constexpr int PLACE_OBJECT3 = 70;

    TimelineReader(Timeline &timeline, int version, qint64 &commandBudget);

    // True when the tag is a control tag of a timeline (read or skipped).
    bool read(QByteArrayView data, const MovieTagReader::Tag &tag);
    // The frame the next tags belong to, from 1; past the last frame once
    // every frame is shown.
    int frame() const { return m_frame; }

private:
    void place(QByteArrayView data, const MovieTagReader::Tag &tag);
    void actions(QByteArrayView data, const MovieTagReader::Tag &tag);
    void add(PlaceCommand command);
    bool inFrames() const { return m_frame <= m_timeline.frameCount; }

    Timeline &m_timeline;
    int m_version;
    qint64 &m_budget;
    int m_frame = 1;
};

} // namespace tolmaren::platform::movie
