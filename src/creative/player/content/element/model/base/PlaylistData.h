#pragma once

#include "creative/player/content/element/model/base/PlayerDataVO.h"

#include <QStringList>

#include <optional>

namespace tolmaren::creative::player::content::element::model::base {

// The slide show's transition record. No view reads it: the slide show's
// fades are fixed.
class PlaylistData : public PlayerDataVO
{
public:
    static inline const QString TRANSITION_FADEIN = QStringLiteral("fadein");
    static inline const QString TRANSITION_FADEOUT = QStringLiteral("fadeout");
    static inline const QStringList TRANSITIONS = {TRANSITION_FADEOUT, TRANSITION_FADEIN};

    // Without an in-transition (none or empty, built from nothing too) both
    // become the fades, whatever out-transition was given.
    explicit PlaylistData(const QJsonValue &record = QJsonValue());

    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    std::optional<QString> inTransitionType;
    std::optional<QString> outTransitionType;

private:
    static const RecordFields<PlaylistData> &fields();
};

} // namespace tolmaren::creative::player::content::element::model::base
