#include "creative/player/content/element/model/base/PlaylistData.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"

namespace tolmaren::creative::player::content::element::model::base {

PlaylistData::PlaylistData(const QJsonValue &record) : PlayerDataVO(record)
{
    fields().read(*this, record);
    if (!inTransitionType || inTransitionType->isEmpty()) {
        inTransitionType = TRANSITION_FADEIN;
        outTransitionType = TRANSITION_FADEOUT;
    }
}

QJsonObject PlaylistData::toVO(QJsonObject target) const
{
    return fields().write(*this, PlayerDataVO::toVO(target));
}

const RecordFields<PlaylistData> &PlaylistData::fields()
{
    static const RecordFields<PlaylistData> table{
        {QStringLiteral("inTransitionType"), &PlaylistData::inTransitionType, FieldKinds::text()},
        {QStringLiteral("outTransitionType"), &PlaylistData::outTransitionType, FieldKinds::text()},
    };
    return table;
}

} // namespace tolmaren::creative::player::content::element::model::base
