// Request lines from the game proxy arrive from the network in pieces of any
// size: every line that ends gets exactly one reply line, echoing its
// conversation id, and the seats stay consistent.
#include "game/engine/PlayerManagerImpl.h"
#include "game/engine/core/GameManagerEx.h"
#include "game/engine/core/comm/proxyserver/MessageBroker.h"
#include "game/engine/core/comm/proxyserver/RequestLineReader.h"
#include "log/LogsManager.h"
#include "platform/core/Scheduler.h"

#include <cstdint>
#include <cstdlib>

using namespace tolmaren::game;
using engine::core::comm::proxyserver::MessageBroker;
using engine::core::comm::proxyserver::RequestLineReader;

namespace {
void check(bool holds)
{
    if (!holds)
        std::abort();
}

// A manager that lets every key through and answers with its text; a key
// of 13 fails, as a game might.
class Manager : public engine::core::GameManagerEx
{
public:
    void start() override {}
    void destroy() override {}
    sdk::PlayerManager &getPlayerManager() override { return seats; }
    sdk::Game &game() const override { std::abort(); }
    const sdk::GameInfo &gameInfo() const override { std::abort(); }
    sdk::GameReply handleMessage(const sdk::GameMessage &message, const sdk::PlayerPtr &player) override
    {
        check(player && seats.getPlayerByID(player->id()) == player);
        if (message.key == 13)
            throw std::runtime_error("failing game");
        if (message.key % 2)
            return std::nullopt;
        return sdk::GameMessage::TextMessage(message.text.value_or(QString()));
    }
    void notifyError(const QString &) override {}
    void notifyMessage(const QString &) override {}

    engine::PlayerManagerImpl seats{2, 60};
};
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const bool ready = (tolmaren::log::LogsManager::setEnabled(false),
                               tolmaren::platform::Scheduler::useVirtualTime(), true);
    (void)ready;
    if (size == 0)
        return 0;
    // The first byte picks the size of the pieces the rest arrives in.
    const qsizetype piece = 1 + data[0] % 97;
    const QByteArray bytes(reinterpret_cast<const char *>(data + 1), qsizetype(size - 1));

    Manager manager;
    MessageBroker broker(manager);
    RequestLineReader reader;
    qsizetype lines = 0;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        reader.append(bytes.mid(at, piece));
        while (const auto line = reader.takeLine()) {
            ++lines;
            check(line->bytes.size() <= RequestLineReader::MAX_LINE);
            const QByteArray reply = broker.answer(*line);
            check(reply.endsWith('\n') && reply.count('\n') == 1);
            const qsizetype bar = line->bytes.indexOf('|');
            check(reply.startsWith((bar < 0 ? line->bytes : line->bytes.left(bar)) + '|'));
        }
        check(reader.pending() <= RequestLineReader::MAX_LINE + piece);
        check(manager.seats.playerCount() >= 0 && manager.seats.playerCount() <= 2);
    }
    // Lines never outnumber the line feeds.
    check(lines <= bytes.count('\n'));
    return 0;
}
