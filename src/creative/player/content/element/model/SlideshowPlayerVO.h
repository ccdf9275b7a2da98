/*
 * Combines the slides inherited from the container with playlist data held by this class.
 */
#pragma once

#include "creative/player/content/element/model/base/ContainerPlayerVO.h"
#include "creative/player/content/element/model/base/PlaylistData.h"

namespace tolmaren::creative::player::content::element::model {

// A slide show: its children are the slides, each on screen for its own
// `timelineDuration`.
class SlideshowPlayerVO : public base::ContainerPlayerVO
{
public:
    static inline const QString QUALIFIED_NAME =
        QStringLiteral("com.tolmaren.creative.player.content.element.model::SlideshowPlayerVO");

    explicit SlideshowPlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
    // The default argument is repeated because C++ takes it from the static type of the call, not
    // from the override that runs.
    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    void setSlideshowPlayerProperties(const base::PlaylistData &playlistData);

    base::PlaylistData playlistData;

private:
    // Shared by all instances, since the table holds member pointers and not values.
    static const base::RecordFields<SlideshowPlayerVO> &fields();
};

} // namespace tolmaren::creative::player::content::element::model
