#include "creative/player/content/element/model/facebook/FacebookAlbumPlayerVO.h"

#include "creative/player/content/element/model/base/RecordValues.h"

namespace tolmaren::creative::player::content::element::model::facebook {

using base::RecordValues;

FacebookAlbumPlayerVO::FacebookAlbumPlayerVO(const QJsonValue &record)
    : FacebookPlayerVO(record), albumData(RecordValues::keysOf(record).value(QStringLiteral("albumData")))
{
}

QJsonObject FacebookAlbumPlayerVO::toVO(QJsonObject target) const
{
    target = FacebookPlayerVO::toVO(target);
    target.insert(QStringLiteral("albumData"), albumData.toVO());
    return target;
}

} // namespace tolmaren::creative::player::content::element::model::facebook
