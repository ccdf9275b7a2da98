#include "creative/player/content/element/model/rollingtext/RollingTextPlayerVO.h"

#include "creative/player/content/element/model/base/RecordValues.h"

namespace tolmaren::creative::player::content::element::model::rollingtext {

using base::RecordValues;

RollingTextPlayerVO::RollingTextPlayerVO(const QJsonValue &record)
    : RollingTextBasePlayerVO(record), m_text(RecordValues::keysOf(record).value(QStringLiteral("textEntries")))
{
}

QJsonObject RollingTextPlayerVO::toVO(QJsonObject target) const
{
    target = RollingTextBasePlayerVO::toVO(target);
    if (m_text.entries.isEmpty())
        target.insert(QStringLiteral("textEntries"), QJsonValue(QJsonValue::Null));
    else
        target.insert(QStringLiteral("textEntries"),
                      m_text.toVO(RecordValues::existingObject(target, QStringLiteral("textEntries"))));
    return target;
}

} // namespace tolmaren::creative::player::content::element::model::rollingtext
