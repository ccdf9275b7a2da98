/*
 * Feeds the record's fixed entries to the rolling text base and keeps the implicit height at
 * MIN_HEIGHT or more, both before and after the skin is made.
 */
#include "creative/player/content/element/view/TickerPlayer.h"

namespace tolmaren::creative::player::content::element::view {

TickerPlayer::TickerPlayer(QQuickItem *parent)
    : rollingtext::RollingTextBasePlayer(parent)
{
    setImplicitHeight(MIN_HEIGHT);
}

void TickerPlayer::createChildren()
{
    rollingtext::RollingTextBasePlayer::createChildren();
    // The skin has set the implicit size from its own.
    if (implicitHeight() < MIN_HEIGHT)
        setImplicitHeight(MIN_HEIGHT);
}

std::shared_ptr<model::rollingtext::RollingTextPlayerVO> TickerPlayer::rollingTextModelElement() const
{
    return std::dynamic_pointer_cast<model::rollingtext::RollingTextPlayerVO>(modelElement());
}

void TickerPlayer::updateFromModel(const RecordPtr &previous)
{
    rollingtext::RollingTextBasePlayer::updateFromModel(previous);
    // The pointer shares ownership of the record but points at its entry list, so the list stays
    // alive while it is held.
    if (const auto record = rollingTextModelElement())
        setEntries(EntryListPtr(record, &record->text().entries));
}

} // namespace tolmaren::creative::player::content::element::view
