#pragma once

#include "creative/player/content/element/model/VideoPlayerVO.h"

namespace tolmaren::creative::player::content::element::model {

// The movie element record; no keys of its own.
class SwfPlayerVO : public VideoPlayerVO
{
public:
    static inline const QString QUALIFIED_NAME = QStringLiteral("com.tolmaren.creative.player.content.element.model::SwfPlayerVO");

    explicit SwfPlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
};

} // namespace tolmaren::creative::player::content::element::model
