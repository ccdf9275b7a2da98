#include "mobile/player/ANEClipboard.h"

#include "ane/ANEUIPasteboard.h"

#include <exception>

namespace tolmaren::mobile::player {

using ane::ANEUIPasteboard;

ANEClipboard::ANEClipboard()
{
    if (!ANEUIPasteboard::isSuppported())
        return;
    try {
        m_pasteboard = std::make_unique<ANEUIPasteboard>();
    } catch (const std::exception &) {
        // Paste falls back to the system clipboard.
    }
}

ANEClipboard::~ANEClipboard() = default;

std::optional<QString> ANEClipboard::pasteData()
{
    if (ANEUIPasteboard::isSuppported()) {
        try {
            // The pasteboard's answer stands, no text included.
            return ANEUIPasteboard::paste();
        } catch (const std::exception &) {
        }
    }
    return DefaultClipboard::pasteData();
}

} // namespace tolmaren::mobile::player
