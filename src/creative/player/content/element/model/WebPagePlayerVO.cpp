/*
 * Maps a web page's address, reload time, offset and zoom to and from JSON, and serves as the base
 * step for polls, whose constructor and toVO() call the ones here.
 */
#include "creative/player/content/element/model/WebPagePlayerVO.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"

namespace tolmaren::creative::player::content::element::model {

using base::FieldKinds;

WebPagePlayerVO::WebPagePlayerVO(const QJsonValue &record) : ContentPlayerVO(record)
{
    fields().read(*this, record);
}

QJsonObject WebPagePlayerVO::toVO(QJsonObject target) const
{
    return fields().write(*this, ContentPlayerVO::toVO(target));
}

const base::RecordFields<WebPagePlayerVO> &WebPagePlayerVO::fields()
{
    // The fallbacks 0, 0 and 100 repeat the member initialisers in the header. Change both
    // together, or an element built without a record may differ from one whose record lacks the
    // key.
    static const base::RecordFields<WebPagePlayerVO> table{
        {QStringLiteral("url"), &WebPagePlayerVO::url, FieldKinds::text()},
        {QStringLiteral("reloadInterval"), &WebPagePlayerVO::reloadInterval, FieldKinds::number()},
        {QStringLiteral("offsetX"), &WebPagePlayerVO::offsetX, FieldKinds::numberOr(0)},
        {QStringLiteral("offsetY"), &WebPagePlayerVO::offsetY, FieldKinds::numberOr(0)},
        {QStringLiteral("zoom"), &WebPagePlayerVO::zoom, FieldKinds::numberOr(100)},
    };
    return table;
}

// Four doubles follow the address: 60000, 0, -50, 100 means a reload each minute, no horizontal
// offset, a vertical offset of -50 and no scaling.
void WebPagePlayerVO::setWebPageProperties(const std::optional<QString> &url_, double reloadInterval_,
                                           double offsetX_, double offsetY_, double zoom_)
{
    url = url_;
    reloadInterval = reloadInterval_;
    offsetX = offsetX_;
    offsetY = offsetY_;
    zoom = zoom_;
}

} // namespace tolmaren::creative::player::content::element::model
