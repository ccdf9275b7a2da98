/*
 * Declares the base that gives its elements an access record, read on construction and written by
 * toVO(), which derived classes call before adding their own keys.
 */
#pragma once

#include "creative/player/content/element/model/base/CreativePlayerVO.h"
#include "creative/player/content/element/model/facebook/FacebookTokenData.h"

namespace tolmaren::creative::player::content::element::model::facebook {

// The base of the social-graph elements: the access record.
class FacebookPlayerVO : public base::CreativePlayerVO
{
public:
    static inline const QString QUALIFIED_NAME =
        QStringLiteral("com.tolmaren.creative.player.content.element.model.facebook::FacebookPlayerVO");

    explicit FacebookPlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
    // The result holds the access token in plain form; mask it with RecordText before logging.
    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    // Replaces the whole access record by a copy, including its expiry time.
    void setFacebookProperties(const FacebookTokenData &tokenData_) { tokenData = tokenData_; }

    FacebookTokenData tokenData;

private:
    static const base::RecordFields<FacebookPlayerVO> &fields();
};

} // namespace tolmaren::creative::player::content::element::model::facebook
