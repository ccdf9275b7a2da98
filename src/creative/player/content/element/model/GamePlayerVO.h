#pragma once

#include "creative/player/content/element/model/base/ContentPlayerVO.h"

#include <optional>

namespace tolmaren::creative::player::content::element::model {

// A two-player game hosted in the creative. The game engine does not use
// the port.
class GamePlayerVO : public base::ContentPlayerVO
{
public:
    static inline const QString QUALIFIED_NAME =
        QStringLiteral("com.tolmaren.creative.player.content.element.model::GamePlayerVO");

    explicit GamePlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    std::optional<QString> gameName;
    qint32 port = 9999;

private:
    static const base::RecordFields<GamePlayerVO> &fields();
};

} // namespace tolmaren::creative::player::content::element::model
