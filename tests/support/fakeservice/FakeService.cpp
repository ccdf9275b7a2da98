/*
 * Accepts loopback connections, plain or TLS, cuts requests out of each connection's buffer and
 * writes back scripted, folder or default answers. Bytes go from onReadyRead to processBuffer,
 * which logs a request, chooses its answer and passes it to respond; finish then closes the
 * connection or returns to processBuffer for the next request. Answers that wait keep their
 * connection busy, and their callbacks look the socket up in m_connections again because it may
 * have gone meanwhile. All of this runs in the event loop of the object's thread, so a test must
 * keep that loop turning.
 */
#include "FakeService.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <functional>

namespace tolmaren::test {

namespace {
// Bounds what is buffered while the blank line that ends a head has not arrived. Past 65536 bytes
// the answer is 431 and the connection closes.
constexpr qsizetype MAX_HEAD = 64 * 1024;

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 201: return "Created";
    case 204: return "No Content";
    case 206: return "Partial Content";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 304: return "Not Modified";
    case 400: return "Bad Request";
    case 403: return "Forbidden";
    case 404: return "Not Found";
    case 416: return "Range Not Satisfiable";
    case 431: return "Request Header Fields Too Large";
    case 500: return "Internal Server Error";
    case 501: return "Not Implemented";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

bool hasHeader(const FakeService::Headers &headers, const QByteArray &name)
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QByteArray readResource(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

// State of one client socket. busy holds from the start of an answer until finish() clears it, and
// closing is final. A non-empty resume means the answer is held or stalled, with waitPath as the
// path release() compares. The object keeps its address until its map entry is erased, which the
// readyRead handler relies on because it captures a reference.
struct FakeService::Connection {
    QTcpSocket *socket = nullptr;
    bool tls = false;
    QByteArray buffer;
    bool busy = false;
    bool closing = false;
    QString waitPath;
    std::function<void()> resume;
};

FakeService::Answer FakeService::Answer::ok(const QByteArray &body, const QByteArray &contentType)
{
    Answer a;
    a.body = body;
    a.headers.append({"Content-Type", contentType});
    return a;
}

FakeService::Answer FakeService::Answer::json(const QByteArray &body)
{
    return ok(body, "application/json; charset=utf-8");
}

FakeService::Answer FakeService::Answer::withStatus(int status, const QByteArray &body)
{
    Answer a;
    a.status = status;
    a.body = body;
    return a;
}

QString FakeService::Request::pathOnly() const
{
    const qsizetype q = path.indexOf(QLatin1Char('?'));
    return q < 0 ? path : path.left(q);
}

QByteArray FakeService::Request::header(const QByteArray &name) const
{
    for (const auto &h : headers) {
        if (h.first.compare(name, Qt::CaseInsensitive) == 0)
            return h.second;
    }
    return {};
}

// Keeps the order of the fields and any duplicates. A field without an equals sign gets an empty
// value.
QList<QPair<QString, QString>> FakeService::Request::formFields() const
{
    QList<QPair<QString, QString>> out;
    if (body.isEmpty())
        return out;
    for (const QByteArray &pair : body.split('&')) {
        const qsizetype eq = pair.indexOf('=');
        QByteArray name = eq < 0 ? pair : pair.left(eq);
        QByteArray value = eq < 0 ? QByteArray() : pair.mid(eq + 1);
        // Plus signs become spaces before percent-decoding, so an encoded plus survives: "a+b%2Bc"
        // gives "a b+c".
        name.replace('+', ' ');
        value.replace('+', ' ');
        out.append({QUrl::fromPercentEncoding(name), QUrl::fromPercentEncoding(value)});
    }
    return out;
}

// The first of several fields with the same name wins. The body is parsed anew on each call.
QString FakeService::Request::formValue(const QString &name) const
{
    for (const auto &f : formFields()) {
        if (f.first == name)
            return f.second;
    }
    return QString();
}

FakeService::FakeService(QObject *parent)
    : QObject(parent)
{
}

FakeService::~FakeService()
{
    for (auto &[socket, c] : m_connections) {
        // Disconnecting comes first because abort() can emit disconnected, and forget() would then
        // erase entries from the map this loop is walking.
        disconnect(socket, nullptr, this, nullptr);
        socket->abort();
        socket->deleteLater();
    }
    m_connections.clear();
}

// The server object is created once. When it is already listening, a further call returns true and
// ignores the port.
bool FakeService::listen(quint16 port)
{
    if (!m_server) {
        m_server = new QTcpServer(this);
        connect(m_server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            // Takes every queued socket, since one signal need not mean just one waiting
            // connection.
            while (QTcpSocket *s = m_server->nextPendingConnection())
                accept(s, false);
        });
    }
    return m_server->isListening() || m_server->listen(QHostAddress::LocalHost, port);
}

bool FakeService::listenTls(quint16 port)
{
    if (!m_tlsServer) {
        auto *server = new QSslServer(this);
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setLocalCertificate(QSslCertificate(readResource(QStringLiteral(":/tolmaren/fakeservice/fakeservice.crt")), QSsl::Pem));
        conf.setPrivateKey(QSslKey(readResource(QStringLiteral(":/tolmaren/fakeservice/fakeservice.key")), QSsl::Rsa, QSsl::Pem));
        conf.setPeerVerifyMode(QSslSocket::VerifyNone);
        // m_tlsServer is set only after the certificate and key have loaded, so a failed load
        // leaves it null and tlsPort() stays 0.
        if (conf.localCertificate().isNull() || conf.privateKey().isNull())
            return false;
        server->setSslConfiguration(conf);
        connect(server, &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *s = m_tlsServer->nextPendingConnection())
                accept(s, true);
        });
        m_tlsServer = server;
    }
    return m_tlsServer->isListening() || m_tlsServer->listen(QHostAddress::LocalHost, port);
}

