#include "creative/player/content/element/model/FtpPlayerVO.h"

#include "creative/player/content/element/model/base/RecordValues.h"
#include "utils/ValueReadings.h"

namespace tolmaren::creative::player::content::element::model {

using base::RecordValues;
using utils::ValueReadings;

FtpPlayerVO::FtpPlayerVO(const QJsonValue &record) : CreativePlayerVO(record)
{
    if (!RecordValues::hasRecord(record))
        return;
    const QJsonObject o = RecordValues::keysOf(record);
    hostId = ValueReadings::text(o, QStringLiteral("hostId"));
    userId = ValueReadings::text(o, QStringLiteral("userId"));
    pswdId = ValueReadings::text(o, QStringLiteral("pswdId"));
    dirId = ValueReadings::text(o, QStringLiteral("dirId"));
    refreshInterval = ValueReadings::number(o, QStringLiteral("refreshInterval"));
    elementDuration = ValueReadings::number(o, QStringLiteral("elementDuration"));
    pattern = ValueReadings::text(o, QStringLiteral("pattern"));
    sortByName = ValueReadings::flag(o, QStringLiteral("sortByName"));
}

QJsonObject FtpPlayerVO::toVO(QJsonObject target) const
{
    target = CreativePlayerVO::toVO(target);
    target.insert(QStringLiteral("hostId"), RecordValues::fromText(hostId));
    target.insert(QStringLiteral("userId"), RecordValues::fromText(userId));
    target.insert(QStringLiteral("pswdId"), RecordValues::fromText(pswdId));
    target.insert(QStringLiteral("dirId"), RecordValues::fromText(dirId));
    target.insert(QStringLiteral("refreshInterval"), refreshInterval);
    target.insert(QStringLiteral("elementDuration"), elementDuration);
    target.insert(QStringLiteral("pattern"), RecordValues::fromText(pattern));
    target.insert(QStringLiteral("sortByName"), sortByName);
    return target;
}

void FtpPlayerVO::setFtpProperties(const std::optional<QString> &hostId_, const std::optional<QString> &userId_,
                                   const std::optional<QString> &pswdId_, const std::optional<QString> &dirId_,
                                   const std::optional<QString> &pattern_, double refreshInterval_,
                                   double elementDuration_, bool sortByName_)
{
    hostId = hostId_;
    userId = userId_;
    pswdId = pswdId_;
    dirId = dirId_;
    pattern = pattern_;
    refreshInterval = refreshInterval_;
    elementDuration = elementDuration_;
    sortByName = sortByName_;
}

} // namespace tolmaren::creative::player::content::element::model
