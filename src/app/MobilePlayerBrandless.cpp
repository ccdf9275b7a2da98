/*
 * Adds only a branding switch to the base set-up; prepare() sets it before the application object
 * exists.
 */
#include "app/MobilePlayerBrandless.h"

#include "player/branding/PlayerBranding.h"

namespace tolmaren::app {

void MobilePlayerBrandless::prepare()
{
    MobilePlayer::prepare();
    player::branding::PlayerBranding::instance().setIsBrandless(true);
}

MobilePlayerBrandless::MobilePlayerBrandless(QObject *parent)
    : MobilePlayer(parent)
{
}

} // namespace tolmaren::app
