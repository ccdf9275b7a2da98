#pragma once

#include "game/sdk/Game.h"

#include <memory>

namespace tolmaren::game::games {

class GamePanel;

// The adapter of a game over its panel: it keeps the context, makes the
// panel at init and hands it the manager's calls. It owns the panel.
class PanelGame : public sdk::Game
{
public:
    PanelGame();
    ~PanelGame() override;

    void init(sdk::GameContext &context) override;
    void startGame() override;
    void quitGame() override;
    sdk::GameReply onGameMessage(const sdk::GameMessage &message, const sdk::PlayerPtr &player) override;
    QQuickItem *getDisplayObject() override;

    sdk::GameContext *context() const { return m_context; }
    GamePanel *panel() const { return m_panel.get(); }

protected:
    virtual std::unique_ptr<GamePanel> createPanel() = 0;

private:
    sdk::GameContext *m_context = nullptr;
    std::unique_ptr<GamePanel> m_panel;
};

} // namespace tolmaren::game::games
