/*
 * Loads and saves a slide show as a container element with an extra nested playlistData object.
 */
#include "creative/player/content/element/model/SlideshowPlayerVO.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"

namespace tolmaren::creative::player::content::element::model {

using base::FieldKinds;

// The name is passed up because a virtual call made while ContainerPlayerVO is being constructed
// would not reach this class's qualifiedClassName().
SlideshowPlayerVO::SlideshowPlayerVO(const QJsonValue &record) : ContainerPlayerVO(record, QUALIFIED_NAME)
{
    fields().read(*this, record);
}

QJsonObject SlideshowPlayerVO::toVO(QJsonObject target) const
{
    return fields().write(*this, ContainerPlayerVO::toVO(target));
}

const base::RecordFields<SlideshowPlayerVO> &SlideshowPlayerVO::fields()
{
    static const base::RecordFields<SlideshowPlayerVO> table{
        {QStringLiteral("playlistData"), &SlideshowPlayerVO::playlistData, FieldKinds::nested<base::PlaylistData>()},
    };
    return table;
}

void SlideshowPlayerVO::setSlideshowPlayerProperties(const base::PlaylistData &data)
{
    // Only the playlist data changes here; the container's children are left alone.
    playlistData = data;
}

} // namespace tolmaren::creative::player::content::element::model
