#include "support/GameProxyPeer.h"

#include "game/engine/core/comm/proxyserver/ProxyServerConnector.h"
#include "platform/core/Platform.h"

#include <QSettings>
#include <QTest>

#include <sys/socket.h>

namespace tolmaren::test {

using game::engine::core::comm::proxyserver::ProxyServerConnector;

GameProxyPeer::GameProxyPeer()
{
    // Port 0 lets the system pick a free port, which port() then reports.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        // One signal can stand for several pending connections, so all are taken.
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            auto c = std::make_shared<Connection>();
            c->socket = socket;
            m_connections.append(c);
            // The shared pointer keeps the record at a fixed address while the list grows.
            connect(socket, &QTcpSocket::readyRead, this, [this, c] { readLines(*c); });
        }
    });
}

GameProxyPeer::~GameProxyPeer()
{
    ProxyServerConnector::setPortForTests(0);
}

void GameProxyPeer::useForGames() const
{
    platform::Platform::settings().setValue(QString::fromLatin1(ProxyServerConnector::PROXY_HOST_SETTING),
                                            QStringLiteral("127.0.0.1"));
    ProxyServerConnector::setPortForTests(port());
}

QTcpSocket *GameProxyPeer::socket(int index) const
{
    // Null both for an index out of range and for a socket already deleted, so callers need one
    // test.
    return index >= 0 && index < m_connections.size() ? m_connections.at(index)->socket.data() : nullptr;
}

bool GameProxyPeer::connected(int index) const
{
    QTcpSocket *s = socket(index);
    return s && s->state() == QAbstractSocket::ConnectedState;
}

bool GameProxyPeer::waitForConnection(int timeoutMs, int index)
{
    return QTest::qWaitFor([this, index] { return connected(index); }, timeoutMs);
}

QList<QByteArray> GameProxyPeer::lines(int index) const
{
    return index >= 0 && index < m_connections.size() ? m_connections.at(index)->lines : QList<QByteArray>();
}

int GameProxyPeer::readNow(int index)
{
    if (index < 0 || index >= m_connections.size())
        return 0;
    Connection &c = *m_connections.at(index);
    if (c.socket) {
        c.socket->waitForReadyRead(0);
        readLines(c);
    }
    return int(c.lines.size());
}

bool GameProxyPeer::waitForLines(int n, int timeoutMs, int index)
{
    // Counts from the start of the connection, so lines received earlier count too.
    return QTest::qWaitFor([this, n, index] { return lines(index).size() >= n; }, timeoutMs);
}

int GameProxyPeer::connectionOf(const QString &serverID) const
{
    for (int i = 0; i < m_connections.size(); ++i) {
        // value(0) is an empty array while no line has come, so such a connection simply does not
        // match.
        if (m_connections.at(i)->lines.value(0) == "IAM:" + serverID.toLatin1())
            return i;
    }
    return -1;
}

void GameProxyPeer::readLines(Connection &c)
{
    // A read can end in the middle of a line: from "ab\ncd" the line "ab" is stored and "cd" waits
    // for more.
    c.buffer += c.socket->readAll();
    qsizetype end;
    while ((end = c.buffer.indexOf('\n')) >= 0) {
        c.lines.append(c.buffer.left(end));
        c.buffer.remove(0, end + 1);
    }
}

void GameProxyPeer::send(const QByteArray &bytes, int index)
{
    if (QTcpSocket *s = socket(index)) {
        s->write(bytes);
        s->flush();
    }
}

QByteArray GameProxyPeer::request(const QByteArray &line, int index)
{
    // Counted before sending, to tell the reply from older lines: with 3 lines present it waits
    // for 4 and returns index 3. Any new line is taken as the reply, so run one request at a time.
    const qsizetype before = lines(index).size();
    send(line + '\n', index);
    if (!waitForLines(int(before) + 1, 10000, index))
        return QByteArray();
    return lines(index).at(before);
}

void GameProxyPeer::close(int index)
{
    if (QTcpSocket *s = socket(index))
        s->disconnectFromHost();
}

void GameProxyPeer::reset(int index)
{
    QTcpSocket *s = socket(index);
    if (!s)
        return;
    // A zero linger makes the close send a reset.
    const linger option{1, 0};
    ::setsockopt(int(s->socketDescriptor()), SOL_SOCKET, SO_LINGER, &option, sizeof option);
    // Must follow the socket option, which needs the descriptor still open.
    s->abort();
}

} // namespace tolmaren::test
