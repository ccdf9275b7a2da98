#include "creative/player/content/element/model/YouTubePlayerVO.h"

#include "creative/player/content/element/model/base/RecordValues.h"
#include "utils/ValueReadings.h"

namespace tolmaren::creative::player::content::element::model {

using base::RecordValues;

YouTubePlayerVO::YouTubePlayerVO(const QJsonValue &record) : ContentPlayerVO(record)
{
    if (RecordValues::hasRecord(record))
        videoId = utils::ValueReadings::text(RecordValues::keysOf(record), QStringLiteral("videoId"));
}

QJsonObject YouTubePlayerVO::toVO(QJsonObject target) const
{
    target = ContentPlayerVO::toVO(target);
    target.insert(QStringLiteral("videoId"), RecordValues::fromText(videoId));
    return target;
}

} // namespace tolmaren::creative::player::content::element::model
