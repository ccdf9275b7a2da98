#include "creative/player/content/element/model/CreativeRootPlayerVO.h"

#include "creative/player/content/element/model/base/RecordValues.h"
#include "utils/ValueReadings.h"

#include <cmath>

namespace tolmaren::creative::player::content::element::model {

using base::RecordValues;
using utils::ValueReadings;

namespace {
qint32 wholeOr(const QJsonValue &value, qint32 fallback)
{
    return std::isnan(ValueReadings::number(value)) ? fallback : ValueReadings::wholeNumber(value);
}
} // namespace

CreativeRootPlayerVO::CreativeRootPlayerVO(const QJsonValue &record) : ContainerPlayerVO(record, QUALIFIED_NAME)
{
    if (!RecordValues::hasRecord(record))
        return;
    const QJsonObject o = RecordValues::keysOf(record);
    const QJsonValue d = o.value(QStringLiteral("duration"));
    duration = ValueReadings::isTrue(d) ? ValueReadings::number(d) : 3;
    aspectRatioNumerator = wholeOr(o.value(QStringLiteral("aspectRatioNumerator")), 4);
    aspectRatioDenominator = wholeOr(o.value(QStringLiteral("aspectRatioDenominator")), 3);
}

QJsonObject CreativeRootPlayerVO::toVO(QJsonObject target) const
{
    target = ContainerPlayerVO::toVO(target);
    target.insert(QStringLiteral("duration"), duration);
    target.insert(QStringLiteral("aspectRatioNumerator"), aspectRatioNumerator);
    target.insert(QStringLiteral("aspectRatioDenominator"), aspectRatioDenominator);
    if (!keepAspectRatio)
        target.insert(QStringLiteral("keepAspectRatio"), false);
    return target;
}

void CreativeRootPlayerVO::setRootPlayerProperties(qint32 numerator, qint32 denominator)
{
    aspectRatioNumerator = numerator;
    aspectRatioDenominator = denominator;
}

} // namespace tolmaren::creative::player::content::element::model
