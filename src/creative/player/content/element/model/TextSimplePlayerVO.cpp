/*
 * Gives simple text the reading and writing of TextPlayerVO by forwarding its record there.
 */
#include "creative/player/content/element/model/TextSimplePlayerVO.h"

namespace tolmaren::creative::player::content::element::model {

TextSimplePlayerVO::TextSimplePlayerVO(const QJsonValue &record) : TextPlayerVO(record) {}

} // namespace tolmaren::creative::player::content::element::model
