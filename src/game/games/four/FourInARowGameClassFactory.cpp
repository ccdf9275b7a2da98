/*
 * Makes the game, its info object and a plain black disc as its picture.
 */
#include "game/games/four/FourInARowGameClassFactory.h"

#include "game/games/four/Board.h"
#include "game/games/four/FourDiscImage.h"
#include "game/games/four/FourInARowGame.h"
#include "game/games/four/FourInARowGameInfo.h"

namespace tolmaren::game::games::four {

std::unique_ptr<sdk::Game> FourInARowGameClassFactory::createGame()
{
    return std::make_unique<FourInARowGame>();
}

std::unique_ptr<sdk::GameInfo> FourInARowGameClassFactory::createGameInfo()
{
    return std::make_unique<FourInARowGameInfo>();
}

QQuickItem *FourInARowGameClassFactory::createGameImage()
{
    // Created without a parent, so the caller must give it one or delete it; the two unique_ptr
    // results above free themselves.
    auto *image = new FourDiscImage();
    image->setSize(QSizeF(53, 53));
    image->setColor(Board::BLACK);
    return image;
}

} // namespace tolmaren::game::games::four
