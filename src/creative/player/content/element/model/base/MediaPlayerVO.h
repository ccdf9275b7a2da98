#pragma once

#include "creative/player/content/element/model/base/ContentPlayerVO.h"

#include <optional>

namespace tolmaren::creative::player::content::element::model::base {

// An element that shows one media file stored on the service.
class MediaPlayerVO : public ContentPlayerVO
{
public:
    static inline const QString QUALIFIED_NAME =
        QStringLiteral("com.tolmaren.creative.player.content.element.model.base::MediaPlayerVO");

    explicit MediaPlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    void setMediaPlayerProperties(const std::optional<QString> &mediaKey, qint32 dataSize,
                                  const std::optional<QString> &mediaType);

    // The key under which the media views download the file.
    std::optional<QString> mediaKey;
    qint32 dataSize = 0;
    // From the record key `mediaType`.
    std::optional<QString> mediaCreativeType;

private:
    static const RecordFields<MediaPlayerVO> &fields();
};

} // namespace tolmaren::creative::player::content::element::model::base
