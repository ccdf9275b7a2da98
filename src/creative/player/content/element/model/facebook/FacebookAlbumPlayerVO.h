/*
 * Declares the element that joins the inherited access record with album settings, both read from
 * one record on construction and written back by toVO().
 */
#pragma once

#include "creative/player/content/element/model/facebook/FacebookAlbumData.h"
#include "creative/player/content/element/model/facebook/FacebookPlayerVO.h"

namespace tolmaren::creative::player::content::element::model::facebook {

// The photos of social-network albums, one at a time.
class FacebookAlbumPlayerVO : public FacebookPlayerVO
{
public:
    static inline const QString QUALIFIED_NAME =
        QStringLiteral("com.tolmaren.creative.player.content.element.model.facebook::FacebookAlbumPlayerVO");

    // Throws a RecordError when the album settings fail.
    explicit FacebookAlbumPlayerVO(const QJsonValue &record = QJsonValue());

    // Needed because QUALIFIED_NAME is static: the inherited method would return the name of
    // FacebookPlayerVO.
    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    // Copies the settings whole, so later changes to the argument do not reach this element.
    void setAlbumProperties(const FacebookAlbumData &albumData_) { albumData = albumData_; }

    FacebookAlbumData albumData;

private:
    static const base::RecordFields<FacebookAlbumPlayerVO> &fields();
};

} // namespace tolmaren::creative::player::content::element::model::facebook
