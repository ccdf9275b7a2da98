/*
 * Forwards navigation-bar calls to the native extension where it is supported and does nothing
 * elsewhere. The calls are static and test support each time, so they do not depend on m_navBar.
 */
#include "mobile/player/ANEICSHandler.h"

#include "ane/ANEICSNavBar.h"

#include <exception>

namespace tolmaren::mobile::player {

using ane::ANEICSNavBar;

ANEICSHandler::ANEICSHandler()
{
    if (!ANEICSNavBar::isSupported())
        return;
    m_navBar = std::make_unique<ANEICSNavBar>();
    // The extension's status notifications carry nothing the player uses.
    connect(m_navBar.get(), &ANEICSNavBar::status, this, [](const QString &, const QString &) {});
}

// Defined here because the header only forward-declares ANEICSNavBar, and unique_ptr needs the
// complete type to delete it.
ANEICSHandler::~ANEICSHandler() = default;

void ANEICSHandler::hideNavBar()
{
    if (!ANEICSNavBar::isSupported())
        return;
    try {
        ANEICSNavBar::hideNavBar();
    } catch (const std::exception &) {
    }
}

void ANEICSHandler::initAutoHide()
{
    if (!ANEICSNavBar::isSupported())
        return;
    try {
        ANEICSNavBar::initAutoHide();
    } catch (const std::exception &) {
    }
}

} // namespace tolmaren::mobile::player
