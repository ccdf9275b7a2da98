/*
 * Moves the root element's own keys between JSON and fields through one table used for both
 * directions, on top of what the container base reads and writes.
 */
#include "creative/player/content/element/model/CreativeRootPlayerVO.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"

namespace tolmaren::creative::player::content::element::model {

using base::FieldKinds;

// The base constructor runs first, then the table reads this class's keys from the same record.
CreativeRootPlayerVO::CreativeRootPlayerVO(const QJsonValue &record) : ContainerPlayerVO(record, QUALIFIED_NAME)
{
    fields().read(*this, record);
}

// The base fills the target first and these keys are added to its result, so one object carries
// both.
QJsonObject CreativeRootPlayerVO::toVO(QJsonObject target) const
{
    return fields().write(*this, ContainerPlayerVO::toVO(target));
}

// Built once and shared by all root records. A row added here is both read and written; duration
// is an inherited field.
const base::RecordFields<CreativeRootPlayerVO> &CreativeRootPlayerVO::fields()
{
    static const base::RecordFields<CreativeRootPlayerVO> table{
        {QStringLiteral("duration"), &CreativeRootPlayerVO::duration, FieldKinds::numberOr(3)},
        {QStringLiteral("aspectRatioNumerator"), &CreativeRootPlayerVO::aspectRatioNumerator, FieldKinds::wholeOr(4)},
        {QStringLiteral("aspectRatioDenominator"), &CreativeRootPlayerVO::aspectRatioDenominator,
         FieldKinds::wholeOr(3)},
    };
    return table;
}

void CreativeRootPlayerVO::setRootPlayerProperties(qint32 numerator, qint32 denominator)
{
    aspectRatioNumerator = numerator;
    aspectRatioDenominator = denominator;
}

} // namespace tolmaren::creative::player::content::element::model
