#include "support/GameProxyPeer.h"

#include "game/engine/core/comm/proxyserver/ProxyServerConnector.h"
#include "platform/Platform.h"

#include <QSettings>
#include <QTest>

#include <sys/socket.h>

namespace tolmaren::test {

using game::engine::core::comm::proxyserver::ProxyServerConnector;

GameProxyPeer::GameProxyPeer()
{
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, [this] {
        while (QTcpSocket *socket = m_server.nextPendingConnection()) {
            ++m_connectionCount;
            m_socket = socket;
            connect(socket, &QTcpSocket::readyRead, this, &GameProxyPeer::readLines);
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

bool GameProxyPeer::waitForConnection(int timeoutMs)
{
    return QTest::qWaitFor([this] { return connected(); }, timeoutMs);
}

bool GameProxyPeer::waitForLines(int n, int timeoutMs)
{
    return QTest::qWaitFor([this, n] { return m_lines.size() >= n; }, timeoutMs);
}

void GameProxyPeer::readLines()
{
    m_buffer += m_socket->readAll();
    qsizetype end;
    while ((end = m_buffer.indexOf('\n')) >= 0) {
        m_lines.append(m_buffer.left(end));
        m_buffer.remove(0, end + 1);
    }
}

void GameProxyPeer::send(const QByteArray &bytes)
{
    m_socket->write(bytes);
    m_socket->flush();
}

QByteArray GameProxyPeer::request(const QByteArray &line)
{
    const qsizetype before = m_lines.size();
    send(line + '\n');
    if (!waitForLines(int(before) + 1))
        return QByteArray();
    return m_lines.at(before);
}

void GameProxyPeer::close()
{
    if (m_socket)
        m_socket->disconnectFromHost();
}

void GameProxyPeer::reset()
{
    if (!m_socket)
        return;
    // A zero linger makes the close send a reset.
    const linger option{1, 0};
    ::setsockopt(int(m_socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &option, sizeof option);
    m_socket->abort();
}

} // namespace tolmaren::test