quint16 FakeService::port() const
{
    return m_server ? m_server->serverPort() : 0;
}

quint16 FakeService::tlsPort() const
{
    return m_tlsServer ? m_tlsServer->serverPort() : 0;
}

// The port is 0 until listen() has succeeded, so URLs have to be built after that.
QString FakeService::url(const QString &path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(port()).arg(path);
}

QString FakeService::tlsUrl(const QString &path) const
{
    return QStringLiteral("https://127.0.0.1:%1%2").arg(tlsPort()).arg(path);
}

void FakeService::setAnswer(const QString &path, const Answer &answer)
{
    m_answers.insert(path, answer);
}

void FakeService::setDefaultAnswer(const Answer &answer)
{
    m_defaultAnswer = answer;
}

void FakeService::clearAnswers()
{
    m_answers.clear();
    m_defaultAnswer.reset();
}

void FakeService::setFolder(const QString &folder)
{
    // An empty name stays empty and switches folder answers off; passed through QDir it would
    // become the current directory. The absolute form is what folderAnswer() compares prefixes
    // against.
    m_folder = folder.isEmpty() ? QString() : QDir(folder).absolutePath();
}

// Asking for "/a" finds both "/a" and "/a?x=1", while asking for "/a?x=1" finds only requests with
// exactly that query.
QList<FakeService::Request> FakeService::requests(const QString &path) const
{
    QList<Request> out;
    for (const Request &r : m_requests) {
        if (r.path == path || r.pathOnly() == path)
            out.append(r);
    }
    return out;
}

int FakeService::requestCount(const QString &path) const
{
    return int(requests(path).size());
}

void FakeService::accept(QTcpSocket *socket, bool tls)
{
    auto c = std::make_unique<Connection>();
    c->socket = socket;
    c->tls = tls;
    Connection &ref = *c;
    m_connections.emplace(socket, std::move(c));
    connect(socket, &QTcpSocket::readyRead, this, [this, &ref] { onReadyRead(ref); });
    connect(socket, &QTcpSocket::disconnected, this, [this, socket] { forget(socket); });
    // Bytes may have arrived before readyRead was connected, and no signal would announce them
    // again, so they are read at once.
    if (socket->bytesAvailable() > 0)
        onReadyRead(ref);
}

// Frees the Connection, so references to it are invalid afterwards. The socket goes through
// deleteLater() because this can run inside its own disconnected signal. An unknown socket is
// ignored, which makes a second call harmless.
void FakeService::forget(QTcpSocket *socket)
{
    auto it = m_connections.find(socket);
    if (it == m_connections.end())
        return;
    disconnect(socket, nullptr, this, nullptr);
    socket->deleteLater();
    m_connections.erase(it);
}

void FakeService::onReadyRead(Connection &c)
{
    c.buffer += c.socket->readAll();
    processBuffer(c);
}

