#include "game/games/four/FourPanel.h"

#include "game/games/four/DiscImage.h"
#include "game/games/four/FourConst.h"
#include "game/sdk/PlayerManager.h"
#include "log/Guarded.h"
#include "platform/Scheduler.h"
#include "platform/Timer.h"

namespace tolmaren::game::games::four {

using sdk::GameMessage;

namespace {
// Where the turn indicators stand, beside the seat labels.
constexpr QPointF PLAYER1_TURN_AT(640, 160);
constexpr QPointF PLAYER2_TURN_AT(640, 262);

DiscImage *makeIndicator(QQuickItem *panel, const char *name, int color, QPointF at)
{
    auto *image = new DiscImage(panel);
    image->setObjectName(QString::fromLatin1(name));
    image->setColor(color);
    image->setDiscX(at.x());
    image->setDiscY(at.y());
    image->setZ(GamePanel::INDICATOR_Z);
    return image;
}
} // namespace

FourPanel::FourPanel(QQuickItem *parent)
    : GamePanel(parent)
    , m_imgPlayer1Turn(makeIndicator(this, "imgPlayer1Turn", Board::BLACK, PLAYER1_TURN_AT))
    , m_imgPlayer2Turn(makeIndicator(this, "imgPlayer2Turn", Board::WHITE, PLAYER2_TURN_AT))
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

void FourPanel::showTurn(int seat)
{
    m_imgPlayer1Turn->setGlow(seat == 0);
    m_imgPlayer2Turn->setGlow(seat != 0);
}

void FourPanel::makeCursor(int seat)
{
    m_activeDisc = std::make_unique<ActiveDisc>(*m_board, seat == 0 ? Board::BLACK : Board::WHITE);
    addDiscImage(m_activeDisc->image(), false);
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
        break;
    case GameMessage::KEY_RIGHT:
        m_activeDisc->moveRight();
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
    setInputAllowed(false);
    const int row = m_board->getNextRow(m_activeDisc->currentColumn());
    m_targetY = int(FourConst::BOARD_ROW_0 + row * FourConst::BOARD_CELL_SPACING_Y);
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
    const qint64 due = (platform::Scheduler::instance().now() - m_fallStart) / FourConst::DISC_ANIMATION_INTERVAL;
    while (m_activeDisc && m_fallSteps < due) {
        ++m_fallSteps;
        if (m_activeDisc->animateDropStep(m_targetY)) {
            stopDropDiscAnimation();
            return;
        }
    }
}

void FourPanel::stopDropDiscAnimation()
{
    m_animationTimer->stop();
    const int column = m_activeDisc->currentColumn();
    const int color = m_activeDisc->image()->color();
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
    m_animationTimer->stop();
    if (m_activeDisc) {
        removeDiscImage(m_activeDisc->image());
        m_activeDisc.reset();
    }
    setInputAllowed(false);
}

void FourPanel::highlightWinningDiscs()
{
    const int color = turnSeat() == 0 ? Board::BLACK : Board::WHITE;
    for (const BoardLocation &cell : m_board->winningDiscs().value_or(QList<BoardLocation>{})) {
        auto *image = new DiscImage();
        image->setColor(color);
        image->setGlow(true);
        image->setCol(cell.col);
        image->setRow(cell.row);
        addDiscImage(image, true);
    }
}

} // namespace tolmaren::game::games::four
