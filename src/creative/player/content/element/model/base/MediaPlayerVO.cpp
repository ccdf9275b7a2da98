/*
 * Adds the media key, data size and media type to the element fields, for reading and for writing.
 * The base class handles its own keys first in both directions, then the table here handles these
 * three.
 */
#include "creative/player/content/element/model/base/MediaPlayerVO.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"

namespace tolmaren::creative::player::content::element::model::base {

MediaPlayerVO::MediaPlayerVO(const QJsonValue &record) : ContentPlayerVO(record)
{
    // Has to run in this class's own body: member initialisers run after the base constructor and
    // would overwrite anything it had put there.
    fields().read(*this, record);
}

QJsonObject MediaPlayerVO::toVO(QJsonObject target) const
{
    return fields().write(*this, ContentPlayerVO::toVO(target));
}

const RecordFields<MediaPlayerVO> &MediaPlayerVO::fields()
{
    // The key `mediaType` belongs to the member mediaCreativeType, so the two names must not be
    // assumed equal. A size that does not read as a number becomes 0, as ToInt32 gives.
    static const RecordFields<MediaPlayerVO> table{
        {QStringLiteral("mediaKey"), &MediaPlayerVO::mediaKey, FieldKinds::text()},
        {QStringLiteral("dataSize"), &MediaPlayerVO::dataSize, FieldKinds::wholeNumber()},
        {QStringLiteral("mediaType"), &MediaPlayerVO::mediaCreativeType, FieldKinds::text()},
    };
    return table;
}

void MediaPlayerVO::setMediaPlayerProperties(const std::optional<QString> &mediaKey_, qint32 dataSize_,
                                             const std::optional<QString> &mediaType_)
{
    mediaKey = mediaKey_;
    dataSize = dataSize_;
    mediaCreativeType = mediaType_;
}

} // namespace tolmaren::creative::player::content::element::model::base
