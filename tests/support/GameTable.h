#pragma once

#include "game/engine/GameManagerImpl.h"
#include "game/engine/PlayerManagerImpl.h"
#include "game/sdk/GameClassFactory.h"
#include "support/GameProxyPeer.h"
#include "support/VirtualClock.h"
#include "support/fakeservice/FakeService.h"

#include <memory>
#include <optional>

namespace tolmaren::test {

// A real game under its manager on virtual time, connected to a proxy on
// loopback, with the QR image served by a fake service; seats are taken and
// keys pressed straight through the manager.
class GameTable
{
public:
    // The QR service answers qrAnswer, by default the picture.
    explicit GameTable(std::unique_ptr<game::sdk::GameClassFactory> factory,
                       const std::optional<FakeService::Answer> &qrAnswer = std::nullopt);
    ~GameTable();

    game::engine::GameManagerImpl &manager() const { return *m_manager; }
    game::engine::PlayerManagerImpl &seats() const { return m_manager->playerManager(); }
    template<class Panel> Panel *panel() const { return qobject_cast<Panel *>(m_manager->game().getDisplayObject()); }

    game::sdk::PlayerPtr join(const QString &name) const { return seats().addPlayer(name); }
    // A key of the player through the manager; the reply's text, "<none>"
    // for the empty reply.
    QString key(const game::sdk::PlayerPtr &player, int key, int type = 1) const;
    // The same for the player whose turn it is.
    QString keyOfCurrent(int key, int type = 1) const { return this->key(seats().currentPlayer(), key, type); }

    static QByteArray qrPicture();

    VirtualClock clock;
    FakeService qrService;
    GameProxyPeer peer;

private:
    std::unique_ptr<game::engine::GameManagerImpl> m_manager;
};

} // namespace tolmaren::test
