#pragma once

namespace tolmaren::mobile::player {

// The navigation-bar service.
class IICSHandler
{
public:
    virtual ~IICSHandler() = default;
    virtual void hideNavBar() = 0;
    virtual void initAutoHide() = 0;
};

} // namespace tolmaren::mobile::player
