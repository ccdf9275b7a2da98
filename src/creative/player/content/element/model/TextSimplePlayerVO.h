#pragma once

#include "creative/player/content/element/model/TextPlayerVO.h"

namespace tolmaren::creative::player::content::element::model {

// The simple text element record; no keys of its own.
class TextSimplePlayerVO : public TextPlayerVO
{
public:
    static inline const QString QUALIFIED_NAME = QStringLiteral("com.tolmaren.creative.player.content.element.model::TextSimplePlayerVO");

    explicit TextSimplePlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
};

} // namespace tolmaren::creative::player::content::element::model
