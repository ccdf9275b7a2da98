#pragma once

#include "game/engine/core/comm/NetworkManager.h"
#include "game/engine/core/comm/proxyserver/MessageBroker.h"
#include "game/engine/core/comm/proxyserver/RequestLineReader.h"
#include "log/ILogger.h"
#include "platform/core/Timeout.h"

#include <QAbstractSocket>
#include <QObject>

#include <memory>

class QTcpSocket;

namespace tolmaren::game::engine::core {
class GameManagerEx;
}

namespace tolmaren::game::engine::core::comm::proxyserver {

// The game's one connection to the game proxy server. It sends the
// handshake, answers every request line with one reply line, in order, and
// reports its state on the game's panel. It is never opened again after a
// close or an error. A turn of the event loop answers at most
// MAX_LINES_PER_TURN lines, the rest come at the next turns, so that a peer
// that floods the connection holds neither frames nor timers; what is read
// ahead of the answers is bounded, and the peer waits for the rest.
class ProxyServerConnector : public QObject, public NetworkManager
{
    Q_OBJECT
public:
    static constexpr quint16 PORT = 5555;
    static constexpr const char *CONTROLLER_URL_SUFFIX = "?sid=";
    // A connection not established by then is given up.
    static constexpr qint64 CONNECT_TIMEOUT_MS = 30000;
    // Replies the proxy does not read are not held beyond this.
    static constexpr qint64 MAX_UNSENT_BYTES = 4 * 1024 * 1024;
    static constexpr int MAX_LINES_PER_TURN = 64;
    // Bytes of the peer held by the socket, and taken from it at a time.
    static constexpr qint64 MAX_BUFFERED_BYTES = 256 * 1024;
    static constexpr qint64 READ_CHUNK = 16 * 1024;

    // Settings: the proxy host, and the origins of the games web host and of
    // the QR-code image service.
    static constexpr const char *PROXY_HOST_SETTING = "game/proxyHost";
    static constexpr const char *CONTROLLER_ORIGIN_SETTING = "game/controllerOrigin";
    static constexpr const char *QR_ORIGIN_SETTING = "game/qrOrigin";

    static QString IN_TOLMAREN_URL();
    static QString CONTROLLER_URL_PREFIX();
    static QString QR_GEN_URL();

    // Tests point the connector at a port of their own; 0 restores PORT.
    static void setPortForTests(quint16 port);
    static quint16 port();

    explicit ProxyServerConnector(GameManagerEx &manager, QObject *parent = nullptr);
    ~ProxyServerConnector() override;

    void start() override;
    QString getPlinvexQRImageURL() const override;

    const QString &serverID() const { return m_serverID; }
    const QString &controllerURL() const { return m_controllerURL; }

private:
    void connectHandler();
    void closeHandler();
    void errorHandler(QAbstractSocket::SocketError error);
    void connectTimedOut();
    void dataHandler();
    // Answers the lines that have come, a turn's worth, and leaves the rest
    // to a deferred call.
    void answerLines();
    // The first of close, error and time-out ends the connection for good.
    bool end();
    void trace(const QString &operation, const QString &text) const;

    GameManagerEx &m_gameManager;
    MessageBroker m_messageBroker;
    QString m_serverID;
    QString m_controllerURL;
    QTcpSocket *m_socket = nullptr;
    RequestLineReader m_reader;
    platform::Timeout m_connectDeadline;
    bool m_ended = false;
    bool m_answersDeferred = false;
    std::shared_ptr<log::ILogger> log;
};

} // namespace tolmaren::game::engine::core::comm::proxyserver
