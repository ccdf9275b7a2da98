/*
 * Adds a poll's activity id to the web page record, with a table entry that takes part in writing
 * only.
 */
#include "creative/player/content/element/model/PollsPlayerVO.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"

namespace tolmaren::creative::player::content::element::model {

using base::FieldKinds;

PollsPlayerVO::PollsPlayerVO(const QJsonValue &record) : WebPagePlayerVO(record)
{
    fields().read(*this, record);
}

QJsonObject PollsPlayerVO::toVO(QJsonObject target) const
{
    return fields().write(*this, WebPagePlayerVO::toVO(target));
}

const base::RecordFields<PollsPlayerVO> &PollsPlayerVO::fields()
{
    // writtenOnly() keeps read() from filling _activityID, so after construction from a record it
    // is none until a setter or a direct assignment supplies it.
    static const base::RecordFields<PollsPlayerVO> table{
        {QStringLiteral("activityID"), &PollsPlayerVO::_activityID, FieldKinds::writtenOnly(FieldKinds::text())},
    };
    return table;
}

} // namespace tolmaren::creative::player::content::element::model
