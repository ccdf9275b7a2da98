#include "creative/player/content/element/model/TextPlayerVO.h"

#include "creative/player/content/element/model/base/RecordValues.h"
#include "utils/ValueReadings.h"

#include <QByteArray>

namespace tolmaren::creative::player::content::element::model {

using base::RecordValues;
using base::TextFormatData;
using utils::ValueReadings;

TextPlayerVO::TextPlayerVO(const QJsonValue &record) : ContentPlayerVO(record)
{
    if (!RecordValues::hasRecord(record))
        return;
    const QJsonObject o = RecordValues::keysOf(record);
    text = ValueReadings::text(o, QStringLiteral("text"));
    textFormat = TextFormatData(o.value(QStringLiteral("textFormat")));
    const QJsonValue flow = o.value(QStringLiteral("textFormatSettings"));
    if (ValueReadings::isTrue(flow))
        textFlowSettings = QString::fromUtf8(QByteArray::fromBase64(ValueReadings::text(flow).value_or(QString()).toLatin1()));
    else
        textFlowSettings.reset();
}

QJsonObject TextPlayerVO::toVO(QJsonObject target) const
{
    target = ContentPlayerVO::toVO(target);
    target.insert(QStringLiteral("text"), RecordValues::fromText(text));
    target.insert(QStringLiteral("textFormat"),
                  textFormat.toVO(RecordValues::existingObject(target, QStringLiteral("textFormat"))));
    if (textFlowSettings && !textFlowSettings->isEmpty())
        target.insert(QStringLiteral("textFormatSettings"), QString::fromLatin1(textFlowSettings->toUtf8().toBase64()));
    return target;
}

void TextPlayerVO::setTextFlowProperties(const std::optional<QString> &markup)
{
    textFlowSettings = markup;
}

void TextPlayerVO::setTextProperties(const TextFormatData &format, const std::optional<QString> &text_)
{
    textFormat = format;
    text = text_;
}

} // namespace tolmaren::creative::player::content::element::model
