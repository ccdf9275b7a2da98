/*
 * Declares the content record that adds a rolling format to the common content fields, with
 * reading in the constructor and writing in toVO().
 */
#pragma once

#include "creative/player/content/element/model/base/ContentPlayerVO.h"
#include "creative/player/content/element/model/rollingtext/RollingTextFormatData.h"

namespace tolmaren::creative::player::content::element::model::rollingtext {

// The base of the rolling-text records: how the entries roll.
class RollingTextBasePlayerVO : public base::ContentPlayerVO
{
public:
    static inline const QString QUALIFIED_NAME =
        QStringLiteral("com.tolmaren.creative.player.content.element.model.rollingtext::RollingTextBasePlayerVO");

    explicit RollingTextBasePlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    // Replaces the whole format; nothing of the former one is merged in.
    void setRollingTextBaseProperties(const RollingTextFormatData &format);

    RollingTextFormatData rollingTextFormat;

private:
    // Not virtual: each class in the chain has its own table and applies it in its own constructor
    // and toVO().
    static const base::RecordFields<RollingTextBasePlayerVO> &fields();
};

} // namespace tolmaren::creative::player::content::element::model::rollingtext
