/*
 * Ties the record's `title` and `text` to their members through one field table that reading and
 * writing share, so a row added to the table takes part in both directions.
 */
#include "creative/player/content/element/model/rollingtext/TextEntryPlayerVO.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"

namespace tolmaren::creative::player::content::element::model::rollingtext {

using base::FieldKinds;

TextEntryPlayerVO::TextEntryPlayerVO(const QJsonValue &record)
{
    fields().read(*this, record);
}

QJsonObject TextEntryPlayerVO::toVO(QJsonObject target) const
{
    return fields().write(*this, target);
}

const base::RecordFields<TextEntryPlayerVO> &TextEntryPlayerVO::fields()
{
    // Built on the first call and then shared by the records; `id` has no row, so toVO leaves it
    // out.
    static const base::RecordFields<TextEntryPlayerVO> table{
        {QStringLiteral("title"), &TextEntryPlayerVO::title, FieldKinds::text()},
        {QStringLiteral("text"), &TextEntryPlayerVO::text, FieldKinds::text()},
    };
    return table;
}

} // namespace tolmaren::creative::player::content::element::model::rollingtext
