/*
 * Creates the panel in init and passes later calls straight to it. init has to run first, since
 * starting, quitting and messages dereference the panel.
 */
#include "game/games/PanelGame.h"

#include "game/games/GamePanel.h"

namespace tolmaren::game::games {

PanelGame::PanelGame() = default;

// Defined here because deleting the panel needs the complete GamePanel type, which the header only
// declares.
PanelGame::~PanelGame() = default;

void PanelGame::init(sdk::GameContext &context)
{
    m_context = &context;
    m_panel = createPanel();
    m_panel->initGame(context);
}

void PanelGame::startGame()
{
    m_panel->startGame();
}

void PanelGame::quitGame()
{
    m_panel->quitGame();
}

sdk::GameReply PanelGame::onGameMessage(const sdk::GameMessage &message, const sdk::PlayerPtr &player)
{
    return m_panel->onMessage(message, player);
}

QQuickItem *PanelGame::getDisplayObject()
{
    return m_panel.get();
}

} // namespace tolmaren::game::games
