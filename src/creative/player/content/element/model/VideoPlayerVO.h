#pragma once

#include "creative/player/content/element/model/base/MediaPlayerVO.h"

namespace tolmaren::creative::player::content::element::model {

// A video: its play range in seconds and its volume in percent (NaN keeps
// the default volume).
class VideoPlayerVO : public base::MediaPlayerVO
{
public:
    static inline const QString QUALIFIED_NAME =
        QStringLiteral("com.tolmaren.creative.player.content.element.model::VideoPlayerVO");

    explicit VideoPlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    void setVideoPlayerProperties(double start, double end, double soundVolume);

    double start = std::numeric_limits<double>::quiet_NaN();
    double end = std::numeric_limits<double>::quiet_NaN();
    double soundVolume = std::numeric_limits<double>::quiet_NaN();

private:
    static const base::RecordFields<VideoPlayerVO> &fields();
};

} // namespace tolmaren::creative::player::content::element::model
