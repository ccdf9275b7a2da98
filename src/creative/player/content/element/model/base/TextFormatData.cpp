#include "creative/player/content/element/model/base/TextFormatData.h"

#include "creative/player/content/element/model/base/RecordValues.h"
#include "utils/ValueReadings.h"

namespace tolmaren::creative::player::content::element::model::base {

using utils::ValueReadings;

TextFormatData::TextFormatData(const QJsonValue &record) : PlayerDataVO(record)
{
    if (!RecordValues::hasRecord(record))
        return;
    const QJsonObject o = RecordValues::keysOf(record);
    fontWeight = ValueReadings::text(o, QStringLiteral("fontWeight"));
    fontStyle = ValueReadings::text(o, QStringLiteral("fontStyle"));
    fontFamily = ValueReadings::text(o, QStringLiteral("fontFamily"));
    if (RecordValues::isSet(o, QStringLiteral("fontSize")))
        fontSize = ValueReadings::number(o, QStringLiteral("fontSize"));
    if (RecordValues::isSet(o, QStringLiteral("textColor")))
        textColor = ValueReadings::unsignedNumber(o, QStringLiteral("textColor"));
    textDecoration = ValueReadings::text(o, QStringLiteral("textDecoration"));
    textAlign = ValueReadings::text(o, QStringLiteral("textAlign"));
    textDirection = ValueReadings::text(o, QStringLiteral("textDirection"));
}

QJsonObject TextFormatData::toVO(QJsonObject target) const
{
    target = PlayerDataVO::toVO(target);
    target.insert(QStringLiteral("fontWeight"), RecordValues::fromText(fontWeight));
    target.insert(QStringLiteral("fontStyle"), RecordValues::fromText(fontStyle));
    target.insert(QStringLiteral("fontFamily"), RecordValues::fromText(fontFamily));
    target.insert(QStringLiteral("fontSize"), fontSize);
    target.insert(QStringLiteral("textColor"), double(textColor));
    target.insert(QStringLiteral("textDecoration"), RecordValues::fromText(textDecoration));
    target.insert(QStringLiteral("textAlign"), RecordValues::fromText(textAlign));
    target.insert(QStringLiteral("textDirection"), RecordValues::fromText(textDirection));
    return target;
}

} // namespace tolmaren::creative::player::content::element::model::base
