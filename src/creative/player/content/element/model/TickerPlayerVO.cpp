/*
 * Leaves the loading of a ticker to RollingTextPlayerVO by handing it the record unchanged.
 */
#include "creative/player/content/element/model/TickerPlayerVO.h"

namespace tolmaren::creative::player::content::element::model {

TickerPlayerVO::TickerPlayerVO(const QJsonValue &record) : rollingtext::RollingTextPlayerVO(record) {}

} // namespace tolmaren::creative::player::content::element::model
