/*
 * Declares the feed element's data as rolling text plus one format object, loaded by the
 * constructor and written by toVO().
 */
#pragma once

#include "creative/player/content/element/model/base/RssFormatData.h"
#include "creative/player/content/element/model/rollingtext/RollingTextBasePlayerVO.h"

namespace tolmaren::creative::player::content::element::model {

// An RSS or Atom feed shown as rolling text.
class RssPlayerVO : public rollingtext::RollingTextBasePlayerVO
{
public:
    // ElementClassTable looks classes up by qualified name, so this string is data and must not
    // follow a rename of the C++ namespace.
    static inline const QString QUALIFIED_NAME =
        QStringLiteral("com.tolmaren.creative.player.content.element.model::RssPlayerVO");

    explicit RssPlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    void setRssProperties(const base::RssFormatData &rssFormat);

    base::RssFormatData rssFormat;

private:
    static const base::RecordFields<RssPlayerVO> &fields();
};

} // namespace tolmaren::creative::player::content::element::model
