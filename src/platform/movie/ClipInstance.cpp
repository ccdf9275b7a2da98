/*
 * Plays one timeline by replaying its place commands into a display list ordered by depth, and
 * draws that list. The frame changes through gotoFrame(), which feeds the commands of the frames
 * it enters to place() and marks the target frame's actions as due. tick() only moves playheads;
 * due actions wait until runActions() is called. Sprites are nested clips owned by their display
 * objects, and the whole tree shares one ClipRuntime for its limits, counts and changed mark, so
 * that runtime must outlive it.
 */
#include "platform/movie/ClipInstance.h"

#include "platform/movie/Character.h"

#include <QPainter>
#include <QPainterPath>

#include <vector>

namespace tolmaren::platform::movie {

namespace {
// Frame actions that send the playhead on again (a goto into a frame whose
// actions go back) stop after this many rounds in one stage frame.
constexpr int MAX_ACTION_ROUNDS = 8;
} // namespace

// The timeline needs at least one frame, with an entry of commands and actions for each. The clip
// counts itself before gotoFrame(1), because that call may create nested clips that test the
// count. m_frame is still 0 here, so frame 1 is entered as a step forward.
ClipInstance::ClipInstance(const Timeline &timeline, ClipRuntime &runtime, int nesting)
    : m_timeline(timeline)
    , m_runtime(runtime)
    , m_nesting(nesting)
{
    ++m_runtime.clips;
    gotoFrame(1);
}

ClipInstance::~ClipInstance()
{
    // Nested clips take themselves off the shared counts as they are destroyed; then this clip
    // takes off its own share.
    m_objects.clear();
    m_runtime.objects -= m_counted;
    --m_runtime.clips;
}

void ClipInstance::countObjects()
{
    // Adds just the difference since the last count, which may be negative: 5 objects counted and
    // 3 now placed change the total by -2.
    m_runtime.objects += qint64(m_objects.size()) - m_counted;
    m_counted = qint64(m_objects.size());
}

void ClipInstance::gotoFrame(int frame)
{
    frame = qBound(1, frame, m_timeline.frameCount);
    if (frame == m_frame)
        return;
    // Commands describe changes to the list, so going back starts from an empty one and replays
    // from frame 1: from frame 5 to 2, frames 1 and 2 are entered. place() takes matching objects
    // out of previous, and what is left there is destroyed at the end of this block.
    if (frame < m_frame) {
        std::map<int, DisplayObject> previous = std::move(m_objects);
        m_objects.clear();
        m_reusable = &previous;
        for (int f = 1; f <= frame; ++f)
            enter(f);
        // Cleared before previous goes out of scope, or a later place() would read a dead map.
        m_reusable = nullptr;
        m_runtime.changed = true;
    } else {
        for (int f = m_frame + 1; f <= frame; ++f)
            enter(f);
    }
    countObjects();
    m_frame = frame;
    // Frames passed on the way place their objects, but their actions are skipped: from 2 to 5,
    // just those of frame 5 become due.
    m_actionsDue = !m_timeline.actions[size_t(frame - 1)].empty();
}

void ClipInstance::enter(int frame)
{
    for (const PlaceCommand &command : m_timeline.commands[size_t(frame - 1)])
        apply(command);
}

void ClipInstance::apply(const PlaceCommand &command)
{
    if (command.remove) {
        if (m_objects.erase(command.depth))
            m_runtime.changed = true;
        return;
    }
    place(command);
}

void ClipInstance::setUp(DisplayObject &object, const PlaceCommand &command) const
{
    // A field missing from the command keeps its value: that of the placed object on a move, the
    // default on a new object.
    if (command.matrix)
        object.matrix = *command.matrix;
    if (command.colorTransform)
        object.colorTransform = *command.colorTransform;
    if (command.ratio)
        object.ratio = *command.ratio;
    if (command.clipDepth)
        object.clipDepth = *command.clipDepth;
}

bool ClipInstance::makeObject(DisplayObject &object, int characterId)
{
    const auto it = m_runtime.dictionary.find(characterId);
    if (it == m_runtime.dictionary.end())
        return false;
    object.characterId = characterId;
    object.character = it->second;
    object.clip.reset();
    if (const Timeline *timeline = it->second->timeline()) {
        // With the root at nesting 0, the deepest clip has nesting 31. This also ends the
        // recursion of a sprite that places itself.
        if (m_nesting + 1 >= ClipRuntime::MAX_NESTING || m_runtime.clips >= ClipRuntime::MAX_CLIPS)
            return false;
        object.clip = std::make_unique<ClipInstance>(*timeline, m_runtime, m_nesting + 1);
    }
    return true;
}

void ClipInstance::place(const PlaceCommand &command)
{
    const bool hasCharacter = command.characterId >= 0;
    auto existing = m_objects.find(command.depth);
    if (command.move) {
        if (existing == m_objects.end())
            return;
        DisplayObject &object = existing->second;
        if (hasCharacter && command.characterId != object.characterId) {
            // Built aside first, so that an unknown character or a reached limit leaves the old
            // object as it was. Matrix, colours, ratio and clip depth stay unless the command sets
            // them.
            DisplayObject replaced;
            if (!makeObject(replaced, command.characterId))
                return;
            object.characterId = replaced.characterId;
            object.character = std::move(replaced.character);
            object.clip = std::move(replaced.clip);
        }
        setUp(object, command);
        m_runtime.changed = true;
        return;
    }
    if (!hasCharacter)
        return;
    // The limit test needs a current total, as earlier placements of this frame may not be counted
    // yet. Replacing an occupied depth does not lengthen the list, so it is allowed at the limit.
    countObjects();
    if (existing == m_objects.end() && m_runtime.objects >= ClipRuntime::MAX_OBJECTS)
        return;
    DisplayObject object;
    if (m_reusable) {
        // A kept object passes on its character and its clip, so a sprite holds its own playhead;
        // the other fields start from their defaults.
        auto kept = m_reusable->find(command.depth);
        if (kept != m_reusable->end() && kept->second.characterId == command.characterId) {
            object.characterId = kept->second.characterId;
            object.character = std::move(kept->second.character);
            object.clip = std::move(kept->second.clip);
            m_reusable->erase(kept);
        }
    }
    if (!object.character && !makeObject(object, command.characterId))
        return;
    setUp(object, command);
    m_objects.insert_or_assign(command.depth, std::move(object));
    m_runtime.changed = true;
}

void ClipInstance::tick()
{
    // Sprites go first, so one newly placed by the step below is not ticked until the next call.
    for (auto &entry : m_objects)
        if (entry.second.clip)
            entry.second.clip->tick();
    if (m_playing && m_timeline.frameCount > 1)
        gotoFrame(m_frame >= m_timeline.frameCount ? 1 : m_frame + 1);
}

void ClipInstance::runOwnActions()
{
    // A goto to another frame can make actions due again, which takes another round. The rest of
    // the copied list still runs after it.
    for (int round = 0; m_actionsDue && round < MAX_ACTION_ROUNDS; ++round) {
        m_actionsDue = false;
        // Copied: a goto replaces what is due.
        const std::vector<FrameAction> actions = m_timeline.actions[size_t(m_frame - 1)];
        for (const FrameAction &action : actions) {
            switch (action.kind) {
            case FrameAction::Kind::Stop:
                m_playing = false;
                break;
            case FrameAction::Kind::Play:
                m_playing = true;
                break;
            case FrameAction::Kind::GotoFrame:
                m_playing = false;
                gotoFrame(action.frame);
                break;
            case FrameAction::Kind::GotoLabel:
                // A result of 0 leaves both the playhead and the playing state alone.
                if (const int frame = m_timeline.frameOf(action.label)) {
                    m_playing = false;
                    gotoFrame(frame);
                }
                break;
            case FrameAction::Kind::NextFrame:
                m_playing = false;
                gotoFrame(m_frame + 1);
                break;
            case FrameAction::Kind::PreviousFrame:
                m_playing = false;
                gotoFrame(m_frame - 1);
                break;
            }
        }
    }
    m_actionsDue = false;
}

void ClipInstance::runActions()
{
    // Must precede the loop: a goto can rebuild m_objects, which would break an iteration over it.
    runOwnActions();
    for (auto &entry : m_objects)
        if (entry.second.clip)
            entry.second.clip->runActions();
}

bool ClipInstance::needsTicks() const
{
    if (m_playing && m_timeline.frameCount > 1)
        return true;
    for (const auto &entry : m_objects)
        if (entry.second.clip && entry.second.clip->needsTicks())
            return true;
    return false;
}

void ClipInstance::paint(QPainter &painter, const QTransform &base, const ColorTransform &cx) const
{
    std::vector<int> masks; // clip depths of the masks in force, innermost last
    for (const auto &[depth, object] : m_objects) {
        // A mask at depth 2 with clip depth 5 covers depths 3 to 5; at depth 6 its clip is undone.
        while (!masks.empty() && depth > masks.back()) {
            painter.restore();
            masks.pop_back();
        }
        const QTransform transform = object.matrix * base;
        if (object.clipDepth > 0) {
            QPainterPath area;
            if (object.clip)
                object.clip->addOutline(area, transform);
            else
                object.character->addOutline(area, transform, object.ratio);
            painter.save();
            // The area is already mapped through base, so a transform left on the painter would be
            // applied to it twice.
            painter.setTransform(QTransform());
            painter.setClipPath(area, Qt::IntersectClip);
            masks.push_back(object.clipDepth);
            continue;
        }
        const ColorTransform combined = object.colorTransform.then(cx);
        if (object.clip) {
            object.clip->paint(painter, transform, combined);
        } else {
            // Replaces the painter's transform, so base has to carry everything above this clip.
            painter.setTransform(transform);
            object.character->paint(painter, combined, object.ratio);
        }
    }
    // Masks reaching past the last object still hold a saved painter state each.
    for (size_t i = 0; i < masks.size(); ++i)
        painter.restore();
}

void ClipInstance::addOutline(QPainterPath &out, const QTransform &base) const
{
    for (const auto &[depth, object] : m_objects) {
        if (object.clipDepth > 0)
            continue;
        const QTransform transform = object.matrix * base;
        if (object.clip)
            object.clip->addOutline(out, transform);
        else
            object.character->addOutline(out, transform, object.ratio);
    }
}

} // namespace tolmaren::platform::movie
