#include "creative/player/content/element/model/base/TextFormatData.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"
#include "platform/ui/IStyleClient.h"

#include <cmath>

namespace tolmaren::creative::player::content::element::model::base {

TextFormatData::TextFormatData(const QJsonValue &record) : PlayerDataVO(record)
{
    fields().read(*this, record);
}

QJsonObject TextFormatData::toVO(QJsonObject target) const
{
    return fields().write(*this, PlayerDataVO::toVO(target));
}

const RecordFields<TextFormatData> &TextFormatData::fields()
{
    static const RecordFields<TextFormatData> table{
        {QStringLiteral("fontWeight"), &TextFormatData::fontWeight, FieldKinds::text()},
        {QStringLiteral("fontStyle"), &TextFormatData::fontStyle, FieldKinds::text()},
        {QStringLiteral("fontFamily"), &TextFormatData::fontFamily, FieldKinds::text()},
        {QStringLiteral("fontSize"), &TextFormatData::fontSize, FieldKinds::numberIfSet()},
        {QStringLiteral("textColor"), &TextFormatData::textColor, FieldKinds::unsignedIfSet()},
        {QStringLiteral("textDecoration"), &TextFormatData::textDecoration, FieldKinds::text()},
        {QStringLiteral("textAlign"), &TextFormatData::textAlign, FieldKinds::text()},
        {QStringLiteral("textDirection"), &TextFormatData::textDirection, FieldKinds::text()},
    };
    return table;
}

namespace {
QVariant fromOptional(const std::optional<QString> &text)
{
    // None becomes an invalid QVariant, which setTextStyle takes as missing.
    return text ? QVariant(*text) : QVariant();
}
} // namespace

void TextFormatData::setTextFormat(platform::IStyleClient &component) const
{
    // fontSize is a plain double, so 22 applies just when it is NaN; an untouched field gives its
    // default of 36.
    setTextNumStyle(component, QStringLiteral("fontSize"), fontSize, 22);
    setTextStyle(component, QStringLiteral("fontStyle"), fromOptional(fontStyle), QStringLiteral("normal"));
    setTextStyle(component, QStringLiteral("fontFamily"), fromOptional(fontFamily), QStringLiteral("Arial"));
    setTextStyle(component, QStringLiteral("fontWeight"), fromOptional(fontWeight), QStringLiteral("normal"));
    setTextStyle(component, QStringLiteral("textDecoration"), fromOptional(textDecoration), QStringLiteral("none"));
    // Needs no fallback: a quint32 gives a valid QVariant, so a colour of 0 is passed on as a real
    // value.
    setTextStyle(component, QStringLiteral("color"), textColor);
    // An object built from nothing holds "center" and is centred, while one whose textAlign is
    // none is set to "left".
    setTextStyle(component, QStringLiteral("textAlign"), fromOptional(textAlign), QStringLiteral("left"));
    setTextStyle(component, QStringLiteral("direction"), fromOptional(textDirection), QStringLiteral("ltr"));
    component.setStyle(QStringLiteral("verticalAlign"), QStringLiteral("middle"));
}

void TextFormatData::setTextStyle(platform::IStyleClient &component, const QString &name, const QVariant &value,
                                  const QVariant &fallback)
{
    // When the caller leaves out the fallback, a missing value reaches the component as an invalid
    // QVariant.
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
        // NaN is refused here, but an infinite value passes as a number.
        number = !std::isnan(value.toDouble());
        break;
    default:
        break;
    }
    component.setStyle(name, number ? value : fallback);
}

} // namespace tolmaren::creative::player::content::element::model::base
