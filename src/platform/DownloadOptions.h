#pragma once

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
};

} // namespace tolmaren::platform
