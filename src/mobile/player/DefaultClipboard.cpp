/*
 * Reads the text of the system clipboard, or nothing when no clipboard or text is available.
 */
#include "mobile/player/DefaultClipboard.h"

#include "platform/core/Platform.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace tolmaren::mobile::player {

std::optional<QString> DefaultClipboard::pasteData()
{
    const QClipboard *clipboard = QGuiApplication::clipboard();
    const QMimeData *data = clipboard ? clipboard->mimeData() : nullptr;
    // Text that is present but empty still counts as an answer.
    if (data && data->hasText())
        return data->text();
    platform::Platform::debugConsole(QStringLiteral("no text to paste"));
    return std::nullopt;
}

} // namespace tolmaren::mobile::player
