#pragma once

#include "creative/player/content/element/model/GamePlayerVO.h"
#include "creative/player/content/element/view/base/CreativePlayer.h"

#include <QPointer>

namespace tolmaren::game::sdk {
class GameManager;
}

namespace tolmaren::creative::player::content::element::view {

namespace components {
class ErrorScreen;
}

// The view of a game record: it shows the panel of its game, shared by every
// element of that game name for the whole run, or an error screen when the
// game cannot be made. The panel belongs to its game: the element only
// places it, at each start, and lets go of it when it goes. Stopping does
// nothing: the game goes on between turns of the creative.
class GamePlayer : public base::CreativePlayer
{
    Q_OBJECT
public:
    explicit GamePlayer(QQuickItem *parent = nullptr);
    ~GamePlayer() override;

    std::shared_ptr<model::GamePlayerVO> gameVO() const;
    game::sdk::GameManager *manager() const { return m_manager; }
    QQuickItem *gameDisplay() const { return m_gameDisplay; }

    void updateFromModel(const RecordPtr &previous) override;
    void start() override;
    void stop() override {}

protected:
    void init();

private:
    void showError(const QString &message);
    QQuickItem *content() const;

    game::sdk::GameManager *m_manager = nullptr;
    QPointer<QQuickItem> m_gameDisplay;
    QPointer<components::ErrorScreen> m_errorScreen;
};

} // namespace tolmaren::creative::player::content::element::view
