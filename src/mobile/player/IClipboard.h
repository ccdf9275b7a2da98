#pragma once

#include <QString>

#include <optional>

namespace tolmaren::mobile::player {

// Where pasted text comes from.
class IClipboard
{
public:
    virtual ~IClipboard() = default;
    // The text to paste, or none.
    virtual std::optional<QString> pasteData() = 0;
};

} // namespace tolmaren::mobile::player
