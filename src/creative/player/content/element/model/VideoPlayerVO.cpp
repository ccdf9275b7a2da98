#include "creative/player/content/element/model/VideoPlayerVO.h"

#include "creative/player/content/element/model/base/RecordValues.h"
#include "utils/ValueReadings.h"

namespace tolmaren::creative::player::content::element::model {

using base::RecordValues;
using utils::ValueReadings;

VideoPlayerVO::VideoPlayerVO(const QJsonValue &record) : MediaPlayerVO(record)
{
    if (!RecordValues::hasRecord(record))
        return;
    const QJsonObject o = RecordValues::keysOf(record);
    start = ValueReadings::number(o, QStringLiteral("start"));
    end = ValueReadings::number(o, QStringLiteral("end"));
    if (RecordValues::isSet(o, QStringLiteral("soundVolume")))
        soundVolume = ValueReadings::number(o, QStringLiteral("soundVolume"));
}

QJsonObject VideoPlayerVO::toVO(QJsonObject target) const
{
    target = MediaPlayerVO::toVO(target);
    target.insert(QStringLiteral("start"), start);
    target.insert(QStringLiteral("end"), end);
    target.insert(QStringLiteral("soundVolume"), soundVolume);
    return target;
}

void VideoPlayerVO::setVideoPlayerProperties(double start_, double end_, double soundVolume_)
{
    start = start_;
    end = end_;
    soundVolume = soundVolume_;
}

} // namespace tolmaren::creative::player::content::element::model
