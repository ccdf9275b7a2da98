#pragma once

#include "creative/player/content/element/model/base/ContainerPlayerVO.h"

namespace tolmaren::creative::player::content::element::model {

// The root element of a creative. Nothing in the player uses its own three
// keys: a creative plays for its playlist item's duration.
class CreativeRootPlayerVO : public base::ContainerPlayerVO
{
public:
    static inline const QString QUALIFIED_NAME =
        QStringLiteral("com.tolmaren.creative.player.content.element.model::CreativeRootPlayerVO");

    explicit CreativeRootPlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    void setRootPlayerProperties(qint32 aspectRatioNumerator, qint32 aspectRatioDenominator);

    qint32 aspectRatioNumerator = 0;
    qint32 aspectRatioDenominator = 0;

private:
    static const base::RecordFields<CreativeRootPlayerVO> &fields();
};

} // namespace tolmaren::creative::player::content::element::model
