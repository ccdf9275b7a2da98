/*
 * Turns a record's media key into a download address and hands it to the media part that a
 * subclass returns from getMediaElement. If the record is of another class or no address can be
 * formed, the error is logged and the part keeps the address it had.
 */
#include "creative/player/content/element/view/MediaPlayer.h"

#include "manager/ServerManager.h"
#include "player/components/IMediaElement.h"
#include "utils/UrlUtil.h"

namespace tolmaren::creative::player::content::element::view {

MediaPlayer::MediaPlayer(QQuickItem *parent)
    : base::CreativePlayer(parent)
{
}

std::optional<QString> MediaPlayer::MEDIA_URL()
{
    // Cached only once the server address is known, so early calls may try again; after that, a
    // change of PLAYER_SERVER has no effect on it.
    static std::optional<QString> url;
    if (!url && !manager::ServerManager::PLAYER_SERVER.isEmpty())
        url = manager::ServerManager::PLAYER_SERVER + MEDIA_ROOT + MEDIA_REQ_DOWNLOAD + QLatin1Char('/');
    return url;
}

std::optional<QString> MediaPlayer::mediaAddress(const std::optional<QString> &mediaKey)
{
    const std::optional<QString> base = MEDIA_URL();
    if (!base || !mediaKey || mediaKey->isEmpty())
        return std::nullopt;
    // The key is encoded before it is joined, so its characters cannot alter the path around it; a
    // key that gives no segment gives no address.
    const std::optional<QString> segment = utils::UrlUtil::pathSegment(*mediaKey);
    if (!segment)
        return std::nullopt;
    return *base + *segment;
}

void MediaPlayer::updateFromModel(const RecordPtr &previous)
{
    base::CreativePlayer::updateFromModel(previous);
    auto media = std::dynamic_pointer_cast<model::base::MediaPlayerVO>(modelElement());
    if (!media) {
        log->error(this, QStringLiteral("set modelElement"), QStringLiteral("model element is not MediaPlayerVO, ignoring"));
        return;
    }
    const std::optional<QString> address = mediaAddress(media->mediaKey);
    if (!address) {
        log->error(this, QStringLiteral("set modelElement"),
                   QStringLiteral("no media address for the key ") + media->mediaKey.value_or(QStringLiteral("null")));
        return;
    }
    setMediaURL(*address);
}

void MediaPlayer::setMediaURL(const QString &url)
{
    if (auto *media = getMediaElement())
        media->setUrl(url);
}

} // namespace tolmaren::creative::player::content::element::view