// Handles complete requests one after another. An incomplete head or body stays in the buffer and
// is parsed again from its start when more bytes arrive. The busy flag stops the loop while an
// answer is pending, so pipelined requests are answered in order.
void FakeService::processBuffer(Connection &c)
{
    while (!c.busy && !c.closing) {
        const qsizetype end = c.buffer.indexOf("\r\n\r\n");
        if (end < 0) {
            if (c.buffer.size() > MAX_HEAD) {
                Request bad;
                respond(c, bad, Answer::withStatus(431), false);
            }
            return;
        }
        const QList<QByteArray> lines = c.buffer.left(end).split('\n');
        const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
        Request r;
        r.tls = c.tls;
        r.method = first.value(0);
        r.path = QString::fromLatin1(first.value(1));
        const QByteArray version = first.value(2);
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const QByteArray line = lines[i].trimmed();
            const qsizetype colon = line.indexOf(':');
            if (colon > 0)
                r.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
        }
        // A request line needs method, path and version. Transfer encodings are not decoded, so
        // the end of such a body is unknown and the connection closes after the 501. Requests
        // refused here or for a bad length do not enter the log.
        if (first.size() < 3 || !r.header("Transfer-Encoding").isEmpty()) {
            respond(c, r, Answer::withStatus(first.size() < 3 ? 400 : 501), false);
            return;
        }
        bool lengthOk = true;
        const QByteArray lengthText = r.header("Content-Length");
        // A missing length counts as 0, while "abc" or "-5" leads to 400.
        const qint64 length = lengthText.isEmpty() ? 0 : lengthText.toLongLong(&lengthOk);
        if (!lengthOk || length < 0) {
            respond(c, r, Answer::withStatus(400), false);
            return;
        }
        // The 4 is the blank line's "\r\n\r\n". With end at 96 and a length of 10 the request
        // takes 110 bytes, and whatever follows belongs to the next one.
        if (c.buffer.size() < end + 4 + length)
            return;
        r.body = c.buffer.mid(end + 4, length);
        c.buffer.remove(0, end + 4 + length);

        const QByteArray connection = r.header("Connection").toLower();
        // HTTP/1.0 closes unless the client asks for keep-alive; other versions stay open unless
        // it asks for close.
        const bool keepAlive = version == "HTTP/1.0" ? connection.contains("keep-alive") : !connection.contains("close");
        // The request is logged before the signal, and the answer is looked up after it. A
        // directly connected slot therefore finds the request in requests() and can still script
        // its answer.
        m_requests.append(r);
        emit requestReceived(r);
        if (m_connections.find(c.socket) == m_connections.end())
            return;
        respond(c, r, answerFor(r), keepAlive);
    }
}

// The first match wins: scripted path with query, scripted path alone, file named by the query,
// file at the path, default answer, then 404.
FakeService::Answer FakeService::answerFor(const Request &request) const
{
    auto it = m_answers.constFind(request.path);
    if (it == m_answers.constEnd())
        it = m_answers.constFind(request.pathOnly());
    if (it != m_answers.constEnd())
        return *it;
    Answer a;
    // The FTP proxy's file requests name their file in a query field.
    const QString fileName = QUrlQuery(QUrl(QStringLiteral("http://fake") + request.path))
                                 .queryItemValue(QStringLiteral("fileName"), QUrl::FullyDecoded);
    // For "/Server/media/ftp?fileName=night.png" this tries "/Server/media/ftp/night.png". A name
    // holding a slash is passed over and the path alone is tried.
    if (!fileName.isEmpty() && !fileName.contains(QLatin1Char('/')) && fileName != QLatin1String("..")
        && folderAnswer(request.pathOnly() + QLatin1Char('/') + fileName, a))
        return a;
    if (folderAnswer(request.pathOnly(), a))
        return a;
    if (m_defaultAnswer)
        return *m_defaultAnswer;
    return Answer::withStatus(404, "not found");
}

