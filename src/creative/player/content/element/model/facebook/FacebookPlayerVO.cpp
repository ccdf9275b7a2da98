#include "creative/player/content/element/model/facebook/FacebookPlayerVO.h"

#include "creative/player/content/element/model/base/RecordValues.h"

namespace tolmaren::creative::player::content::element::model::facebook {

using base::RecordValues;

FacebookPlayerVO::FacebookPlayerVO(const QJsonValue &record)
    : CreativePlayerVO(record), tokenData(RecordValues::keysOf(record).value(QStringLiteral("tokenData")))
{
}

QJsonObject FacebookPlayerVO::toVO(QJsonObject target) const
{
    target = CreativePlayerVO::toVO(target);
    target.insert(QStringLiteral("tokenData"), tokenData.toVO());
    return target;
}

} // namespace tolmaren::creative::player::content::element::model::facebook
