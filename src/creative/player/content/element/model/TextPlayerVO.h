#pragma once

#include "creative/player/content/element/model/base/ContentPlayerVO.h"
#include "creative/player/content/element/model/base/TextFormatData.h"

#include <optional>

namespace tolmaren::creative::player::content::element::model {

// A text element: its text styled by `textFormat`, or rich-text markup
// (`textFlowSettings`, from the Base64 key `textFormatSettings`), which
// wins when it reads as true.
class TextPlayerVO : public base::ContentPlayerVO
{
public:
    static inline const QString QUALIFIED_NAME =
        QStringLiteral("com.tolmaren.creative.player.content.element.model::TextPlayerVO");

    explicit TextPlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    void setTextFlowProperties(const std::optional<QString> &markup);
    void setTextProperties(const base::TextFormatData &format, const std::optional<QString> &text);

    std::optional<QString> text = QString();
    base::TextFormatData textFormat;
    std::optional<QString> textFlowSettings = QString();

private:
    static const base::RecordFields<TextPlayerVO> &fields();
};

} // namespace tolmaren::creative::player::content::element::model
