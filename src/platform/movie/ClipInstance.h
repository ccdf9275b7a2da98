#pragma once

#include "platform/movie/DisplayObject.h"
#include "platform/movie/Timeline.h"

#include <map>
#include <memory>
#include <unordered_map>

class QPainter;
class QPainterPath;

namespace tolmaren::platform::movie {

class Character;

// What every clip of one movie shares: the dictionary, the counts of live
// clips and placed objects (bounded: past them nothing more is placed) and
// a mark set whenever anything on the stage changed.
struct ClipRuntime
{
    static constexpr int MAX_NESTING = 32;
    static constexpr int MAX_CLIPS = 4096;
    static constexpr qint64 MAX_OBJECTS = 100'000;

    const std::unordered_map<int, std::shared_ptr<const Character>> &dictionary;
    bool changed = false;
    int clips = 0;
    qint64 objects = 0;
};

// A playing timeline (the root or a sprite's place) and its display list.
// A new clip shows its first frame, playing. Frame actions are kept for
// runActions().
class ClipInstance
{
public:
    ClipInstance(const Timeline &timeline, ClipRuntime &runtime, int nesting = 0);
    ~ClipInstance();
    ClipInstance(const ClipInstance &) = delete;
    ClipInstance &operator=(const ClipInstance &) = delete;

    int frame() const { return m_frame; }
    int frameCount() const { return m_timeline.frameCount; }
    bool isPlaying() const { return m_playing; }
    void setPlaying(bool playing) { m_playing = playing; }

    // Shows frame (clamped to the timeline), keeping objects that stay on
    // the same depth with the same character. Nothing happens on the
    // frame shown.
    void gotoFrame(int frame);
    // One stage frame: the sprites placed before it, then this timeline.
    void tick();
    // Runs the actions of the frames entered, here and in the sprites.
    void runActions();
    // Whether a tick can change anything.
    bool needsTicks() const;

    void paint(QPainter &painter, const QTransform &base, const ColorTransform &cx) const;
    void addOutline(QPainterPath &out, const QTransform &base) const;

private:
    void enter(int frame);
    void apply(const PlaceCommand &command);
    void place(const PlaceCommand &command);
    void setUp(DisplayObject &object, const PlaceCommand &command) const;
    bool makeObject(DisplayObject &object, int characterId);
    void runOwnActions();
    // Brings the runtime's object count up to this display list.
    void countObjects();

    const Timeline &m_timeline;
    ClipRuntime &m_runtime;
    int m_nesting;
    int m_frame = 0;
    bool m_playing = true;
    bool m_actionsDue = false;
    std::map<int, DisplayObject> m_objects;
    qint64 m_counted = 0; // of m_objects, in the runtime's count
    std::map<int, DisplayObject> *m_reusable = nullptr; // while going back
};

} // namespace tolmaren::platform::movie
