#pragma once

#include <QMetaType>
#include <QString>

namespace tolmaren::platform::video {

// One notification of a stream connection or a progressive stream. Every
// notification carries a level; those of the error level mark a failure.
struct StreamStatus {
    enum class Code {
        ConnectSuccess, // the connection is set up
        ConnectFailed,  // the connection could not be set up
        PlayStart,      // the opened stream has begun to play
        PlayStop,       // the stream reached the end of the clip
        BufferEmpty,    // playback waits for data
        BufferFull,     // enough data is at hand to play
        BufferFlush,    // the rest of the buffer is being played out
        Paused,         // pause() took effect
        Resumed,        // resume() took effect
        SeekDone,       // seek() took effect
        StreamNotFound, // the address cannot be opened or read
        PlayFailed,     // the clip cannot be decoded or played
        SeekFailed,     // the stream cannot seek there
    };
    enum class Level { Status, Warning, Error };

    Code code = Code::ConnectSuccess;
    Level level = Level::Status;
    QString description;

    // A notification with the level that belongs to its code.
    static StreamStatus of(Code code, const QString &description = QString());
    static Level levelOf(Code code);

    bool isError() const { return level == Level::Error; }
    // "PlayStart", "StreamNotFound", ... and "status", "warning", "error".
    static QString codeText(Code code);
    static QString levelText(Level level);
    // For log lines: code, level and description.
    QString toString() const;
};

// What a stream knows of its clip once the clip's header has arrived:
// duration in seconds, picture size in pixels (not-a-number when unknown).
struct StreamMetadata {
    double duration = 0;
    double width = qQNaN();
    double height = qQNaN();
};

} // namespace tolmaren::platform::video

Q_DECLARE_METATYPE(tolmaren::platform::video::StreamStatus)
Q_DECLARE_METATYPE(tolmaren::platform::video::StreamMetadata)
