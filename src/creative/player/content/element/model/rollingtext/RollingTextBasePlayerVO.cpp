/*
 * Reads and writes the rolling-text format of a content record through one field table. The base
 * class handles its own keys first, both when reading and when writing, and this class then adds
 * its key to the same record.
 */
#include "creative/player/content/element/model/rollingtext/RollingTextBasePlayerVO.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"

namespace tolmaren::creative::player::content::element::model::rollingtext {

using base::FieldKinds;

RollingTextBasePlayerVO::RollingTextBasePlayerVO(const QJsonValue &record) : ContentPlayerVO(record)
{
    fields().read(*this, record);
}

QJsonObject RollingTextBasePlayerVO::toVO(QJsonObject target) const
{
    return fields().write(*this, ContentPlayerVO::toVO(target));
}

const base::RecordFields<RollingTextBasePlayerVO> &RollingTextBasePlayerVO::fields()
{
    // Reading and writing share this table, so a new member needs just one row here to take part
    // in both.
    static const base::RecordFields<RollingTextBasePlayerVO> table{
        {QStringLiteral("rollingTextFormat"), &RollingTextBasePlayerVO::rollingTextFormat,
         FieldKinds::nested<RollingTextFormatData>()},
    };
    return table;
}

void RollingTextBasePlayerVO::setRollingTextBaseProperties(const RollingTextFormatData &format)
{
    rollingTextFormat = format;
}

} // namespace tolmaren::creative::player::content::element::model::rollingtext
