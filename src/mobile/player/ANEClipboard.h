#pragma once

#include "mobile/player/DefaultClipboard.h"

#include <memory>

namespace tolmaren::ane {
class ANEUIPasteboard;
}

namespace tolmaren::mobile::player {

// The pasteboard extension when the build carries it, the system clipboard
// when the extension cannot be reached.
class ANEClipboard : public DefaultClipboard
{
public:
    ANEClipboard();
    ~ANEClipboard() override;

    std::optional<QString> pasteData() override;

private:
    std::unique_ptr<ane::ANEUIPasteboard> m_pasteboard;
};

} // namespace tolmaren::mobile::player
