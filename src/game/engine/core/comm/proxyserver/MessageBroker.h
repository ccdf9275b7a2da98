#pragma once

#include "game/engine/core/comm/proxyserver/RequestLineReader.h"
#include "game/sdk/GameMessage.h"
#include "log/ILogger.h"

#include <memory>

namespace tolmaren::game::engine::core {
class GameManagerEx;
class MutablePlayerManager;
}

namespace tolmaren::game::engine::core::comm::proxyserver {

// Dispatches the requests of the phones by message type: logins, keys and
// quits, with the reply of each.
class MessageBroker
{
public:
    explicit MessageBroker(GameManagerEx &manager);

    sdk::GameReply processGameMessage(const sdk::GameMessage &message);

    // The reply line for one request line, line feed included: the
    // conversation id, "|", and the reply as JSON or nothing. Never throws:
    // a failure is logged and answered with the empty reply.
    QByteArray answer(const RequestLineReader::Line &line);

private:
    sdk::GameReply login(const sdk::GameMessage &message);
    sdk::GameReply key(const sdk::GameMessage &message);
    sdk::GameReply quit(const sdk::GameMessage &message);

    GameManagerEx &m_manager;
    MutablePlayerManager &m_players;
    std::shared_ptr<log::ILogger> log;
};

} // namespace tolmaren::game::engine::core::comm::proxyserver
