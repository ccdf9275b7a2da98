#pragma once

#include "creative/player/content/element/model/base/CreativePlayerVO.h"

namespace tolmaren::creative::player::content::element::model::base {

// The common base of most element kinds; no keys of its own.
class ContentPlayerVO : public CreativePlayerVO
{
public:
    static inline const QString QUALIFIED_NAME =
        QStringLiteral("com.tolmaren.creative.player.content.element.model.base::ContentPlayerVO");

    explicit ContentPlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
};

} // namespace tolmaren::creative::player::content::element::model::base
