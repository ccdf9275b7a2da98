/*
 * Links one game to the proxy over a TCP socket and keeps the game's panel informed. start()
 * connects the socket's signals to guarded handlers and opens the connection; once connected, the
 * server id goes out as the handshake, and arriving bytes pass through the line reader to the
 * message broker, whose replies are written back. Close, error, time-out and an overfull send
 * buffer all meet in end(), which lets just the first of them report. After that no more lines are
 * answered.
 */
#include "game/engine/core/comm/proxyserver/ProxyServerConnector.h"

#include "game/engine/core/GameManagerEx.h"
#include "log/Guarded.h"
#include "log/Logger.h"
#include "platform/core/Platform.h"

#include <QTcpSocket>
#include <QUuid>

namespace tolmaren::game::engine::core::comm::proxyserver {

namespace {
const QString QUALIFIED_NAME = QStringLiteral("tolmaren::game::engine::core::comm::proxyserver::ProxyServerConnector");

// One value for the whole process, shared by all connectors; 0 means no override.
quint16 &testPort()
{
    static quint16 port = 0;
    return port;
}

// Trailing slashes are cut because callers append paths that begin with one: "host//" becomes
// "host", and "/plinvex/" then joins with a single slash.
QString setting(const char *key, const char *defaultValue)
{
    QString value = platform::Platform::setting(QString::fromLatin1(key), QString::fromLatin1(defaultValue)).toString().trimmed();
    while (value.endsWith(u'/'))
        value.chop(1);
    return value;
}
} // namespace

QString ProxyServerConnector::IN_TOLMAREN_URL()
{
    return setting(PROXY_HOST_SETTING, "in.tolmaren.com");
}

QString ProxyServerConnector::CONTROLLER_URL_PREFIX()
{
    return setting(CONTROLLER_ORIGIN_SETTING, "https://www.tolmaren.com") + QStringLiteral("/plinvex/");
}

QString ProxyServerConnector::QR_GEN_URL()
{
    return setting(QR_ORIGIN_SETTING, "https://qr.tolmaren.com") + QStringLiteral("/api/qr?qrsize=160&bgdcolor=FFFFFF&d=");
}

void ProxyServerConnector::setPortForTests(quint16 port)
{
    testPort() = port;
}

quint16 ProxyServerConnector::port()
{
    return testPort() ? testPort() : PORT;
}

// The manager must already have its game info, which is read here. The server id is new for each
// connector and appears both in the controller URL and in the handshake, which ties the phones
// that open the URL to this connection.
ProxyServerConnector::ProxyServerConnector(GameManagerEx &manager, QObject *parent)
    : QObject(parent)
    , m_gameManager(manager)
    , m_messageBroker(manager)
    , m_serverID(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , log(log::Logger::getLogger(QUALIFIED_NAME))
{
    m_controllerURL = CONTROLLER_URL_PREFIX() + manager.gameInfo().getControllerURL()
                      + QString::fromLatin1(CONTROLLER_URL_SUFFIX) + m_serverID;
}

// The socket goes quietly: its last signals must not reach a manager that is
// being torn down.
ProxyServerConnector::~ProxyServerConnector()
{
    m_connectDeadline.cancel();
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
}

// The QR origin is read at each call, while the controller URL stays as built by the constructor.
QString ProxyServerConnector::getPlinvexQRImageURL() const
{
    return QR_GEN_URL() + m_controllerURL;
}

void ProxyServerConnector::trace(const QString &operation, const QString &text) const
{
    if (log->isTrace())
        log->tracemsg(this, operation, text);
}

void ProxyServerConnector::start()
{
    // The socket pointer is never cleared, so a second call does nothing, even after the
    // connection has ended.
    if (m_socket)
        return;
    m_socket = new QTcpSocket(this);
    m_socket->setReadBufferSize(MAX_BUFFERED_BYTES);
    // Wraps a handler so that an exception is caught at the signal and does not travel into Qt.
    // The arguments are passed on, which only the error signal has.
    const auto guard = [this](const char *operation, auto f) {
        return [this, operation, f](auto &&...args) {
            log::guarded(*log, this, QString::fromLatin1(operation), [&] { f(args...); });
        };
    };
    connect(m_socket, &QTcpSocket::connected, this, guard("connectHandler", [this] { connectHandler(); }));
    connect(m_socket, &QTcpSocket::disconnected, this, guard("closeHandler", [this] { closeHandler(); }));
    connect(m_socket, &QTcpSocket::errorOccurred, this,
            guard("errorHandler", [this](QAbstractSocket::SocketError e) { errorHandler(e); }));
    connect(m_socket, &QTcpSocket::readyRead, this, guard("dataHandler", [this] { dataHandler(); }));

    const QString host = IN_TOLMAREN_URL();
    m_gameManager.notifyMessage(QStringLiteral("Connecting... ") + host);
    // Set before connecting, and cancelled by whichever comes first: the connection, its end or
    // the destructor.
    m_connectDeadline = platform::Timeout::after(CONNECT_TIMEOUT_MS, [this] { connectTimedOut(); }, this);
    m_socket->connectToHost(host, port());
}

// True for the first caller only, and callers report on the panel only then. An error followed by
// the socket's disconnected signal therefore shows the error and no "Connection closed" after it.
bool ProxyServerConnector::end()
{
    if (m_ended)
        return false;
    m_ended = true;
    m_connectDeadline.cancel();
    return true;
}

void ProxyServerConnector::connectHandler()
{
    m_connectDeadline.cancel();
    trace(QStringLiteral("connectHandler"), QStringLiteral("connectHandler: connected to ") + m_socket->peerName());
    m_gameManager.notifyMessage(QStringLiteral("Connected"));
    // One line of 41 bytes: "IAM:", the 36 characters of the id and the line feed. It is written
    // before any reply, as replies are only written once data has been read.
    m_socket->write("IAM:" + m_serverID.toLatin1() + '\n');
    m_socket->flush();
    trace(QStringLiteral("connectHandler"), QStringLiteral("handshake: send server id ") + m_serverID);
}

void ProxyServerConnector::closeHandler()
{
    if (end())
        m_gameManager.notifyMessage(QStringLiteral("Connection closed"));
}

void ProxyServerConnector::errorHandler(QAbstractSocket::SocketError error)
{
    // A peer that closes (or resets) the connection is a close: the
    // disconnected notice follows when it was established.
    if (error == QAbstractSocket::RemoteHostClosedError && m_socket->state() != QAbstractSocket::UnconnectedState)
        return;
    // With the socket already unconnected there may be no disconnected signal to wait for, so the
    // close is reported from here; end() absorbs a second one.
    if (error == QAbstractSocket::RemoteHostClosedError) {
        closeHandler();
        return;
    }
    const bool security = error == QAbstractSocket::SslHandshakeFailedError || error == QAbstractSocket::SslInternalError
                          || error == QAbstractSocket::SslInvalidUserDataError;
    if (!end())
        return;
    if (security) {
        m_gameManager.notifyError(QStringLiteral("Connection security error"));
        trace(QStringLiteral("securityErrorHandler"), QStringLiteral("securityErrorHandler: ") + m_socket->errorString());
    } else {
        m_gameManager.notifyError(QStringLiteral("Connection error"));
        trace(QStringLiteral("ioErrorHandler"), QStringLiteral("ioErrorHandler: ") + m_socket->errorString());
    }
}

void ProxyServerConnector::connectTimedOut()
{
    if (!end())
        return;
    // Signals are cut before the abort, which could otherwise call back into the handlers of this
    // object.
    m_socket->disconnect(this);
    m_socket->abort();
    m_gameManager.notifyError(QStringLiteral("Connection error"));
    trace(QStringLiteral("ioErrorHandler"), QStringLiteral("ioErrorHandler: connection timed out"));
}

void ProxyServerConnector::dataHandler()
{
    answerLines();
}

void ProxyServerConnector::answerLines()
{
    if (m_ended)
        return;
    int answered = 0;
    // Each pass either answers a complete line or reads up to 16 KiB more; only answers count
    // towards the limit. The loop also stops when the socket has nothing left, and an incomplete
    // line stays in the reader until more arrives.
    while (answered < MAX_LINES_PER_TURN) {
        const auto line = m_reader.takeLine();
        if (!line) {
            const QByteArray chunk = m_socket->bytesAvailable() > 0 ? m_socket->read(READ_CHUNK) : QByteArray();
            if (chunk.isEmpty())
                break;
            m_reader.append(chunk);
            continue;
        }
        m_socket->write(m_messageBroker.answer(*line));
        ++answered;
        // The connection may have ended while this line was being answered.
        if (m_ended)
            return;
    }
    if (answered > 0)
        m_socket->flush();
    // Checked once per turn, after the flush, so a turn's replies can pass the 4 MiB mark before
    // the connection is dropped.
    if (m_socket->bytesToWrite() > MAX_UNSENT_BYTES) {
        log->error(this, QStringLiteral("dataHandler"), QStringLiteral("the proxy reads no replies; connection dropped"));
        if (end()) {
            m_socket->disconnect(this);
            m_socket->abort();
            m_gameManager.notifyError(QStringLiteral("Connection error"));
        }
        return;
    }
    // Fewer than 64 answers mean the input ran dry, and the next readyRead carries on. At 64,
    // complete lines may be waiting in the reader, for which no further signal would come, hence
    // the queued call. With 150 lines at hand the turns answer 64, 64 and 22.
    if (answered < MAX_LINES_PER_TURN || m_answersDeferred)
        return;
    // Keeps one continuation queued at a time, though readyRead may bring further full turns
    // before it runs. As the call is bound to this object, Qt drops it if the connector is
    // destroyed first.
    m_answersDeferred = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            // Cleared before answering, so that this turn can queue the next one.
            m_answersDeferred = false;
            log::guarded(*log, this, QStringLiteral("dataHandler"), [this] { answerLines(); });
        },
        Qt::QueuedConnection);
}

} // namespace tolmaren::game::engine::core::comm::proxyserver
