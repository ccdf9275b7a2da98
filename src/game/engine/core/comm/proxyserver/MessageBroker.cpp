/*
 * Turns one request line of a phone into one reply line. `answer` splits off the conversation id,
 * parses the rest and passes the message to `processGameMessage`, which picks login, key or quit.
 * Logins and quits act directly on the seats, while keys go to the game manager, which decides
 * whether the game may see them. The user id in the message is what links a request to a seated
 * player.
 */
#include "game/engine/core/comm/proxyserver/MessageBroker.h"

#include "game/engine/core/GameManagerEx.h"
#include "game/engine/core/MutablePlayerManager.h"
#include "game/engine/core/comm/proxyserver/RequestLine.h"
#include "log/Logger.h"

#include <QJsonDocument>

namespace tolmaren::game::engine::core::comm::proxyserver {

using sdk::GameMessage;
using sdk::GameReply;

namespace {
const QString QUALIFIED_NAME = QStringLiteral("tolmaren::game::engine::core::comm::proxyserver::MessageBroker");

log::LogSource source()
{
    return log::LogSource::named(QUALIFIED_NAME, -1, QStringLiteral("MessageBroker"));
}
} // namespace

// The cast to a reference throws std::bad_cast if the manager's seats are not a
// MutablePlayerManager. Both references are kept, so the manager and its seats must outlive the
// broker.
MessageBroker::MessageBroker(GameManagerEx &manager)
    : m_manager(manager)
    , m_players(dynamic_cast<MutablePlayerManager &>(manager.getPlayerManager()))
    , log(log::Logger::getLogger(QUALIFIED_NAME))
{
}

GameReply MessageBroker::processGameMessage(const GameMessage &message)
{
    switch (message.type) {
    case GameMessage::MSG_USERNAME:
        return login(message);
    case GameMessage::MSG_KEY_DOWN:
    case GameMessage::MSG_KEY_UP:
        return key(message);
    case GameMessage::MSG_QUIT:
        return quit(message);
    default:
        return std::nullopt;
    }
}

GameReply MessageBroker::login(const GameMessage &message)
{
    // Checked before seating, so that a phone repeating its login does not take a second seat.
    if (m_players.getPlayerByID(message.userID())) {
        if (log->isTrace())
            log->tracemsg(source(), QStringLiteral("login"), QStringLiteral("Already logged in"));
        return GameMessage::TextMessage(QStringLiteral("Player already joined"));
    }
    sdk::PlayerPtr player;
    try {
        // The last free seat starts the game within this call, so `startGame` has run before the
        // login reply is returned. A missing text gives an empty name.
        player = m_players.addPlayer(RequestLine::unescape(message.text.value_or(QString())));
    } catch (const NoAvailableSpotError &e) {
        // A full table is an expected refusal and gets its own reply; other exceptions travel on
        // to `answer`, which logs them and replies with nothing.
        return GameMessage(QString(), GameMessage::MSG_LOGIN_FAIL, 0, QString::fromUtf8(e.what()));
    }
    if (log->isTrace())
        log->tracemsg(source(), QStringLiteral("login"), QStringLiteral("new user joined - ") + message.text.value_or(QString()));
    return GameMessage(player->id(), GameMessage::MSG_LOGIN_OK, 0);
}

GameReply MessageBroker::key(const GameMessage &message)
{
    const sdk::PlayerPtr player = m_players.getPlayerByID(message.userID());
    if (!player) {
        if (log->isTrace())
            log->tracemsg(source(), QStringLiteral("key"), QStringLiteral("key press event before login"));
        return GameMessage::TextMessage(QStringLiteral("You need to login first"));
    }
    return m_manager.handleMessage(message, player);
}

GameReply MessageBroker::quit(const GameMessage &message)
{
    const sdk::PlayerPtr player = m_players.getPlayerByID(message.userID());
    if (!player)
        return GameMessage::ErrorMessage(QStringLiteral("Unknown user ID"));
    // The removal posts PLAYER_QUIT, through which a running game is told to quit.
    m_players.removePlayer(player);
    return std::nullopt;
}

QByteArray MessageBroker::answer(const RequestLineReader::Line &line)
{
    // The conversation id goes back byte for byte, as it came.
    const qsizetype bar = line.bytes.indexOf('|');
    // A line starting `17|` is answered with `17|` and the reply. Without a bar the whole line
    // counts as the id. Built before parsing, so that a failure can still be matched to its
    // request.
    QByteArray reply = (bar < 0 ? line.bytes : line.bytes.left(bar)) + '|';
    if (line.overflowed) {
        log->warn(source(), QStringLiteral("answer"),
                  QStringLiteral("request line longer than %1 bytes dropped").arg(RequestLineReader::MAX_LINE));
        return reply + '\n';
    }
    try {
        const RequestLine request = RequestLine::parse(QString::fromUtf8(line.bytes));
        if (const GameReply message = processGameMessage(request.message))
            reply += QJsonDocument(message->toJson()).toJson(QJsonDocument::Compact);
    } catch (const std::exception &e) {
        log->error(source(), QStringLiteral("answer"), QString::fromUtf8(e.what()));
    } catch (...) {
        log->error(source(), QStringLiteral("answer"), QStringLiteral("unknown error"));
    }
    return reply + '\n';
}

} // namespace tolmaren::game::engine::core::comm::proxyserver
