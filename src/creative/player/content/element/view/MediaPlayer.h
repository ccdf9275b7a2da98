#pragma once

#include "creative/player/content/element/model/base/MediaPlayerVO.h"
#include "creative/player/content/element/view/base/CreativePlayer.h"

#include <optional>
#include <QtQml/qqmlregistration.h>

namespace tolmaren::creative::player::content::element::view {

// The base of the views whose content is a media file stored on the
// service: the record's media key becomes the download address of the
// view's media part.
class MediaPlayer : public tolmaren::creative::player::content::element::view::base::CreativePlayer
{
    Q_OBJECT
    QML_ANONYMOUS
public:
    static inline const QString MEDIA_ROOT = QStringLiteral("/media");
    static inline const QString MEDIA_REQ_DOWNLOAD = QStringLiteral("/download");

    explicit MediaPlayer(QQuickItem *parent = nullptr);

    // PLAYER_SERVER, MEDIA_ROOT, MEDIA_REQ_DOWNLOAD and "/": formed the first
    // time it is needed, once the server manager has fixed its addresses;
    // none before.
    static std::optional<QString> MEDIA_URL();
    // The address of a media key, its key percent-encoded as one path
    // segment; none without a key or a server address.
    static std::optional<QString> mediaAddress(const std::optional<QString> &mediaKey);

    void updateFromModel(const RecordPtr &previous) override;

protected:
    // Gives the address to the media part, when the view has one.
    void setMediaURL(const QString &url);
};

} // namespace tolmaren::creative::player::content::element::view
