#pragma once

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

namespace tolmaren::test {

// A game proxy server on loopback: it takes the screen's one connection,
// reads its lines and sends request lines to it.
class GameProxyPeer : public QObject
{
    Q_OBJECT
public:
    GameProxyPeer();
    ~GameProxyPeer() override;

    quint16 port() const { return m_server.serverPort(); }
    // Points the game connections of the process at this peer.
    void useForGames() const;

    bool waitForConnection(int timeoutMs = 10000);
    bool connected() const { return m_socket && m_socket->state() == QAbstractSocket::ConnectedState; }
    int connectionCount() const { return m_connectionCount; }
    // Waits until n lines have come from the screen.
    bool waitForLines(int n, int timeoutMs = 10000);
    const QList<QByteArray> &lines() const { return m_lines; }

    void send(const QByteArray &bytes);
    // Sends one request line and returns the next line that comes back, or
    // a null array when none comes.
    QByteArray request(const QByteArray &line);

    // Ends the connection: an orderly close, or a reset.
    void close();
    void reset();
    // Stops listening: the next connection is refused.
    void stopListening() { m_server.close(); }

private:
    void readLines();

    QTcpServer m_server;
    QPointer<QTcpSocket> m_socket;
    QByteArray m_buffer;
    QList<QByteArray> m_lines;
    int m_connectionCount = 0;
};

} // namespace tolmaren::test
