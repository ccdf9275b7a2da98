#include "creative/player/content/element/model/WebPagePlayerVO.h"

#include "creative/player/content/element/model/base/RecordValues.h"
#include "utils/ValueReadings.h"

namespace tolmaren::creative::player::content::element::model {

using base::RecordValues;
using utils::ValueReadings;

namespace {
double numberOr(const QJsonValue &value, double fallback)
{
    return ValueReadings::isTrue(value) ? ValueReadings::number(value) : fallback;
}
} // namespace

WebPagePlayerVO::WebPagePlayerVO(const QJsonValue &record) : ContentPlayerVO(record)
{
    if (!RecordValues::hasRecord(record))
        return;
    const QJsonObject o = RecordValues::keysOf(record);
    url = ValueReadings::text(o, QStringLiteral("url"));
    reloadInterval = ValueReadings::number(o, QStringLiteral("reloadInterval"));
    offsetX = numberOr(o.value(QStringLiteral("offsetX")), 0);
    offsetY = numberOr(o.value(QStringLiteral("offsetY")), 0);
    zoom = numberOr(o.value(QStringLiteral("zoom")), 100);
}

QJsonObject WebPagePlayerVO::toVO(QJsonObject target) const
{
    target = ContentPlayerVO::toVO(target);
    target.insert(QStringLiteral("url"), RecordValues::fromText(url));
    target.insert(QStringLiteral("reloadInterval"), reloadInterval);
    target.insert(QStringLiteral("offsetX"), offsetX);
    target.insert(QStringLiteral("offsetY"), offsetY);
    target.insert(QStringLiteral("zoom"), zoom);
    return target;
}

void WebPagePlayerVO::setWebPageProperties(const std::optional<QString> &url_, double reloadInterval_,
                                           double offsetX_, double offsetY_, double zoom_)
{
    url = url_;
    reloadInterval = reloadInterval_;
    offsetX = offsetX_;
    offsetY = offsetY_;
    zoom = zoom_;
}

} // namespace tolmaren::creative::player::content::element::model
