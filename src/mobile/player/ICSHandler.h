#pragma once

#include "mobile/player/IICSHandler.h"

#include <memory>

namespace tolmaren::mobile::player {

// The navigation-bar service the views call; a DefaultICSHandler until the
// application installs the native one.
class ICSHandler
{
public:
    ICSHandler() = delete;

    static IICSHandler &handler();
    static void setHandler(std::unique_ptr<IICSHandler> handler);
    static void hideNavBar();
    static void initAutoHide();
};

} // namespace tolmaren::mobile::player
