/*
 * Fills in a clock's date format, which travels in the inherited text field. Without a record it
 * becomes the default time format; with one, whatever TextPlayerVO read from it stands.
 */
#include "creative/player/content/element/model/ClockPlayerVO.h"

#include "creative/player/content/element/model/base/RecordValues.h"
#include "utils/DateUtils.h"

namespace tolmaren::creative::player::content::element::model {

ClockPlayerVO::ClockPlayerVO(const QJsonValue &record) : TextPlayerVO(record)
{
    if (!base::RecordValues::hasRecord(record))
        text = utils::DateUtils::defaultTimeFormat;
}

void ClockPlayerVO::setClockProperties(const base::TextFormatData &format, const std::optional<QString> &dateFormat_)
{
    setTextProperties(format, dateFormat_);
}

} // namespace tolmaren::creative::player::content::element::model
