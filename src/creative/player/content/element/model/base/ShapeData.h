#pragma once

#include "creative/player/content/element/model/base/PlayerDataVO.h"

#include <optional>

namespace tolmaren::creative::player::content::element::model::base {

// The shape record: only `shapeId` decides what is drawn; `data` and
// `shapeType` are carried along and written back.
class ShapeData : public PlayerDataVO
{
public:
    static inline const QString DEFAULT_SHAPE_ID = QStringLiteral("box");

    explicit ShapeData(const QJsonValue &record = QJsonValue());

    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    bool operator==(const ShapeData &other) const;

    std::optional<QString> data;
    std::optional<QString> shapeType;
    std::optional<QString> shapeId = DEFAULT_SHAPE_ID;

private:
    static const RecordFields<ShapeData> &fields();
};

} // namespace tolmaren::creative::player::content::element::model::base