bool FakeService::folderAnswer(const QString &path, Answer &answer) const
{
    if (m_folder.isEmpty())
        return false;
    // Decoding comes before cleanPath(), so "%2e%2e" collapses like ".." and the prefix test sees
    // the final path.
    const QString decoded = QUrl::fromPercentEncoding(path.toUtf8());
    const QString full = QDir::cleanPath(m_folder + QLatin1Char('/') + decoded);
    // Nothing outside the folder is served.
    if (full != m_folder && !full.startsWith(m_folder + QLatin1Char('/')))
        return false;
    // For "/a/b" the order is "a/b", "a/b.json", "a/_any.json".
    const QStringList candidates{
        full, full + QStringLiteral(".json"), QFileInfo(full).path() + QStringLiteral("/_any.json")};
    for (const QString &file : candidates) {
        QFileInfo info(file);
        // Checked again for each candidate: when the path is the folder itself, the ".json" and
        // "_any.json" names lie beside the folder, not in it.
        if (!info.isFile() || !(info.absoluteFilePath() == m_folder || info.absoluteFilePath().startsWith(m_folder + QLatin1Char('/'))))
            continue;
        QFile f(file);
        if (!f.open(QIODevice::ReadOnly))
            continue;
        const QByteArray type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension).name().toLatin1();
        answer = Answer::ok(f.readAll(), type == "application/json" ? QByteArray("application/json; charset=utf-8") : type);
        return true;
    }
    return false;
}

// Passes through stages: hold, delay, range, head, then body. Each waiting stage copies the
// answer, clears its own setting in the copy and calls respond() again later, so an answer with
// both hold and delayMs waits for release() first and then for the delay.
void FakeService::respond(Connection &c, const Request &request, const Answer &answer, bool keepAlive)
{
    QTcpSocket *socket = c.socket;
    c.busy = true;
    if (answer.hold) {
        Answer next = answer;
        next.hold = false;
        c.waitPath = request.pathOnly();
        // Captures the socket instead of the Connection, which may be erased before the release.
        // The socket serves as the lookup key.
        c.resume = [this, socket, request, next, keepAlive] {
            auto it = m_connections.find(socket);
            if (it != m_connections.end())
                respond(*it->second, request, next, keepAlive);
        };
        return;
    }
    if (answer.delayMs > 0) {
        Answer next = answer;
        next.delayMs = 0;
        // The socket is the timer's context, so the callback is dropped if the socket is destroyed
        // first.
        QTimer::singleShot(answer.delayMs, socket, [this, socket, request, next, keepAlive] {
            auto it = m_connections.find(socket);
            if (it != m_connections.end())
                respond(*it->second, request, next, keepAlive);
        });
        return;
    }

    int status = answer.status;
    QByteArray body = answer.body;
    Headers headers = answer.headers;
    const QByteArray range = request.header("Range").trimmed();
    // A list of several ranges is ignored and the whole body goes out with 200.
    if (status == 200 && answer.ranges && range.startsWith("bytes=") && !range.contains(',')) {
        const QByteArray byteRange = range.mid(6);
        const qsizetype dash = byteRange.indexOf('-');
        const qint64 total = body.size();
        qint64 from = -1;
        qint64 to = -1;
        bool ok1 = true;
        bool ok2 = true;
        if (dash >= 0) {
            const QByteArray a = byteRange.left(dash).trimmed();
            const QByteArray b = byteRange.mid(dash + 1).trimmed();
            // With a 10-byte body, "-3" gives 7 to 9, "4-" gives 4 to 9 and "2-99" is cut to 2 to
            // 9.
            if (a.isEmpty()) {
                const qint64 n = b.toLongLong(&ok2);
                from = std::max<qint64>(0, total - n);
                to = total - 1;
            } else {
                from = a.toLongLong(&ok1);
                to = b.isEmpty() ? total - 1 : std::min(b.toLongLong(&ok2), total - 1);
            }
        }
        // With a 10-byte body, "10-" starts past the last byte and gets 416. An empty body makes
        // any range fail.
        if (dash < 0 || !ok1 || !ok2 || from < 0 || from >= total || from > to) {
            status = 416;
            body.clear();
            headers.append({"Content-Range", "bytes */" + QByteArray::number(total)});
        } else {
            status = 206;
            body = body.mid(from, to - from + 1);
            headers.append({"Content-Range", "bytes " + QByteArray::number(from) + '-' + QByteArray::number(to) + '/' + QByteArray::number(total)});
        }
    }

    QByteArray head = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    for (const auto &[name, value] : headers)
        head += name + ": " + value + "\r\n";
    // A scripted Content-Length takes precedence, so a test can announce a length that differs
    // from the body.
    if (!hasHeader(headers, "Content-Length"))
        head += "Content-Length: " + QByteArray::number(body.size()) + "\r\n";
    if (!body.isEmpty() && !hasHeader(headers, "Content-Type"))
        head += "Content-Type: application/octet-stream\r\n";
    if (answer.ranges && (status == 200 || status == 206))
        head += "Accept-Ranges: bytes\r\n";
    head += keepAlive ? "Connection: keep-alive\r\n" : "Connection: close\r\n";
    head += "\r\n";

    // The head still announces the full length, so the client sees a body cut short. Dropping is
    // tested before stalling, and stalling before trickling; the first that applies decides.
    if (answer.dropAfter >= 0) {
        socket->write(head + body.left(answer.dropAfter));
        c.closing = true;
        socket->disconnectFromHost();
        return;
    }
    // A limit at or past the end of the body leaves nothing to hold back, so the answer goes out
    // normally.
    if (answer.stallAfter >= 0 && answer.stallAfter < body.size()) {
        socket->write(head + body.left(answer.stallAfter));
        const QByteArray rest = body.mid(answer.stallAfter);
        c.waitPath = request.pathOnly();
        c.resume = [this, socket, rest, keepAlive] {
            auto it = m_connections.find(socket);
            if (it == m_connections.end())
                return;
            socket->write(rest);
            finish(*it->second, keepAlive);
        };
        return;
    }
    if (answer.trickleAfter >= 0 && answer.trickleAfter < body.size()) {
        socket->write(head + body.left(answer.trickleAfter));
        trickle(socket, body.mid(answer.trickleAfter), std::max(1, answer.trickleEveryMs), keepAlive);
        return;
    }
    socket->write(head + body);
    finish(c, keepAlive);
}

