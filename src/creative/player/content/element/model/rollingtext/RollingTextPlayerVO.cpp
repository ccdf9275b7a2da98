/*
 * Adds the fixed text entries to the rolling-text record. Reading and writing run through the base
 * class first and then through this class's one-row table, whose field kind treats an empty
 * collection specially when writing.
 */
#include "creative/player/content/element/model/rollingtext/RollingTextPlayerVO.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"

namespace tolmaren::creative::player::content::element::model::rollingtext {

using base::FieldKind;
using base::FieldKinds;

namespace {
// No entries are written as null.
FieldKind<TextEntries> entriesKind()
{
    const FieldKind<TextEntries> nested = FieldKinds::nested<TextEntries>();
    // Reading is the nested kind's own; only writing is wrapped. The writer is captured by value
    // because `nested` is gone once this function returns. With one entry the wrapped writer runs,
    // with none the key gets null.
    return {nested.read, [write = nested.write](const TextEntries &entries, const QJsonValue &existing) {
                return entries.entries.isEmpty() ? QJsonValue(QJsonValue::Null) : write(entries, existing);
            }};
}
} // namespace

RollingTextPlayerVO::RollingTextPlayerVO(const QJsonValue &record) : RollingTextBasePlayerVO(record)
{
    fields().read(*this, record);
}

QJsonObject RollingTextPlayerVO::toVO(QJsonObject target) const
{
    return fields().write(*this, RollingTextBasePlayerVO::toVO(target));
}

const base::RecordFields<RollingTextPlayerVO> &RollingTextPlayerVO::fields()
{
    static const base::RecordFields<RollingTextPlayerVO> table{
        {QStringLiteral("textEntries"), &RollingTextPlayerVO::m_text, entriesKind()},
    };
    return table;
}

} // namespace tolmaren::creative::player::content::element::model::rollingtext
