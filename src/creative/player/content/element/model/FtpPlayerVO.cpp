/*
 * Converts an FTP gallery element between its JSON record and typed members. The constructor fills
 * the members from a record and toVO() writes them back, both through the table from fields(), so
 * each key is declared once for the two directions. setFtpProperties() is the other way in and
 * bypasses JSON.
 */
#include "creative/player/content/element/model/FtpPlayerVO.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"

namespace tolmaren::creative::player::content::element::model {

using base::FieldKinds;

FtpPlayerVO::FtpPlayerVO(const QJsonValue &record) : CreativePlayerVO(record)
{
    // The header's member initialisers have already run, so defaults such as the 300000 ms refresh
    // are in place before the table is read.
    fields().read(*this, record);
}

QJsonObject FtpPlayerVO::toVO(QJsonObject target) const
{
    return fields().write(*this, CreativePlayerVO::toVO(target));
}

const base::RecordFields<FtpPlayerVO> &FtpPlayerVO::fields()
{
    static const base::RecordFields<FtpPlayerVO> table{
        {QStringLiteral("hostId"), &FtpPlayerVO::hostId, FieldKinds::text()},
        {QStringLiteral("userId"), &FtpPlayerVO::userId, FieldKinds::text()},
        {QStringLiteral("pswdId"), &FtpPlayerVO::pswdId, FieldKinds::text()},
        {QStringLiteral("dirId"), &FtpPlayerVO::dirId, FieldKinds::text()},
        {QStringLiteral("refreshInterval"), &FtpPlayerVO::refreshInterval, FieldKinds::number()},
        {QStringLiteral("elementDuration"), &FtpPlayerVO::elementDuration, FieldKinds::number()},
        {QStringLiteral("pattern"), &FtpPlayerVO::pattern, FieldKinds::text()},
        {QStringLiteral("sortByName"), &FtpPlayerVO::sortByName, FieldKinds::flag()},
    };
    return table;
}

// Five parameters share one type, as do the two durations, so swapped arguments still compile. The
// pattern comes before the durations here, unlike in the member list.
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
