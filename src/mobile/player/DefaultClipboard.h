#pragma once

#include "mobile/player/IClipboard.h"

namespace tolmaren::mobile::player {

// The system clipboard's text.
class DefaultClipboard : public IClipboard
{
public:
    std::optional<QString> pasteData() override;
};

} // namespace tolmaren::mobile::player
