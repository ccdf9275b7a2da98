#pragma once

#include "creative/player/content/element/model/base/MediaPlayerVO.h"

namespace tolmaren::creative::player::content::element::model {

// The picture element record; no keys of its own.
class PhotoPlayerVO : public base::MediaPlayerVO
{
public:
    static inline const QString QUALIFIED_NAME = QStringLiteral("com.tolmaren.creative.player.content.element.model::PhotoPlayerVO");

    explicit PhotoPlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
};

} // namespace tolmaren::creative::player::content::element::model
