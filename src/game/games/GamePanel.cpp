/*
 * Runs the flow both games share, calling the subclass for board, cursor and victory. initGame
 * must come first, since it sets the context and player manager that the turn methods dereference.
 * startGame then resets the state and opens a turn; endTurn either opens the next one or ends the
 * game. Apart from that, the QR picture is fetched, kept as bytes and handed to the skin part once
 * both exist.
 */
#include "game/games/GamePanel.h"

#include "game/sdk/GameContext.h"
#include "game/sdk/PlayerManager.h"
#include "log/Guarded.h"
#include "log/Logger.h"
#include "platform/net/HttpClient.h"
#include "platform/net/HttpResponse.h"
#include "platform/ui/ImageControl.h"

#include <algorithm>
#include <stdexcept>

namespace tolmaren::game::games {

using sdk::MessageEvent;
using sdk::PlayerManagerEvent;

GamePanel::GamePanel(QQuickItem *parent)
    : platform::SkinnableComponent(parent)
    , log(log::Logger::getLogger(this))
    , m_discs(new BoardDiscs(this))
{
    setWidth(WIDTH);
    setHeight(HEIGHT);
    setImplicitSize(WIDTH, HEIGHT);
    addSkinPart(QStringLiteral("qrImg"));
}

GamePanel::~GamePanel()
{
    // The retry callback captures this panel, so a pending one is cancelled before the members go.
    m_qrRetry.cancel();
}

void GamePanel::initGame(sdk::GameContext &context)
{
    // Both pointers are set before the listeners are added, because onTurnTick reads the player
    // manager.
    m_context = &context;
    m_players = &context.getPlayerManager();
    m_players->addEventListener(PlayerManagerEvent::PLAYER_JOIN, [this](const PlayerManagerEvent &e) { onPlayerJoin(e); });
    m_players->addEventListener(PlayerManagerEvent::PLAYER_QUIT, [this](const PlayerManagerEvent &e) { onPlayerLeave(e); });
    m_players->addEventListener(PlayerManagerEvent::TURN_TIMEOUT_TICK, [this](const PlayerManagerEvent &e) { onTurnTick(e); });
    context.addEventListener(MessageEvent::ERROR, [this](const MessageEvent &e) { onNotification(e); });
    context.addEventListener(MessageEvent::NOTIFICATION, [this](const MessageEvent &e) { onNotification(e); });
    m_qrImageUrl = QUrl(context.getPlinvexQRImageURL());
    emit qrImageUrlChanged();
    fetchQrImage();
}

// The QR code loads only over http or https, with the client's deadline; a
// fetch that fails is tried again until the picture comes, since nobody can
// join without it.
void GamePanel::fetchQrImage()
{
    const QString scheme = m_qrImageUrl.scheme().toLower();
    // Another scheme ends the matter without a retry, as the same address would fail again.
    if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) {
        log->error(this, QStringLiteral("initGame"), QStringLiteral("the QR image address is not http or https"));
        return;
    }
    platform::HttpCall *call = platform::HttpClient::get(m_qrImageUrl, this);
    connect(call, &platform::HttpCall::result, this, [this](const platform::HttpResponse &response) {
        if (response.body.size() > MAX_QR_BYTES) {
            retryQrImage(QStringLiteral("QR image larger than %1 bytes dropped").arg(MAX_QR_BYTES));
            return;
        }
        if (response.body.isEmpty()) {
            retryQrImage(QStringLiteral("QR image answer is empty"));
            return;
        }
        // Kept after being shown, so that a skin part added later gets the picture without another
        // fetch.
        m_qrBytes = response.body;
        showQrImage();
    });
    connect(call, &platform::HttpCall::fault, this, [this](const platform::HttpFault &fault) { retryQrImage(fault.text()); });
}

void GamePanel::retryQrImage(const QString &why)
{
    // Logs the wait about to start, before it is doubled below.
    log->error(this, QStringLiteral("qrImage"),
               why + QStringLiteral("; trying again in %1 s").arg(m_qrRetryDelay / 1000));
    m_qrRetry.cancel();
    m_qrRetry = platform::Timeout::after(double(m_qrRetryDelay), [this] { fetchQrImage(); }, this);
    // The waits run 5, 10, 20, 40, 80 and 160 s; the next doubling, 320 s, is cut to 300 s and
    // stays there.
    m_qrRetryDelay = std::min(m_qrRetryDelay * 2, QR_RETRY_LONGEST_MS);
}

