/*
 * Passes the record on to the CreativePlayerVO constructor and reads nothing more from it.
 */
#include "creative/player/content/element/model/base/ContentPlayerVO.h"

namespace tolmaren::creative::player::content::element::model::base {

ContentPlayerVO::ContentPlayerVO(const QJsonValue &record) : CreativePlayerVO(record) {}

} // namespace tolmaren::creative::player::content::element::model::base
