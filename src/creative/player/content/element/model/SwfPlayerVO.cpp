/*
 * Forwards the record to VideoPlayerVO, which reads the play range and volume.
 */
#include "creative/player/content/element/model/SwfPlayerVO.h"

namespace tolmaren::creative::player::content::element::model {

SwfPlayerVO::SwfPlayerVO(const QJsonValue &record) : VideoPlayerVO(record) {}

} // namespace tolmaren::creative::player::content::element::model
