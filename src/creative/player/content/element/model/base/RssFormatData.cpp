/*
 * Reads and writes the feed settings through one static field table, so a key added there takes
 * part in both directions.
 */
#include "creative/player/content/element/model/base/RssFormatData.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"

namespace tolmaren::creative::player::content::element::model::base {

RssFormatData::RssFormatData(const QJsonValue &record) : PlayerDataVO(record)
{
    // The member defaults are already in place here. When the value is no record, read() touches
    // no field and they stay.
    fields().read(*this, record);
}

QJsonObject RssFormatData::toVO(QJsonObject target) const
{
    // PlayerDataVO fills the target first, and this class's keys are then written over the result.
    return fields().write(*this, PlayerDataVO::toVO(target));
}

const RecordFields<RssFormatData> &RssFormatData::fields()
{
    // Built on the first call and shared by all instances, so it must hold nothing that belongs to
    // a single record.
    static const RecordFields<RssFormatData> table{
        {QStringLiteral("url"), &RssFormatData::url, FieldKinds::text()},
        {QStringLiteral("titleFields"), &RssFormatData::titleFields, FieldKinds::textList()},
        {QStringLiteral("textFields"), &RssFormatData::textFields, FieldKinds::textList()},
        {QStringLiteral("maxEntryCount"), &RssFormatData::maxEntryCount, FieldKinds::wholeOr(DEFAULT_MAX_ENTRY_COUNT)},
        {QStringLiteral("dateFormat"), &RssFormatData::dateFormat,
         FieldKinds::textOr(utils::DateUtils::defaultDateFormat)},
        {QStringLiteral("reloadInterval"), &RssFormatData::reloadInterval,
         FieldKinds::wholeOr(DEFAULT_RELOAD_INTERVAL)},
    };
    return table;
}

} // namespace tolmaren::creative::player::content::element::model::base
