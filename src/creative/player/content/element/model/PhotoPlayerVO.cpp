/*
 * Builds a picture element by handing its record unchanged to the MediaPlayerVO constructor.
 */
#include "creative/player/content/element/model/PhotoPlayerVO.h"

namespace tolmaren::creative::player::content::element::model {

PhotoPlayerVO::PhotoPlayerVO(const QJsonValue &record) : base::MediaPlayerVO(record) {}

} // namespace tolmaren::creative::player::content::element::model
