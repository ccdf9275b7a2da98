#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

#include <memory>
#include <optional>
#include <unordered_map>

class QTcpServer;
class QTcpSocket;

namespace tolmaren::test {

// An HTTP/1.1 server on loopback, on a free port, with scripted answers per
// path and a log of every request it saw. It can also listen with TLS under
// an untrusted self-signed certificate, and serve a folder of files for the
// paths that have no scripted answer.
class FakeService : public QObject
{
    Q_OBJECT
public:
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    struct Answer {
        int status = 200;
        Headers headers;
        QByteArray body;
        // Waits this long (real time, inside the server) before answering.
        int delayMs = 0;
        // Sends nothing until release() for the path.
        bool hold = false;
        // Closes the connection after this many body bytes.
        qint64 dropAfter = -1;
        // Sends the headers and this many body bytes, then waits for release().
        qint64 stallAfter = -1;
        // Sends the headers and this many body bytes, then the rest one byte
        // at a time, trickleEveryMs apart (real time).
        qint64 trickleAfter = -1;
        int trickleEveryMs = 1000;
        // Honours "Range: bytes=..." on a 200 answer with 206 partial content.
        bool ranges = true;

        static Answer ok(const QByteArray &body, const QByteArray &contentType = "application/octet-stream");
        static Answer json(const QByteArray &body);
        static Answer withStatus(int status, const QByteArray &body = QByteArray());
    };

    struct Request {
        QByteArray method;
        QString path; // as sent: path and query
        Headers headers;
        QByteArray body;
        bool tls = false;

        QString pathOnly() const;
        QByteArray header(const QByteArray &name) const;
        // The body read as URL-encoded form fields, percent-decoded.
        QList<QPair<QString, QString>> formFields() const;
        QString formValue(const QString &name) const;
    };

    explicit FakeService(QObject *parent = nullptr);
    ~FakeService() override;

    // Listens on 127.0.0.1; port 0 picks a free one.
    bool listen(quint16 port = 0);
    bool listenTls(quint16 port = 0);
    quint16 port() const;
    quint16 tlsPort() const;
    QString url(const QString &path = QString()) const;
    QString tlsUrl(const QString &path = QString()) const;

    // A scripted answer for a path. A request matches its path with its
    // query first, then its path alone.
    void setAnswer(const QString &path, const Answer &answer);
    // The answer for every path without a scripted or a folder answer
    // (404 unless set); clearAnswers() drops it too.
    void setDefaultAnswer(const Answer &answer);
    void clearAnswers();
    // Serves files of the folder for paths without a scripted answer: the
    // file at the path, else the path with ".json", else "_any.json" in the
    // path's folder. A query field `fileName` names a file below the path
    // first.
    void setFolder(const QString &folder);

    // Sends the held answers and the rest of the stalled bodies of the path.
    void release(const QString &path);
    void releaseAll();
    // Answers held or stalled now.
    int waitingCount() const;
    // Closes every open connection at once.
    void dropConnections();

    QList<Request> requests() const { return m_requests; }
    QList<Request> requests(const QString &path) const;
    int requestCount() const { return int(m_requests.size()); }
    int requestCount(const QString &path) const;
    void clearRequests() { m_requests.clear(); }

signals:
    void requestReceived(const tolmaren::test::FakeService::Request &request);

private:
    struct Connection;

    void accept(QTcpSocket *socket, bool tls);
    void onReadyRead(Connection &c);
    void processBuffer(Connection &c);
    void handle(Connection &c, const Request &request, bool keepAlive);
    Answer answerFor(const Request &request) const;
    bool folderAnswer(const QString &path, Answer &answer) const;
    void respond(Connection &c, const Request &request, const Answer &answer, bool keepAlive);
    void finish(Connection &c, bool keepAlive);
    void trickle(QTcpSocket *socket, QByteArray rest, int everyMs, bool keepAlive);
    void forget(QTcpSocket *socket);

    QTcpServer *m_server = nullptr;
    QTcpServer *m_tlsServer = nullptr;
    QHash<QString, Answer> m_answers;
    std::optional<Answer> m_defaultAnswer;
    QString m_folder;
    QList<Request> m_requests;
    std::unordered_map<QTcpSocket *, std::unique_ptr<Connection>> m_connections;
};

} // namespace tolmaren::test