// Each byte gets its own single-shot timer. Three remaining bytes at 1000 ms finish after about
// three seconds, and losing the connection ends the chain.
void FakeService::trickle(QTcpSocket *socket, QByteArray rest, int everyMs, bool keepAlive)
{
    QTimer::singleShot(everyMs, socket, [this, socket, rest = std::move(rest), everyMs, keepAlive] {
        auto it = m_connections.find(socket);
        if (it == m_connections.end())
            return;
        socket->write(rest.left(1));
        if (rest.size() > 1)
            trickle(socket, rest.mid(1), everyMs, keepAlive);
        else
            finish(*it->second, keepAlive);
    });
}

void FakeService::finish(Connection &c, bool keepAlive)
{
    if (!keepAlive) {
        c.closing = true;
        c.socket->disconnectFromHost();
        return;
    }
    c.busy = false;
    // Requests already in the buffer bring no further readyRead, so without this call a pipelined
    // request would wait until the client sent more.
    processBuffer(c);
}

// A null path matches every waiting answer. Since waitPath has no query, a path given with one is
// also compared by its path part.
void FakeService::release(const QString &path)
{
    // Sockets are collected first because resuming can erase map entries. It also means that a
    // following request held during this call stays held.
    QList<QTcpSocket *> waiting;
    for (auto &[socket, c] : m_connections) {
        if (c->resume && (path.isNull() || c->waitPath == path || c->waitPath == QUrl(path).path()))
            waiting.append(socket);
    }
    for (QTcpSocket *socket : waiting) {
        auto it = m_connections.find(socket);
        if (it == m_connections.end())
            continue;
        // Moved out and cleared before the call, because resuming may go on to the next request
        // and store a new resume, which clearing afterwards would wipe.
        std::function<void()> resume = std::move(it->second->resume);
        it->second->resume = nullptr;
        it->second->waitPath.clear();
        resume();
    }
}

void FakeService::releaseAll()
{
    release(QString());
}

int FakeService::waitingCount() const
{
    int n = 0;
    for (const auto &[socket, c] : m_connections)
        n += c->resume ? 1 : 0;
    return n;
}

void FakeService::dropConnections()
{
    // Works on a copy, since abort() can lead to forget(), which changes the map. The explicit
    // forget() covers sockets for which no signal came.
    QList<QTcpSocket *> sockets;
    for (const auto &[socket, c] : m_connections)
        sockets.append(socket);
    for (QTcpSocket *socket : sockets) {
        socket->abort();
        forget(socket);
    }
}

} // namespace tolmaren::test
