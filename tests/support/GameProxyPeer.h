#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

#include <memory>

namespace tolmaren::test {

// A game proxy server on loopback: it takes the screen's connections (one
// per game), reads their lines and sends request lines to them. Calls name
// a connection by its index, in the order they came; 0 by default.
class GameProxyPeer : public QObject
{
    Q_OBJECT
public:
    GameProxyPeer();
    ~GameProxyPeer() override;

    quint16 port() const { return m_server.serverPort(); }
    // Points the game connections of the process at this peer.
    void useForGames() const;

    bool waitForConnection(int timeoutMs = 10000, int index = 0);
    bool connected(int index = 0) const;
    int connectionCount() const { return int(m_connections.size()); }
    // Waits until n lines have come from the screen.
    bool waitForLines(int n, int timeoutMs = 10000, int index = 0);
    QList<QByteArray> lines(int index = 0) const;
    // Reads what has come from the screen by now, without the event loop;
    // the number of lines so far.
    int readNow(int index = 0);
    // The connection whose handshake names the server id, or -1.
    int connectionOf(const QString &serverID) const;

    void send(const QByteArray &bytes, int index = 0);
    // Sends one request line and returns the next line that comes back, or
    // a null array when none comes.
    QByteArray request(const QByteArray &line, int index = 0);

    // Ends the connection: an orderly close, or a reset.
    void close(int index = 0);
    void reset(int index = 0);
    // Stops listening: the next connection is refused.
    void stopListening() { m_server.close(); }

private:
    struct Connection {
        QPointer<QTcpSocket> socket;
        QByteArray buffer;
        QList<QByteArray> lines;
    };
    void readLines(Connection &c);
    QTcpSocket *socket(int index) const;

    QTcpServer m_server;
    QList<std::shared_ptr<Connection>> m_connections;
};

} // namespace tolmaren::test
