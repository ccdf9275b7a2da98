/*
 * Turns the keys of the seat to move into cursor steps and a timed fall on a Four In A Row board.
 * Select locks input and starts the timer; its ticks move the disc until it lands, and only then
 * is the disc recorded on the board and the turn ended. The cursor lives both in m_activeDisc and
 * as the shown entry at m_cursorIndex, which showCursor brings into line. newBoard has to run
 * before makeCursor, which dereferences the board.
 */
#include "game/games/four/FourPanel.h"

#include "game/games/four/FourConst.h"
#include "game/sdk/PlayerManager.h"
#include "log/Guarded.h"
#include "platform/core/Scheduler.h"
#include "platform/core/Timer.h"

namespace tolmaren::game::games::four {

using sdk::GameMessage;

FourPanel::FourPanel(QQuickItem *parent)
    : GamePanel(parent)
    , m_animationTimer(std::make_unique<platform::Timer>(FourConst::DISC_ANIMATION_INTERVAL, 0))
{
    setSkinPath(QStringLiteral("game/games/four/FourPanelSkin.qml"));
    QObject::connect(m_animationTimer.get(), &platform::Timer::timer, this, [this] {
        log::guarded(*log, this, QStringLiteral("animationStep"), [this] { animationStep(); });
    });
}

FourPanel::~FourPanel() = default;

bool FourPanel::falling() const
{
    return m_animationTimer->running();
}

void FourPanel::newBoard()
{
    m_board.emplace(FourConst::NUM_OF_COLS, FourConst::NUM_OF_ROWS);
    m_activeDisc.reset();
}

void FourPanel::makeCursor(int seat)
{
    m_activeDisc = std::make_unique<ActiveDisc>(*m_board, seat == 0 ? Board::BLACK : Board::WHITE);
    m_cursorIndex = addDisc({m_activeDisc->currentColumn(), m_activeDisc->row(), m_activeDisc->color(), false});
}

void FourPanel::showCursor()
{
    if (m_activeDisc)
        discs()->moveTo(m_cursorIndex, m_activeDisc->currentColumn(), m_activeDisc->row());
}

sdk::GameReply FourPanel::onMessage(const GameMessage &message, const sdk::PlayerPtr &)
{
    if (!inputAllowed())
        return GameMessage::TextMessage(QStringLiteral("No input Allowed"));
    if (message.type != GameMessage::MSG_KEY_DOWN || !m_activeDisc)
        return std::nullopt;
    switch (message.key) {
    case GameMessage::KEY_LEFT:
        m_activeDisc->moveLeft();
        showCursor();
        break;
    case GameMessage::KEY_RIGHT:
        m_activeDisc->moveRight();
        showCursor();
        break;
    case GameMessage::KEY_SELECT:
        startDropDiscAnimation();
        break;
    default:
        break;
    }
    return std::nullopt;
}

void FourPanel::startDropDiscAnimation()
{
    // Keys that arrive during the fall are refused in onMessage, so they can neither steer the
    // disc nor start a second fall.
    setInputAllowed(false);
    m_targetRow = m_board->getNextRow(m_activeDisc->currentColumn());
    m_fallStart = platform::Scheduler::instance().now();
    m_fallSteps = 0;
    m_animationTimer->reset();
    m_animationTimer->start();
}

// The fall follows the clock: a tick takes every step due since the select,
// one for each 10 ms, so ticks held back (a frame drawn on the same thread
// takes longer than their delay) do not slow the disc.
void FourPanel::animationStep()
{
    // Whole steps only: with a 10 ms interval, 35 ms since the select make 3 steps due, so a tick
    // that finds 1 taken takes 2 more.
    const qint64 due = (platform::Scheduler::instance().now() - m_fallStart) / FourConst::DISC_ANIMATION_INTERVAL;
    while (m_activeDisc && m_fallSteps < due) {
        ++m_fallSteps;
        if (m_activeDisc->animateDropStep(m_targetRow)) {
            showCursor();
            stopDropDiscAnimation();
            return;
        }
    }
    showCursor();
}

void FourPanel::stopDropDiscAnimation()
{
    m_animationTimer->stop();
    const int column = m_activeDisc->currentColumn();
    const int color = m_activeDisc->color();
    // Column and color are copied out before this frees the disc, and hasCursor is already false
    // when endTurn runs.
    m_activeDisc.reset();
    endTurn(m_board->dropDisc(column, color));
}

void FourPanel::quitGame()
{
    if (falling())
        discardFall();
}

void FourPanel::stopTurnWork()
{
    if (falling())
        discardFall();
}

// The seat that let the disc fall may be empty by now: its disc is not
// recorded, and the fall lands in no later game.
void FourPanel::discardFall()
{
    // Without a dropDisc or endTurn call, the board stays as it was before the select.
    m_animationTimer->stop();
    if (m_activeDisc) {
        discs()->removeAt(m_cursorIndex);
        m_activeDisc.reset();
    }
    setInputAllowed(false);
}

void FourPanel::highlightWinningDiscs()
{
    const int color = turnSeat() == 0 ? Board::BLACK : Board::WHITE;
    // No winning line gives an empty list, so nothing is added.
    for (const BoardLocation &cell : m_board->winningDiscs().value_or(QList<BoardLocation>{}))
        addDisc({cell.col, double(cell.row), color, true});
}

} // namespace tolmaren::game::games::four
