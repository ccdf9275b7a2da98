/*
 * Holds one replaceable clipboard for the process and sends paste requests to it.
 */
#include "mobile/player/MobileClipboard.h"

#include "mobile/player/DefaultClipboard.h"

namespace tolmaren::mobile::player {

namespace {
// Built on first use, so it is never null for callers.
std::unique_ptr<IClipboard> &installed()
{
    static std::unique_ptr<IClipboard> c = std::make_unique<DefaultClipboard>();
    return c;
}
} // namespace

IClipboard &MobileClipboard::clipboard()
{
    return *installed();
}

void MobileClipboard::setClipboard(std::unique_ptr<IClipboard> clipboard)
{
    // Null brings the default back; the replaced clipboard is destroyed, and references obtained
    // from clipboard() end with it.
    installed() = clipboard ? std::move(clipboard) : std::make_unique<DefaultClipboard>();
}

std::optional<QString> MobileClipboard::pasteData()
{
    return installed()->pasteData();
}

} // namespace tolmaren::mobile::player