// Called when the bytes arrive and when the part is added, since either may come first; the call
// that finds one of them absent does nothing.
void GamePanel::showQrImage()
{
    if (auto *image = partAs<platform::ImageControl>(QStringLiteral("qrImg")); image && !m_qrBytes.isEmpty())
        image->setSource(m_qrBytes);
}

void GamePanel::partAdded(const QString &name, QObject *instance)
{
    platform::SkinnableComponent::partAdded(name, instance);
    if (name == QLatin1String("qrImg"))
        showQrImage();
}

void GamePanel::showMessage(const QString &text)
{
    if (m_message == text)
        return;
    m_message = text;
    emit messageChanged();
}

void GamePanel::setInputAllowed(bool on)
{
    if (m_allowUserInput == on)
        return;
    m_allowUserInput = on;
    emit inputAllowedChanged();
}

// Seat 0 writes the first label, any other seat the second.
void GamePanel::setSeatLabel(int seat, const QString &text)
{
    (seat == 0 ? m_player1Name : m_player2Name) = text;
    emit labelsChanged();
}

void GamePanel::onPlayerJoin(const PlayerManagerEvent &event)
{
    if (event.player())
        setSeatLabel(event.player()->index(), event.player()->name());
}

void GamePanel::onPlayerLeave(const PlayerManagerEvent &event)
{
    if (event.player())
        setSeatLabel(event.player()->index(), PLEASE_JOIN);
}

void GamePanel::onTurnTick(const PlayerManagerEvent &)
{
    // Pads to two digits with a zero: 7 is shown as "07", 60 as "60".
    m_timeoutText = QStringLiteral("%1").arg(players().timeLeftToTurn(), 2, 10, QLatin1Char('0'));
    emit timeoutTextChanged();
}

void GamePanel::onNotification(const MessageEvent &event)
{
    showMessage(event.message());
}

void GamePanel::showTurn(int seat)
{
    m_player1Turn = seat == 0;
    m_player2Turn = seat != 0;
    emit turnChanged();
}

void GamePanel::startGame()
{
    // Running turn work is stopped before the discs are cleared, as a falling disc would otherwise
    // go on using an index into the emptied list.
    stopTurnWork();
    showMessage(QString());
    m_discs->clear();
    newBoard();
    m_turnSeat = -1;
    // Must precede startTurn, which turns input off again when there is no player to move.
    setInputAllowed(true);
    startTurn();
}

void GamePanel::startTurn()
{
    // Checked before the manager moves on, so a refused call leaves the current player unchanged.
    if (hasCursor())
        throw std::logic_error("Previous turn did not finish");
    players().moveToNextPlayer();
    const sdk::PlayerPtr player = players().currentPlayer();
    // No turn for an empty seat: the game is over for it.
    if (!player) {
        m_turnSeat = -1;
        setInputAllowed(false);
        return;
    }
    m_turnSeat = player->index();
    showTurn(m_turnSeat);
    makeCursor(m_turnSeat);
}

// The subclass must have given up its cursor before calling this with false, or startTurn throws.
void GamePanel::endTurn(bool over)
{
    setInputAllowed(true);
    if (over)
        gameOver();
    else
        startTurn();
}

void GamePanel::gameOver()
{
    setInputAllowed(false);
    // Only startTurn advances the player here, so the current one is still the player who made the
    // last move, and thus the winner if there is one.
    const sdk::PlayerPtr player = players().currentPlayer();
    if (isVictory()) {
        showMessage(QStringLiteral("Game Over, ") + (player ? player->name() : QString()) + QStringLiteral(" wins!"));
        highlightWinningDiscs();
        context().notifyGameOver(player, 0);
    } else {
        showMessage(QStringLiteral("Game Over, no winner"));
        context().notifyGameOver(nullptr, 0);
    }
}

} // namespace tolmaren::game::games
