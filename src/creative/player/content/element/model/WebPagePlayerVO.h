/*
 * Holds where a web page element points and how the page is placed, scaled and reloaded, with
 * defaults for an element that has no record yet.
 */
#pragma once

#include "creative/player/content/element/model/base/ContentPlayerVO.h"

#include <optional>

namespace tolmaren::creative::player::content::element::model {

// A web page, shifted by an offset and zoomed, reloaded every
// `reloadInterval` milliseconds.
class WebPagePlayerVO : public base::ContentPlayerVO
{
public:
    static inline const QString QUALIFIED_NAME =
        QStringLiteral("com.tolmaren.creative.player.content.element.model::WebPagePlayerVO");

    explicit WebPagePlayerVO(const QJsonValue &record = QJsonValue());

    QString qualifiedClassName() const override { return QUALIFIED_NAME; }
    QJsonObject toVO(QJsonObject target = QJsonObject()) const override;

    void setWebPageProperties(const std::optional<QString> &url, double reloadInterval, double offsetX,
                              double offsetY, double zoom);

    // An empty string, not none, so has_value() is true before any record is read.
    std::optional<QString> url = QString();
    double reloadInterval = 0; // ms
    double offsetX = 0;
    double offsetY = 0;
    // 100 leaves the page at its own size and 50 halves it.
    double zoom = 100; // percent

private:
    static const base::RecordFields<WebPagePlayerVO> &fields();
};

} // namespace tolmaren::creative::player::content::element::model
