#include "creative/player/content/element/model/RssPlayerVO.h"

#include "creative/player/content/element/model/base/RecordValues.h"

namespace tolmaren::creative::player::content::element::model {

using base::RecordValues;

RssPlayerVO::RssPlayerVO(const QJsonValue &record)
    : RollingTextBasePlayerVO(record), rssFormat(RecordValues::keysOf(record).value(QStringLiteral("rssFormat")))
{
}

QJsonObject RssPlayerVO::toVO(QJsonObject target) const
{
    target = RollingTextBasePlayerVO::toVO(target);
    target.insert(QStringLiteral("rssFormat"),
                  rssFormat.toVO(RecordValues::existingObject(target, QStringLiteral("rssFormat"))));
    return target;
}

void RssPlayerVO::setRssProperties(const base::RssFormatData &format)
{
    rssFormat = format;
}

} // namespace tolmaren::creative::player::content::element::model
