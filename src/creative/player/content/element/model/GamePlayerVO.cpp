/*
 * Maps a hosted game's name and port to and from JSON on top of the content element's record,
 * using one table for reading and writing.
 */
#include "creative/player/content/element/model/GamePlayerVO.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"

namespace tolmaren::creative::player::content::element::model {

using base::FieldKinds;

GamePlayerVO::GamePlayerVO(const QJsonValue &record) : ContentPlayerVO(record)
{
    // ContentPlayerVO's constructor has already run on the same record, so only this class's keys
    // remain.
    fields().read(*this, record);
}

QJsonObject GamePlayerVO::toVO(QJsonObject target) const
{
    return fields().write(*this, ContentPlayerVO::toVO(target));
}

const base::RecordFields<GamePlayerVO> &GamePlayerVO::fields()
{
    static const base::RecordFields<GamePlayerVO> table{
        {QStringLiteral("gameName"), &GamePlayerVO::gameName, FieldKinds::text()},
        {QStringLiteral("port"), &GamePlayerVO::port, FieldKinds::wholeNumber()},
    };
    return table;
}

} // namespace tolmaren::creative::player::content::element::model
