/*
 * Adds a single videoId key to the content element's record, read at construction and written back
 * by toVO().
 */
#include "creative/player/content/element/model/YouTubePlayerVO.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"

namespace tolmaren::creative::player::content::element::model {

using base::FieldKinds;

YouTubePlayerVO::YouTubePlayerVO(const QJsonValue &record) : ContentPlayerVO(record)
{
    fields().read(*this, record);
}

QJsonObject YouTubePlayerVO::toVO(QJsonObject target) const
{
    return fields().write(*this, ContentPlayerVO::toVO(target));
}

const base::RecordFields<YouTubePlayerVO> &YouTubePlayerVO::fields()
{
    // Videos and playlists share this one key. Nothing here looks at the PL prefix, so telling
    // them apart is left to the code that uses videoId.
    static const base::RecordFields<YouTubePlayerVO> table{
        {QStringLiteral("videoId"), &YouTubePlayerVO::videoId, FieldKinds::text()},
    };
    return table;
}

} // namespace tolmaren::creative::player::content::element::model
