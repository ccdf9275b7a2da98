#pragma once

#include "mobile/player/IICSHandler.h"

namespace tolmaren::mobile::player {

// No navigation bar to hide.
class DefaultICSHandler : public IICSHandler
{
public:
    void hideNavBar() override {}
    void initAutoHide() override {}
};

} // namespace tolmaren::mobile::player
