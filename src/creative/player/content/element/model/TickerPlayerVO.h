#pragma once

#include "creative/player/content/element/model/rollingtext/RollingTextPlayerVO.h"

namespace tolmaren::creative::player::content::element::model {

// The ticker element record: rolling text with fixed entries; no keys of its own.
class TickerPlayerVO : public rollingtext::RollingTextPlayerVO
{
public:
    static inline const QString QUALIFIED_NAME = QStringLiteral("com.tolmaren.creative.player.content.element.model::TickerPlayerVO");

    explicit TickerPlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
};

} // namespace tolmaren::creative::player::content::element::model
