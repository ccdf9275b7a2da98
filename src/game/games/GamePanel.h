#pragma once

#include "game/games/BoardDiscs.h"
#include "game/sdk/GameMessage.h"
#include "game/sdk/Player.h"
#include "log/ILogger.h"
#include "platform/ui/SkinnableComponent.h"
#include "platform/core/Timeout.h"

#include <QUrl>
#include <QtQml/qqmlregistration.h>

#include <memory>

namespace tolmaren::platform {
class ImageControl;
}

namespace tolmaren::game::sdk {
class GameContext;
class PlayerManager;
class MessageEvent;
class PlayerManagerEvent;
}

namespace tolmaren::game::games {

// What the panels of both games share: the seat labels, the countdown, the
// message line and the QR code, the turn flow and which seat is to move, the
// discs added since the last start of a game (the cursor's and the winning
// highlights among them), and the end of a game with its texts. A game puts
// in its board, cursor and highlights.
//
// The panel is owned by its game; elements only place it. The skin draws
// the discs from their cells, each game's skin with its own geometry.
class GamePanel : public tolmaren::platform::SkinnableComponent
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(QString player1Name READ player1Name NOTIFY labelsChanged)
    Q_PROPERTY(QString player2Name READ player2Name NOTIFY labelsChanged)
    Q_PROPERTY(QString timeoutText READ timeoutText NOTIFY timeoutTextChanged)
    Q_PROPERTY(QString message READ message NOTIFY messageChanged)
    Q_PROPERTY(QUrl qrImageUrl READ qrImageUrl NOTIFY qrImageUrlChanged)
    Q_PROPERTY(bool inputAllowed READ inputAllowed NOTIFY inputAllowedChanged)
    Q_PROPERTY(bool player1Turn READ player1Turn NOTIFY turnChanged)
    Q_PROPERTY(bool player2Turn READ player2Turn NOTIFY turnChanged)
    Q_PROPERTY(tolmaren::game::games::BoardDiscs *discs READ discs CONSTANT)
public:
    static constexpr int WIDTH = 973;
    static constexpr int HEIGHT = 566;
    static constexpr qint64 MAX_QR_BYTES = 1024 * 1024;
    // A QR picture that does not come is asked for again, first after this
    // long, then after twice the wait before, up to the longest wait.
    static constexpr qint64 QR_RETRY_FIRST_MS = 5000;
    static constexpr qint64 QR_RETRY_LONGEST_MS = 5 * 60 * 1000;
    static inline const QString PLEASE_JOIN = QStringLiteral("Please Join...");

    explicit GamePanel(QQuickItem *parent = nullptr);
    ~GamePanel() override;

    void initGame(sdk::GameContext &context);
    void startGame();
    virtual void quitGame() {}
    // Fails with "Previous turn did not finish" while a cursor exists.
    void startTurn();
    virtual sdk::GameReply onMessage(const sdk::GameMessage &message, const sdk::PlayerPtr &player) = 0;
    void showMessage(const QString &text);

    void onPlayerJoin(const sdk::PlayerManagerEvent &event);
    void onPlayerLeave(const sdk::PlayerManagerEvent &event);
    void onTurnTick(const sdk::PlayerManagerEvent &event);
    void onNotification(const sdk::MessageEvent &event);

    QString player1Name() const { return m_player1Name; }
    QString player2Name() const { return m_player2Name; }
    QString timeoutText() const { return m_timeoutText; }
    QString message() const { return m_message; }
    QUrl qrImageUrl() const { return m_qrImageUrl; }
    bool inputAllowed() const { return m_allowUserInput; }
    // The indicators: the seat to move, kept between turns.
    bool player1Turn() const { return m_player1Turn; }
    bool player2Turn() const { return m_player2Turn; }
    // The seat whose turn it is, -1 between turns.
    int turnSeat() const { return m_turnSeat; }
    // Every disc added since the last start of a game, in order.
    BoardDiscs *discs() const { return m_discs; }
    // The QR picture as fetched, before any skin shows it.
    const QByteArray &qrImageBytes() const { return m_qrBytes; }

signals:
    void labelsChanged();
    void timeoutTextChanged();
    void messageChanged();
    void qrImageUrlChanged();
    void inputAllowedChanged();
    void turnChanged();

protected:
    sdk::PlayerManager &players() const { return *m_players; }
    sdk::GameContext &context() const { return *m_context; }
    void setInputAllowed(bool on);

    // The game's parts.
    virtual void newBoard() = 0;
    virtual bool hasCursor() const = 0;
    virtual void makeCursor(int seat) = 0;
    virtual bool isVictory() const = 0;
    virtual void highlightWinningDiscs() = 0;
    // Stops what runs between turns (a falling disc) before a new game.
    virtual void stopTurnWork() {}

    // A disc joins the board until the next start of a game; its index.
    int addDisc(const BoardDiscs::Disc &disc) { return m_discs->append(disc); }
    // The turn ended: a win or a tie ends the game, else the next turn.
    void endTurn(bool over);

    void partAdded(const QString &name, QObject *instance) override;

    std::shared_ptr<log::ILogger> log;

private:
    void gameOver();
    void setSeatLabel(int seat, const QString &text);
    void fetchQrImage();
    void retryQrImage(const QString &why);
    void showQrImage();
    void showTurn(int seat);

    sdk::GameContext *m_context = nullptr;
    sdk::PlayerManager *m_players = nullptr;
    QString m_player1Name = PLEASE_JOIN;
    QString m_player2Name = PLEASE_JOIN;
    QString m_timeoutText;
    QString m_message;
    QUrl m_qrImageUrl;
    QByteArray m_qrBytes;
    platform::Timeout m_qrRetry;
    qint64 m_qrRetryDelay = QR_RETRY_FIRST_MS;
    bool m_allowUserInput = false;
    int m_turnSeat = -1;
    bool m_player1Turn = false;
    bool m_player2Turn = false;
    BoardDiscs *m_discs;
};

} // namespace tolmaren::game::games
