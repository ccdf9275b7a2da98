/*
 * Seats players and runs the clock of the current turn. addPlayer() and removePlayer() change the
 * seat map, the id map and the player count together and then post an event, so listeners see the
 * finished change. The timer reports its ticks as events, and when it runs out the player whose
 * turn it is loses the seat. Timed and requested removals both go through removePlayer(), which
 * also stops the clock.
 */
#include "game/engine/PlayerManagerImpl.h"

#include "game/engine/PlayerImpl.h"
#include "log/Guarded.h"
#include "log/Logger.h"
#include "platform/core/Timer.h"

#include <stdexcept>

namespace tolmaren::game::engine {

using sdk::PlayerManagerEvent;
using sdk::PlayerPtr;

namespace {
const QString QUALIFIED_NAME = QStringLiteral("tolmaren::game::engine::PlayerManagerImpl");

log::LogSource source()
{
    return log::LogSource::named(QUALIFIED_NAME, -1, QStringLiteral("PlayerManagerImpl"));
}
} // namespace

// Both limits are raised to at least 1: moveToNextPlayer() divides by the seat count. The timer's
// repeat count is the turn's length in ticks.
PlayerManagerImpl::PlayerManagerImpl(int maxPlayers, int turnTimeoutSeconds)
    : m_maxPlayers(maxPlayers < 1 ? 1 : maxPlayers)
    , m_turnTimer(std::make_unique<platform::Timer>(1000, turnTimeoutSeconds < 1 ? 1 : turnTimeoutSeconds))
    , log(log::Logger::getLogger(QUALIFIED_NAME))
{
    // Free seats are present as null entries, which lets removePlayer() treat an empty seat and an
    // unknown one alike.
    for (int seat = 0; seat < m_maxPlayers; ++seat)
        m_playersByIndex[seat] = nullptr;
    // The timer's signals are a Qt boundary: nothing thrown goes further.
    QObject::connect(m_turnTimer.get(), &platform::Timer::timer, m_turnTimer.get(),
                     [this] { log::guarded(*log, source(), QStringLiteral("turnTimeout"), [this] { turnTimeout(); }); });
    QObject::connect(m_turnTimer.get(), &platform::Timer::timerComplete, m_turnTimer.get(), [this] {
        log::guarded(*log, source(), QStringLiteral("turnTimeoutComplete"), [this] { turnTimeoutComplete(); });
    });
}

PlayerManagerImpl::~PlayerManagerImpl() = default;

void PlayerManagerImpl::addEventListener(const QString &type,
                                         sdk::EventDispatcher<PlayerManagerEvent>::Listener listener)
{
    m_events.addEventListener(type, std::move(listener));
}

// A failing listener is logged; the seat change it reacts to stands and the
// other listeners still hear of it.
void PlayerManagerImpl::post(const QString &type, const PlayerPtr &player)
{
    m_events.dispatchEvent(PlayerManagerEvent(type, player), [this, &type](const std::exception &e) {
        log->error(source(), type, QString::fromUtf8(e.what()));
    });
}

void PlayerManagerImpl::turnTimeout()
{
    post(PlayerManagerEvent::TURN_TIMEOUT_TICK, currentPlayer());
}

// Ticks left, not milliseconds: with a limit of 30 and 12 ticks counted it gives 18.
int PlayerManagerImpl::timeLeftToTurn() const
{
    return m_turnTimer->repeatCount() - m_turnTimer->currentCount();
}

void PlayerManagerImpl::turnTimeoutComplete()
{
    if (log->isTrace())
        log->tracemsg(source(), QStringLiteral("turnTimeoutComplete"), QStringLiteral("player timeout complete"));
    // Fetched before the removal, which empties the seat; afterwards currentPlayer() would be null
    // and the event could not name who ran out of time. Listeners get PLAYER_QUIT first, then
    // TURN_TIMEOUT_COMPLETE, the latter with a null player if the seat was already empty.
    const PlayerPtr player = currentPlayer();
    if (player)
        removePlayer(player);
    post(PlayerManagerEvent::TURN_TIMEOUT_COMPLETE, player);
}

PlayerPtr PlayerManagerImpl::addPlayer(const QString &name)
{
    int seat = 0;
    // Takes the lowest gap: with seats 0 and 2 of three taken, the new player gets 1. A full table
    // throws before anything has changed.
    while (seat < m_maxPlayers && m_playersByIndex[seat])
        ++seat;
    if (seat == m_maxPlayers)
        throw core::NoAvailableSpotError();

    auto player = std::make_shared<PlayerImpl>(seat, name);
    m_playersByIndex[seat] = player;
    m_playersByPlayerID.insert(player->id(), player);
    ++m_playerCount;

    post(PlayerManagerEvent::PLAYER_JOIN, player);
    // Filling the last free seat starts the clock, also when a seat freed in mid-game is taken
    // again. Listeners of MAX_PLAYERS_REACHED run before the restart.
    if (m_playerCount == m_maxPlayers) {
        post(PlayerManagerEvent::MAX_PLAYERS_REACHED);
        restartTurnTimer();
    }
    return player;
}

// False means there was nobody to remove: a null player, an index outside the seats or an empty
// seat. A seat held by somebody else throws, so an outdated handle cannot unseat the successor.
// The checks come before the first change, and a throw leaves the seats as they were.
bool PlayerManagerImpl::removePlayer(const PlayerPtr &player)
{
    if (!player)
        return false;
    const auto seat = m_playersByIndex.find(player->index());
    if (seat == m_playersByIndex.end() || !seat->second)
        return false;
    if (seat->second != player)
        throw std::runtime_error("mismatch between player index and PlayerManager index");
    // Own reference, since the seat's is dropped below while the id and the event still need the
    // player.
    const std::shared_ptr<PlayerImpl> removed = seat->second;
    if (!removed->valid())
        throw std::runtime_error(("player " + removed->name() + " is invalid").toStdString());

    removed->invalidate();
    seat->second = nullptr;
    m_playersByPlayerID.remove(removed->id());
    --m_playerCount;
    if (log->isTrace())
        log->tracemsg(source(), QStringLiteral("removePlayer"), QStringLiteral("player count = ") + QString::number(m_playerCount));

    post(PlayerManagerEvent::PLAYER_QUIT, removed);
    // The clock stands still after a removal, even if a PLAYER_QUIT listener restarted it.
    m_turnTimer->stop();
    return true;
}

bool PlayerManagerImpl::kickPlayer(const PlayerPtr &player)
{
    return removePlayer(player);
}

void PlayerManagerImpl::kickAllPlayers()
{
    // Over a snapshot: each removal changes the seats.
    std::vector<PlayerPtr> seated;
    for (const auto &[seat, player] : m_playersByIndex) {
        if (player)
            seated.push_back(player);
    }
    for (const auto &player : seated)
        removePlayer(player);
}

// Null while the seat whose turn it is stands empty.
PlayerPtr PlayerManagerImpl::currentPlayer() const
{
    return getPlayerByIndex(m_currentPlayer);
}

// Goes by seat number and wraps around: with two seats, 1 is followed by (1 + 1) % 2 = 0. Empty
// seats are not skipped.
void PlayerManagerImpl::moveToNextPlayer()
{
    m_currentPlayer = (m_currentPlayer + 1) % m_maxPlayers;
    restartTurnTimer();
}

void PlayerManagerImpl::restartTurnTimer()
{
    m_turnTimer->reset();
    m_turnTimer->start();
}

bool PlayerManagerImpl::turnTimerRunning() const
{
    return m_turnTimer->running();
}

PlayerPtr PlayerManagerImpl::getPlayerByIndex(int seat) const
{
    const auto it = m_playersByIndex.find(seat);
    return it == m_playersByIndex.end() ? nullptr : it->second;
}

// An id stops being found as soon as its player is removed.
PlayerPtr PlayerManagerImpl::getPlayerByID(const QString &id) const
{
    return m_playersByPlayerID.value(id);
}

} // namespace tolmaren::game::engine
