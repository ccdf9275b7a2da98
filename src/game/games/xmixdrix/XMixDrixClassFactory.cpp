/*
 * Makes a new Tic Tac Toe game, info object or sample picture on each call and keeps none of them.
 */
#include "game/games/xmixdrix/XMixDrixClassFactory.h"

#include "game/games/xmixdrix/Board.h"
#include "game/games/xmixdrix/XMixDrixDiscImage.h"
#include "game/games/xmixdrix/XMixDrixGame.h"
#include "game/games/xmixdrix/XMixDrixGameInfo.h"

namespace tolmaren::game::games::xmixdrix {

std::unique_ptr<sdk::Game> XMixDrixClassFactory::createGame()
{
    return std::make_unique<XMixDrixGame>();
}

std::unique_ptr<sdk::GameInfo> XMixDrixClassFactory::createGameInfo()
{
    return std::make_unique<XMixDrixGameInfo>();
}

QQuickItem *XMixDrixClassFactory::createGameImage()
{
    auto *image = new XMixDrixDiscImage();
    // The mark is painted to the item's width and height, so it needs a size here, with no skin to
    // set one.
    image->setSize(QSizeF(148, 153));
    image->setColor(Board::X);
    return image;
}

} // namespace tolmaren::game::games::xmixdrix
