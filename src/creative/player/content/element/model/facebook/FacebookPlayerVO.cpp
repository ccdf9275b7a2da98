/*
 * Adds the access record to what CreativePlayerVO reads and writes, by way of a one-entry field
 * table.
 */
#include "creative/player/content/element/model/facebook/FacebookPlayerVO.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"

namespace tolmaren::creative::player::content::element::model::facebook {

using base::FieldKinds;

FacebookPlayerVO::FacebookPlayerVO(const QJsonValue &record) : CreativePlayerVO(record)
{
    // Runs before the constructor body of a derived class, so FacebookAlbumPlayerVO can rely on
    // tokenData being read.
    fields().read(*this, record);
}

QJsonObject FacebookPlayerVO::toVO(QJsonObject target) const
{
    // The target passes through the base first, and tokenData is inserted into its result.
    return fields().write(*this, CreativePlayerVO::toVO(target));
}

// Written as a new object, whatever the target holds.
const base::RecordFields<FacebookPlayerVO> &FacebookPlayerVO::fields()
{
    static const base::RecordFields<FacebookPlayerVO> table{
        {QStringLiteral("tokenData"), &FacebookPlayerVO::tokenData, FieldKinds::nestedAnew<FacebookTokenData>()},
    };
    return table;
}

} // namespace tolmaren::creative::player::content::element::model::facebook
