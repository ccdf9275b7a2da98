#pragma once

#include <QtGlobal>

namespace tolmaren::platform {

// The options of DownloadQueue::add.
struct DownloadOptions {
    enum class Type { Binary, Text };

    // Binary: the content is the raw bytes.
    Type type = Type::Binary;
    // Download from the network even when the address is cached.
    bool updateContent = false;
    // Nobody reads the bytes (a video plays its own stream): the item keeps
    // none in memory and hands them to its sink, if it has one.
    bool contentUnread = false;
    // Content read into memory past this many bytes fails the download;
    // 0: no bound. Unread content is bounded by its sink.
    qint64 maxBytes = MEDIA_MAX_BYTES;
    // A transfer not complete after this long fails; 0: only the inactivity
    // timeout. Media files are long transfers: their players bound the wait.
    qint64 deadlineMs = MEDIA_DEADLINE_MS;
    // A transfer that brings fewer than slowMinBytes in a window of
    // slowWindowMs (counted from its start, window after window) is ended as
    // too slow; 0: no such check.
    qint64 slowWindowMs = 0;
    qint64 slowMinBytes = 0;

    static constexpr qint64 MEDIA_MAX_BYTES = 64LL * 1024 * 1024;
    static constexpr qint64 MEDIA_DEADLINE_MS = 30LL * 60 * 1000;
    static constexpr qint64 MEDIA_SLOW_WINDOW_MS = 60LL * 1000;
    static constexpr qint64 MEDIA_SLOW_MIN_BYTES = 1024;

    // Ends a transfer that brings almost nothing (under 1 KB in 60 s).
    DownloadOptions &endWhenSlow()
    {
        slowWindowMs = MEDIA_SLOW_WINDOW_MS;
        slowMinBytes = MEDIA_SLOW_MIN_BYTES;
        return *this;
    }
};

} // namespace tolmaren::platform
