#include "creative/player/content/element/model/rollingtext/RollingTextBasePlayerVO.h"

#include "creative/player/content/element/model/base/RecordValues.h"

namespace tolmaren::creative::player::content::element::model::rollingtext {

using base::RecordValues;

RollingTextBasePlayerVO::RollingTextBasePlayerVO(const QJsonValue &record)
    : ContentPlayerVO(record),
      rollingTextFormat(RecordValues::keysOf(record).value(QStringLiteral("rollingTextFormat")))
{
}

QJsonObject RollingTextBasePlayerVO::toVO(QJsonObject target) const
{
    target = ContentPlayerVO::toVO(target);
    target.insert(QStringLiteral("rollingTextFormat"),
                  rollingTextFormat.toVO(RecordValues::existingObject(target, QStringLiteral("rollingTextFormat"))));
    return target;
}

void RollingTextBasePlayerVO::setRollingTextBaseProperties(const RollingTextFormatData &format)
{
    rollingTextFormat = format;
}

} // namespace tolmaren::creative::player::content::element::model::rollingtext
