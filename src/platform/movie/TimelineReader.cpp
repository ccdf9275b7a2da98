/*
 * Turns control tags into display list changes and actions, filed under the frame being read.
 * read() sorts each tag by its code, place() and actions() decode the bodies, and a show frame tag
 * moves on to the next frame, so tags must come in movie order. Changes and actions draw on one
 * budget held by the caller, and running out of it throws MovieBoundError.
 */
#include "platform/movie/TimelineReader.h"

#include "platform/movie/BitReader.h"
#include "platform/movie/MovieBoundError.h"

#include <stdexcept>

namespace tolmaren::platform::movie {

namespace {
constexpr int ACTION_NEXT_FRAME = 0x04;
constexpr int ACTION_PREVIOUS_FRAME = 0x05;
constexpr int ACTION_PLAY = 0x06;
constexpr int ACTION_STOP = 0x07;
constexpr int ACTION_GOTO_FRAME = 0x81;
constexpr int ACTION_GOTO_LABEL = 0x8C;
} // namespace

TimelineReader::TimelineReader(Timeline &timeline, int version, qint64 &commandBudget)
    : m_timeline(timeline)
    , m_version(version)
    , m_budget(commandBudget)
{
}

bool TimelineReader::read(QByteArrayView data, const MovieTagReader::Tag &tag)
{
    switch (tag.code) {
    case SHOW_FRAME:
        // The number may pass the last frame; inFrames() then keeps later tags from indexing
        // beyond the vectors, though they still count as handled.
        ++m_frame;
        return true;
    case PLACE_OBJECT:
    case PLACE_OBJECT2:
    case PLACE_OBJECT3:
    case REMOVE_OBJECT:
    case REMOVE_OBJECT2:
        if (inFrames())
            place(data, tag);
        return true;
    case DO_ACTION:
        if (inFrames())
            actions(data, tag);
        return true;
    case FRAME_LABEL:
        if (inFrames()) {
            BitReader in(data, tag.dataStart, tag.dataStart + tag.length);
            // emplace keeps the first frame when a label comes twice; lower case is what frameOf()
            // searches for.
            m_timeline.labels.emplace(in.string(m_version).toLower(), m_frame);
        }
        return true;
    default:
        return false;
    }
}

void TimelineReader::add(PlaceCommand command)
{
    // Checked before the change is stored: a budget of 2 lets two through and the third throws.
    if (--m_budget < 0)
        throw MovieBoundError("movie has more display list changes than the runtime keeps");
    m_timeline.commands[size_t(m_frame - 1)].push_back(std::move(command));
}

void TimelineReader::place(QByteArrayView data, const MovieTagReader::Tag &tag)
{
    BitReader in(data, tag.dataStart, tag.dataStart + tag.length);
    PlaceCommand command;
    if (tag.code == REMOVE_OBJECT || tag.code == REMOVE_OBJECT2) {
        // This form has a 16-bit value ahead of the depth, read only to get past it.
        if (tag.code == REMOVE_OBJECT)
            in.u16();
        command.remove = true;
        command.depth = in.u16();
        add(command);
        return;
    }
    if (tag.code == PLACE_OBJECT) {
        command.characterId = in.u16();
        command.depth = in.u16();
        command.matrix = in.matrix();
        if (in.remaining() > 0)
            command.colorTransform = in.colorTransform(false);
        add(command);
        return;
    }
    // The flags say which fields follow, in a fixed order, so even unused strings must be read to
    // reach the next field. Flags 0x06 read a depth, a character and a matrix; the other optionals
    // stay empty.
    const quint8 flags = in.u8();
    const quint8 flags3 = tag.code == PLACE_OBJECT3 ? in.u8() : 0;
    command.move = flags & 0x01;
    command.depth = in.u16();
    const bool hasCharacter = flags & 0x02;
    if (flags3 & 0x08 || (flags3 & 0x10 && hasCharacter))
        in.string(m_version); // class name
    if (hasCharacter)
        command.characterId = in.u16();
    if (flags & 0x04)
        command.matrix = in.matrix();
    if (flags & 0x08)
        command.colorTransform = in.colorTransform(true);
    if (flags & 0x10)
        command.ratio = in.u16();
    if (flags & 0x20)
        in.string(m_version); // instance name: no script reads it
    if (flags & 0x40)
        command.clipDepth = in.u16();
    add(command);
}

void TimelineReader::actions(QByteArrayView data, const MovieTagReader::Tag &tag)
{
    BitReader in(data, tag.dataStart, tag.dataStart + tag.length);
    auto &list = m_timeline.actions[size_t(m_frame - 1)];
    while (in.remaining() > 0) {
        const int code = in.u8();
        if (code == 0)
            break;
        // Codes from 0x80 on carry a 16-bit length and a body; lower ones are a single byte.
        const int length = code >= 0x80 ? in.u16() : 0;
        BitReader body(data, in.position(), in.position() + length);
        // Skipped before the body is decoded, so the next action starts at the right place even
        // when this one is unknown or read only in part.
        in.skip(length);
        FrameAction action;
        switch (code) {
        case ACTION_STOP:
            action.kind = FrameAction::Kind::Stop;
            break;
        case ACTION_PLAY:
            action.kind = FrameAction::Kind::Play;
            break;
        case ACTION_NEXT_FRAME:
            action.kind = FrameAction::Kind::NextFrame;
            break;
        case ACTION_PREVIOUS_FRAME:
            action.kind = FrameAction::Kind::PreviousFrame;
            break;
        case ACTION_GOTO_FRAME:
            action.kind = FrameAction::Kind::GotoFrame;
            // Stored from 0, kept from 1: a stored 4 becomes frame 5.
            action.frame = body.u16() + 1;
            break;
        case ACTION_GOTO_LABEL:
            action.kind = FrameAction::Kind::GotoLabel;
            action.label = body.string(m_version);
            break;
        default:
            continue; // runs no script
        }
        if (--m_budget < 0)
            throw MovieBoundError("movie has more frame actions than the runtime keeps");
        list.push_back(action);
    }
}

} // namespace tolmaren::platform::movie
