#pragma once

#include "creative/player/content/element/model/base/ContentPlayerVO.h"

#include <optional>

namespace tolmaren::creative::player::content::element::model {

// A video of the video-sharing service: a video id, or a playlist id with
// "PL" in front (either case).
class YouTubePlayerVO : public base::ContentPlayerVO
{
public:
    static inline const QString QUALIFIED_NAME =
        QStringLiteral("com.tolmaren.creative.player.content.element.model::YouTubePlayerVO");

    explicit YouTubePlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    void setYoutubeProperties(const std::optional<QString> &videoId_) { videoId = videoId_; }

    std::optional<QString> videoId;

private:
    static const base::RecordFields<YouTubePlayerVO> &fields();
};

} // namespace tolmaren::creative::player::content::element::model
