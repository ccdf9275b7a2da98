#include "creative/player/content/element/model/base/TextFormatData.h"

#include "creative/player/content/element/model/base/RecordValues.h"
#include "platform/IStyleClient.h"
#include "utils/ValueReadings.h"

#include <cmath>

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

namespace {
QVariant fromOptional(const std::optional<QString> &text)
{
    return text ? QVariant(*text) : QVariant();
}
} // namespace

void TextFormatData::setTextFormat(platform::IStyleClient &component) const
{
    setTextNumStyle(component, QStringLiteral("fontSize"), fontSize, 22);
    setTextStyle(component, QStringLiteral("fontStyle"), fromOptional(fontStyle), QStringLiteral("normal"));
    setTextStyle(component, QStringLiteral("fontFamily"), fromOptional(fontFamily), QStringLiteral("Arial"));
    setTextStyle(component, QStringLiteral("fontWeight"), fromOptional(fontWeight), QStringLiteral("normal"));
    setTextStyle(component, QStringLiteral("textDecoration"), fromOptional(textDecoration), QStringLiteral("none"));
    setTextStyle(component, QStringLiteral("color"), textColor);
    setTextStyle(component, QStringLiteral("textAlign"), fromOptional(textAlign), QStringLiteral("left"));
    setTextStyle(component, QStringLiteral("direction"), fromOptional(textDirection), QStringLiteral("ltr"));
    component.setStyle(QStringLiteral("verticalAlign"), QStringLiteral("middle"));
}

void TextFormatData::setTextStyle(platform::IStyleClient &component, const QString &name, const QVariant &value,
                                  const QVariant &fallback)
{
    component.setStyle(name, value.isValid() && !value.isNull() ? value : fallback);
}

void TextFormatData::setTextNumStyle(platform::IStyleClient &component, const QString &name, const QVariant &value,
                                     const QVariant &fallback)
{
    bool number = false;
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        number = !std::isnan(value.toDouble());
        break;
    default:
        break;
    }
    component.setStyle(name, number ? value : fallback);
}

} // namespace tolmaren::creative::player::content::element::model::base
