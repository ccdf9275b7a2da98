#pragma once

#include "creative/player/content/element/model/TextPlayerVO.h"

namespace tolmaren::creative::player::content::element::model {

// A clock: its `text` is the date format, "0", "1" or "2" for the short,
// medium or long style, or a date-time pattern.
class ClockPlayerVO : public TextPlayerVO
{
public:
    static inline const QString QUALIFIED_NAME =
        QStringLiteral("com.tolmaren.creative.player.content.element.model::ClockPlayerVO");

    explicit ClockPlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }

    const std::optional<QString> &dateFormat() const { return text; }
    void setDateFormat(const std::optional<QString> &format) { text = format; }

    void setClockProperties(const base::TextFormatData &format, const std::optional<QString> &dateFormat);
};

} // namespace tolmaren::creative::player::content::element::model
