#include "creative/player/content/element/model/rollingtext/RollingTextFormatData.h"

#include "creative/player/content/element/model/base/RecordValues.h"
#include "utils/ValueReadings.h"

namespace tolmaren::creative::player::content::element::model::rollingtext {

using base::RecordValues;
using base::TextFormatData;
using utils::ValueReadings;

RollingTextFormatData::RollingTextFormatData(const QJsonValue &record)
{
    if (!RecordValues::hasRecord(record)) {
        titleFormat.fontSize = 24;
        titleFormat.fontWeight = QStringLiteral("bold");
        textFormat.fontSize = 22;
        return;
    }
    const QJsonObject o = RecordValues::keysOf(record);
    direction = ValueReadings::text(o, QStringLiteral("direction"));
    animationType = ValueReadings::text(o, QStringLiteral("animationType"));
    speed = ValueReadings::number(o, QStringLiteral("speed"));
    spacing = ValueReadings::number(o, QStringLiteral("spacing"));
    titlePlacement = ValueReadings::text(o, QStringLiteral("titlePlacement"));
    titleFormat = TextFormatData(o.value(QStringLiteral("titleFormat")));
    textFormat = TextFormatData(o.value(QStringLiteral("textFormat")));
}

QJsonObject RollingTextFormatData::toVO(QJsonObject target) const
{
    target.insert(QStringLiteral("speed"), speed);
    target.insert(QStringLiteral("direction"), RecordValues::fromText(direction));
    target.insert(QStringLiteral("animationType"), RecordValues::fromText(animationType));
    target.insert(QStringLiteral("titleFormat"),
                  titleFormat.toVO(RecordValues::existingObject(target, QStringLiteral("titleFormat"))));
    target.insert(QStringLiteral("textFormat"),
                  textFormat.toVO(RecordValues::existingObject(target, QStringLiteral("textFormat"))));
    target.insert(QStringLiteral("titlePlacement"), RecordValues::fromText(titlePlacement));
    target.insert(QStringLiteral("spacing"), spacing);
    return target;
}

} // namespace tolmaren::creative::player::content::element::model::rollingtext
