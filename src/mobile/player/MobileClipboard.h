#pragma once

#include "mobile/player/IClipboard.h"

#include <memory>

namespace tolmaren::mobile::player {

// The clipboard the views paste from; a DefaultClipboard until the
// application installs the native one.
class MobileClipboard
{
public:
    MobileClipboard() = delete;

    static IClipboard &clipboard();
    static void setClipboard(std::unique_ptr<IClipboard> clipboard);
    static std::optional<QString> pasteData();
};

} // namespace tolmaren::mobile::player
