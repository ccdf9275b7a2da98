/*
 * Converts the rolling format between its JSON record and its members by means of one field table,
 * and supplies font defaults when there is no record to read.
 */
#include "creative/player/content/element/model/rollingtext/RollingTextFormatData.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"

namespace tolmaren::creative::player::content::element::model::rollingtext {

using base::FieldKinds;
using base::TextFormatData;

RollingTextFormatData::RollingTextFormatData(const QJsonValue &record)
{
    // read() tells whether there was a record. The font values below are set only without one, so
    // a record that lacks titleFormat does not get the bold 24 title.
    if (fields().read(*this, record))
        return;
    titleFormat.fontSize = 24;
    titleFormat.fontWeight = QStringLiteral("bold");
    textFormat.fontSize = 22;
}

QJsonObject RollingTextFormatData::toVO(QJsonObject target) const
{
    return fields().write(*this, target);
}

const base::RecordFields<RollingTextFormatData> &RollingTextFormatData::fields()
{
    // Each row ties a JSON key to a member and to the kind that converts it. The two formats are
    // nested records with tables of their own.
    static const base::RecordFields<RollingTextFormatData> table{
        {QStringLiteral("direction"), &RollingTextFormatData::direction, FieldKinds::text()},
        {QStringLiteral("animationType"), &RollingTextFormatData::animationType, FieldKinds::text()},
        {QStringLiteral("speed"), &RollingTextFormatData::speed, FieldKinds::number()},
        {QStringLiteral("spacing"), &RollingTextFormatData::spacing, FieldKinds::number()},
        {QStringLiteral("titlePlacement"), &RollingTextFormatData::titlePlacement, FieldKinds::text()},
        {QStringLiteral("titleFormat"), &RollingTextFormatData::titleFormat, FieldKinds::nested<TextFormatData>()},
        {QStringLiteral("textFormat"), &RollingTextFormatData::textFormat, FieldKinds::nested<TextFormatData>()},
    };
    return table;
}

} // namespace tolmaren::creative::player::content::element::model::rollingtext
