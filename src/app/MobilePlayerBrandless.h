#pragma once

#include "app/MobilePlayer.h"

namespace tolmaren::app {

// The brandless build: the label "signage", the neutral logo, no demo key.
class MobilePlayerBrandless : public MobilePlayer
{
    Q_OBJECT
public:
    static constexpr const char *APPLICATION_ID = "com.tolmaren.player.brandless";

    // The base class's set-up, then branding off.
    static void prepare();

    explicit MobilePlayerBrandless(QObject *parent = nullptr);
};

} // namespace tolmaren::app
