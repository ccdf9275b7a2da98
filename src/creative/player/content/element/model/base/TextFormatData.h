#pragma once

#include "creative/player/content/element/model/base/PlayerDataVO.h"

#include <QVariant>

#include <optional>

namespace tolmaren::platform {
class IStyleClient;
}

namespace tolmaren::creative::player::content::element::model::base {

// How a text element shows its text. Built from nothing it holds the
// defaults below; built from a record object, a missing text key leaves its
// field none, while `fontSize` and `textColor` keep their defaults unless
// the key is set (present and not null).
class TextFormatData : public PlayerDataVO
{
public:
    explicit TextFormatData(const QJsonValue &record = QJsonValue());

    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    // Styles a text component from the fields, each missing value by its
    // fallback; the vertical alignment is always "middle".
    void setTextFormat(platform::IStyleClient &component) const;
    // Sets the style to the value when it is neither null nor missing,
    // else to the fallback.
    static void setTextStyle(platform::IStyleClient &component, const QString &name, const QVariant &value,
                             const QVariant &fallback = QVariant());
    // As setTextStyle, but the value must also be a number other than
    // not-a-number.
    static void setTextNumStyle(platform::IStyleClient &component, const QString &name, const QVariant &value,
                                const QVariant &fallback = QVariant());

    std::optional<QString> fontWeight = QStringLiteral("normal");
    std::optional<QString> fontStyle = QStringLiteral("normal");
    std::optional<QString> fontFamily = QStringLiteral("Arial");
    double fontSize = 36;
    quint32 textColor = 0;
    std::optional<QString> textDecoration = QStringLiteral("none");
    std::optional<QString> textAlign = QStringLiteral("center");
    std::optional<QString> textDirection = QStringLiteral("ltr");

private:
    static const RecordFields<TextFormatData> &fields();
};

} // namespace tolmaren::creative::player::content::element::model::base
