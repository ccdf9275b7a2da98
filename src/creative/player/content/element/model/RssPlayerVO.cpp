/*
 * Reads and writes the feed element's text format as one nested object beside the rolling-text
 * record.
 */
#include "creative/player/content/element/model/RssPlayerVO.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"

namespace tolmaren::creative::player::content::element::model {

using base::FieldKinds;

RssPlayerVO::RssPlayerVO(const QJsonValue &record) : RollingTextBasePlayerVO(record)
{
    fields().read(*this, record);
}

QJsonObject RssPlayerVO::toVO(QJsonObject target) const
{
    // Arguments are evaluated before the call, so the rolling-text layer has finished with the
    // target before rssFormat is written into its result.
    return fields().write(*this, RollingTextBasePlayerVO::toVO(target));
}

const base::RecordFields<RssPlayerVO> &RssPlayerVO::fields()
{
    static const base::RecordFields<RssPlayerVO> table{
        {QStringLiteral("rssFormat"), &RssPlayerVO::rssFormat, FieldKinds::nested<base::RssFormatData>()},
    };
    return table;
}

void RssPlayerVO::setRssProperties(const base::RssFormatData &format)
{
    // Replaces the whole format; nothing is merged with the earlier one.
    rssFormat = format;
}

} // namespace tolmaren::creative::player::content::element::model
