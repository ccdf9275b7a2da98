#include "creative/player/content/element/model/GamePlayerVO.h"

#include "creative/player/content/element/model/base/RecordValues.h"
#include "utils/ValueReadings.h"

namespace tolmaren::creative::player::content::element::model {

using base::RecordValues;
using utils::ValueReadings;

GamePlayerVO::GamePlayerVO(const QJsonValue &record) : ContentPlayerVO(record)
{
    if (!RecordValues::hasRecord(record))
        return;
    const QJsonObject o = RecordValues::keysOf(record);
    gameName = ValueReadings::text(o, QStringLiteral("gameName"));
    port = ValueReadings::wholeNumber(o, QStringLiteral("port"));
}

QJsonObject GamePlayerVO::toVO(QJsonObject target) const
{
    target = ContentPlayerVO::toVO(target);
    target.insert(QStringLiteral("gameName"), RecordValues::fromText(gameName));
    target.insert(QStringLiteral("port"), port);
    return target;
}

} // namespace tolmaren::creative::player::content::element::model
