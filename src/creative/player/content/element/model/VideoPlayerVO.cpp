/*
 * Reads and writes a video's play range and volume on top of the media element's record.
 */
#include "creative/player/content/element/model/VideoPlayerVO.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"

namespace tolmaren::creative::player::content::element::model {

using base::FieldKinds;

VideoPlayerVO::VideoPlayerVO(const QJsonValue &record) : MediaPlayerVO(record)
{
    fields().read(*this, record);
}

QJsonObject VideoPlayerVO::toVO(QJsonObject target) const
{
    return fields().write(*this, MediaPlayerVO::toVO(target));
}

const base::RecordFields<VideoPlayerVO> &VideoPlayerVO::fields()
{
    // The play range uses number() while soundVolume uses numberIfSet(); all three members begin
    // as NaN, which a JSON number cannot express.
    static const base::RecordFields<VideoPlayerVO> table{
        {QStringLiteral("start"), &VideoPlayerVO::start, FieldKinds::number()},
        {QStringLiteral("end"), &VideoPlayerVO::end, FieldKinds::number()},
        {QStringLiteral("soundVolume"), &VideoPlayerVO::soundVolume, FieldKinds::numberIfSet()},
    };
    return table;
}

// Three doubles in a row, so mind the order: 10, 20, 50 plays from second 10 to second 20 at 50
// percent volume.
void VideoPlayerVO::setVideoPlayerProperties(double start_, double end_, double soundVolume_)
{
    start = start_;
    end = end_;
    soundVolume = soundVolume_;
}

} // namespace tolmaren::creative::player::content::element::model
