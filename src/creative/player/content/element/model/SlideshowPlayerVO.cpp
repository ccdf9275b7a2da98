#include "creative/player/content/element/model/SlideshowPlayerVO.h"

#include "creative/player/content/element/model/base/RecordValues.h"

namespace tolmaren::creative::player::content::element::model {

using base::RecordValues;

SlideshowPlayerVO::SlideshowPlayerVO(const QJsonValue &record)
    : ContainerPlayerVO(record, QUALIFIED_NAME),
      playlistData(RecordValues::keysOf(record).value(QStringLiteral("playlistData")))
{
}

QJsonObject SlideshowPlayerVO::toVO(QJsonObject target) const
{
    target = ContainerPlayerVO::toVO(target);
    target.insert(QStringLiteral("playlistData"),
                  playlistData.toVO(RecordValues::existingObject(target, QStringLiteral("playlistData"))));
    return target;
}

void SlideshowPlayerVO::setSlideshowPlayerProperties(const base::PlaylistData &data)
{
    playlistData = data;
}

} // namespace tolmaren::creative::player::content::element::model
