#include "creative/player/content/element/model/base/PlaylistData.h"

#include "creative/player/content/element/model/base/RecordValues.h"
#include "utils/ValueReadings.h"

namespace tolmaren::creative::player::content::element::model::base {

using utils::ValueReadings;

PlaylistData::PlaylistData(const QJsonValue &record) : PlayerDataVO(record)
{
    if (RecordValues::hasRecord(record)) {
        const QJsonObject o = RecordValues::keysOf(record);
        inTransitionType = ValueReadings::text(o, QStringLiteral("inTransitionType"));
        outTransitionType = ValueReadings::text(o, QStringLiteral("outTransitionType"));
    }
    if (!inTransitionType || inTransitionType->isEmpty()) {
        inTransitionType = TRANSITION_FADEIN;
        outTransitionType = TRANSITION_FADEOUT;
    }
}

QJsonObject PlaylistData::toVO(QJsonObject target) const
{
    target = PlayerDataVO::toVO(target);
    target.insert(QStringLiteral("inTransitionType"), RecordValues::fromText(inTransitionType));
    target.insert(QStringLiteral("outTransitionType"), RecordValues::fromText(outTransitionType));
    return target;
}

} // namespace tolmaren::creative::player::content::element::model::base
