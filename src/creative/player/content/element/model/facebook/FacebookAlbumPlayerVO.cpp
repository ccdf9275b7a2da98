/*
 * Adds the album settings to what FacebookPlayerVO reads and writes, by way of a one-entry field
 * table.
 */
#include "creative/player/content/element/model/facebook/FacebookAlbumPlayerVO.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"

namespace tolmaren::creative::player::content::element::model::facebook {

using base::FieldKinds;

FacebookAlbumPlayerVO::FacebookAlbumPlayerVO(const QJsonValue &record) : FacebookPlayerVO(record)
{
    // FacebookPlayerVO has already read the access record from the same value, so just the album
    // settings remain.
    fields().read(*this, record);
}

QJsonObject FacebookAlbumPlayerVO::toVO(QJsonObject target) const
{
    // The base writes tokenData into the target first; albumData is then added to that result.
    return fields().write(*this, FacebookPlayerVO::toVO(target));
}

// Written as a new object, whatever the target holds.
const base::RecordFields<FacebookAlbumPlayerVO> &FacebookAlbumPlayerVO::fields()
{
    static const base::RecordFields<FacebookAlbumPlayerVO> table{
        {QStringLiteral("albumData"), &FacebookAlbumPlayerVO::albumData, FieldKinds::nestedAnew<FacebookAlbumData>()},
    };
    return table;
}

} // namespace tolmaren::creative::player::content::element::model::facebook
