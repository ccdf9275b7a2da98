#include "creative/player/content/element/model/rollingtext/TextEntryPlayerVO.h"

#include "creative/player/content/element/model/base/RecordValues.h"
#include "utils/ValueReadings.h"

namespace tolmaren::creative::player::content::element::model::rollingtext {

using base::RecordValues;
using utils::ValueReadings;

TextEntryPlayerVO::TextEntryPlayerVO(const QJsonValue &record)
{
    if (!RecordValues::hasRecord(record))
        return;
    const QJsonObject o = RecordValues::keysOf(record);
    title = ValueReadings::text(o, QStringLiteral("title"));
    text = ValueReadings::text(o, QStringLiteral("text"));
}

QJsonObject TextEntryPlayerVO::toVO(QJsonObject target) const
{
    target.insert(QStringLiteral("title"), RecordValues::fromText(title));
    target.insert(QStringLiteral("text"), RecordValues::fromText(text));
    return target;
}

} // namespace tolmaren::creative::player::content::element::model::rollingtext
