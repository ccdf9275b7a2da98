#include "creative/player/content/element/model/PollsPlayerVO.h"

#include "creative/player/content/element/model/base/RecordValues.h"

namespace tolmaren::creative::player::content::element::model {

PollsPlayerVO::PollsPlayerVO(const QJsonValue &record) : WebPagePlayerVO(record) {}

QJsonObject PollsPlayerVO::toVO(QJsonObject target) const
{
    target = WebPagePlayerVO::toVO(target);
    target.insert(QStringLiteral("activityID"), base::RecordValues::fromText(_activityID));
    return target;
}

} // namespace tolmaren::creative::player::content::element::model
