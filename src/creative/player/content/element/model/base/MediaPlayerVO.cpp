#include "creative/player/content/element/model/base/MediaPlayerVO.h"

#include "creative/player/content/element/model/base/RecordValues.h"
#include "utils/ValueReadings.h"

namespace tolmaren::creative::player::content::element::model::base {

using utils::ValueReadings;

MediaPlayerVO::MediaPlayerVO(const QJsonValue &record) : ContentPlayerVO(record)
{
    if (!RecordValues::hasRecord(record))
        return;
    const QJsonObject o = RecordValues::keysOf(record);
    mediaKey = ValueReadings::text(o, QStringLiteral("mediaKey"));
    dataSize = ValueReadings::wholeNumber(o, QStringLiteral("dataSize"));
    mediaCreativeType = ValueReadings::text(o, QStringLiteral("mediaType"));
}

QJsonObject MediaPlayerVO::toVO(QJsonObject target) const
{
    target = ContentPlayerVO::toVO(target);
    target.insert(QStringLiteral("mediaKey"), RecordValues::fromText(mediaKey));
    target.insert(QStringLiteral("dataSize"), dataSize);
    target.insert(QStringLiteral("mediaType"), RecordValues::fromText(mediaCreativeType));
    return target;
}

void MediaPlayerVO::setMediaPlayerProperties(const std::optional<QString> &mediaKey_, qint32 dataSize_,
                                             const std::optional<QString> &mediaType_)
{
    mediaKey = mediaKey_;
    dataSize = dataSize_;
    mediaCreativeType = mediaType_;
}

} // namespace tolmaren::creative::player::content::element::model::base
