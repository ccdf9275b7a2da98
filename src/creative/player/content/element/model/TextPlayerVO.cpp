/*
 * Converts plain text, its format and rich-text markup between JSON and members through one table.
 */
#include "creative/player/content/element/model/TextPlayerVO.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"

namespace tolmaren::creative::player::content::element::model {

using base::FieldKinds;
using base::TextFormatData;

TextPlayerVO::TextPlayerVO(const QJsonValue &record) : ContentPlayerVO(record)
{
    fields().read(*this, record);
}

QJsonObject TextPlayerVO::toVO(QJsonObject target) const
{
    return fields().write(*this, ContentPlayerVO::toVO(target));
}

const base::RecordFields<TextPlayerVO> &TextPlayerVO::fields()
{
    // The JSON key textFormatSettings fills textFlowSettings, not textFormat. Key and member
    // differ in name, and changing the key to match would lose the markup of existing records.
    static const base::RecordFields<TextPlayerVO> table{
        {QStringLiteral("text"), &TextPlayerVO::text, FieldKinds::text()},
        {QStringLiteral("textFormat"), &TextPlayerVO::textFormat, FieldKinds::nested<TextFormatData>()},
        {QStringLiteral("textFormatSettings"), &TextPlayerVO::textFlowSettings, FieldKinds::base64Text()},
    };
    return table;
}

void TextPlayerVO::setTextFlowProperties(const std::optional<QString> &markup)
{
    // Takes the markup as it is, with no Base64 step; that encoding belongs to the table entry.
    textFlowSettings = markup;
}

// Leaves textFlowSettings unchanged, so markup set earlier stays and can still win over the new
// text.
void TextPlayerVO::setTextProperties(const TextFormatData &format, const std::optional<QString> &text_)
{
    textFormat = format;
    text = text_;
}

} // namespace tolmaren::creative::player::content::element::model
