#pragma once

#include "creative/player/content/element/model/rollingtext/RollingTextPlayerVO.h"
#include "creative/player/content/element/view/rollingtext/RollingTextBasePlayer.h"

namespace tolmaren::creative::player::content::element::view {

// The ticker: the creative's own fixed entries as rolling text. It hands the
// record's entry list to the engine as it stands (the same list object).
class TickerPlayer : public rollingtext::RollingTextBasePlayer
{
    Q_OBJECT
public:
    // The least height the ticker asks of a layout; the width keeps the base's 10.
    static constexpr double MIN_HEIGHT = 22;

    explicit TickerPlayer(QQuickItem *parent = nullptr);

    std::shared_ptr<model::rollingtext::RollingTextPlayerVO> rollingTextModelElement() const;

    void updateFromModel(const RecordPtr &previous) override;

protected:
    void createChildren() override;
};

} // namespace tolmaren::creative::player::content::element::view
