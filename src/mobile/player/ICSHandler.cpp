/*
 * Keeps one replaceable handler for the process and forwards the static calls to it.
 */
#include "mobile/player/ICSHandler.h"

#include "mobile/player/DefaultICSHandler.h"

namespace tolmaren::mobile::player {

namespace {
// Created on first use, so callers find a handler whatever the order of static initialisation.
std::unique_ptr<IICSHandler> &installed()
{
    static std::unique_ptr<IICSHandler> h = std::make_unique<DefaultICSHandler>();
    return h;
}
} // namespace

IICSHandler &ICSHandler::handler()
{
    return *installed();
}

void ICSHandler::setHandler(std::unique_ptr<IICSHandler> handler)
{
    // Null restores the default. The former handler is destroyed, so references from handler()
    // must not be kept.
    installed() = handler ? std::move(handler) : std::make_unique<DefaultICSHandler>();
}

void ICSHandler::hideNavBar()
{
    installed()->hideNavBar();
}

void ICSHandler::initAutoHide()
{
    installed()->initAutoHide();
}

} // namespace tolmaren::mobile::player
