#pragma once

#include "creative/player/content/element/model/base/TextFormatData.h"

#include <optional>

namespace tolmaren::creative::player::content::element::model::rollingtext {

// How rolling-text entries move: direction, speed, spacing, title placement
// and the title and text formats.
class RollingTextFormatData
{
public:
    static inline const QString DIRECTION_LEFT = QStringLiteral("left");
    static inline const QString DIRECTION_RIGHT = QStringLiteral("right");
    static inline const QString DIRECTION_UP = QStringLiteral("up");
    static inline const QString DIRECTION_DOWN = QStringLiteral("down");

    // Without a nested object (absent, or a value that reads as false) the
    // defaults hold, titles bold at 24 and texts at 22; with one, every key
    // is read as it stands and an absent format is the text format's own
    // default.
    explicit RollingTextFormatData(const QJsonValue &record = QJsonValue());

    QJsonObject toVO(QJsonObject target = QJsonObject()) const;

    std::optional<QString> direction = DIRECTION_UP;
    std::optional<QString> animationType = QStringLiteral("scroll");
    double speed = 10;
    double spacing = 2;
    std::optional<QString> titlePlacement = QStringLiteral("before");
    base::TextFormatData titleFormat;
    base::TextFormatData textFormat;

private:
    static const base::RecordFields<RollingTextFormatData> &fields();
};

} // namespace tolmaren::creative::player::content::element::model::rollingtext
