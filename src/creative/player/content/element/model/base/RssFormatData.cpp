#include "creative/player/content/element/model/base/RssFormatData.h"

#include "creative/player/content/element/model/base/RecordValues.h"
#include "utils/ValueReadings.h"

#include <QJsonArray>

#include <cmath>

namespace tolmaren::creative::player::content::element::model::base {

using utils::ValueReadings;

namespace {
std::optional<QStringList> readFieldList(const QJsonValue &value)
{
    if (!value.isArray())
        return std::nullopt;
    QStringList fields;
    for (const QJsonValue &v : value.toArray()) {
        if (const std::optional<QString> t = ValueReadings::text(v))
            fields.append(*t);
    }
    return fields;
}

QJsonValue writeFieldList(const std::optional<QStringList> &fields)
{
    return fields ? QJsonValue(QJsonArray::fromStringList(*fields)) : QJsonValue(QJsonValue::Null);
}

// Taken only when the value reads as a number.
qint32 wholeOr(const QJsonValue &value, qint32 fallback)
{
    const double n = ValueReadings::number(value);
    return std::isnan(n) ? fallback : ValueReadings::toInt32(n);
}
} // namespace

RssFormatData::RssFormatData(const QJsonValue &record) : PlayerDataVO(record)
{
    if (!RecordValues::hasRecord(record))
        return;
    const QJsonObject o = RecordValues::keysOf(record);
    url = ValueReadings::text(o, QStringLiteral("url"));
    titleFields = readFieldList(o.value(QStringLiteral("titleFields")));
    textFields = readFieldList(o.value(QStringLiteral("textFields")));
    maxEntryCount = wholeOr(o.value(QStringLiteral("maxEntryCount")), DEFAULT_MAX_ENTRY_COUNT);
    const QJsonValue format = o.value(QStringLiteral("dateFormat"));
    dateFormat = ValueReadings::isTrue(format) ? ValueReadings::text(format).value_or(utils::DateUtils::defaultDateFormat)
                                               : utils::DateUtils::defaultDateFormat;
    reloadInterval = wholeOr(o.value(QStringLiteral("reloadInterval")), DEFAULT_RELOAD_INTERVAL);
}

QJsonObject RssFormatData::toVO(QJsonObject target) const
{
    target = PlayerDataVO::toVO(target);
    target.insert(QStringLiteral("url"), RecordValues::fromText(url));
    target.insert(QStringLiteral("titleFields"), writeFieldList(titleFields));
    target.insert(QStringLiteral("textFields"), writeFieldList(textFields));
    target.insert(QStringLiteral("maxEntryCount"), maxEntryCount);
    target.insert(QStringLiteral("dateFormat"), dateFormat);
    target.insert(QStringLiteral("reloadInterval"), reloadInterval);
    return target;
}

} // namespace tolmaren::creative::player::content::element::model::base
