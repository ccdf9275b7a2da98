#include "creative/player/content/element/model/base/PlayerDataVO.h"

#include "creative/player/content/element/model/base/RecordText.h"

namespace tolmaren::creative::player::content::element::model::base {

PlayerDataVO::PlayerDataVO(const QJsonValue &) {}

QJsonObject PlayerDataVO::toVO(QJsonObject target) const
{
    return target;
}

QString PlayerDataVO::toString() const
{
    return RecordText::masked(toVO());
}

} // namespace tolmaren::creative::player::content::element::model::base
