/*
 * Runs FakeService over the folder of sample screens and checks what a client receives from it.
 * One service, started once before the tests, answers them all on a loopback port. Requests go
 * through HttpClient, whose call reports a result or a fault, or as raw bytes on a socket where
 * the exact path or the reuse of a connection matters. The test of the content creative reads the
 * sample files straight from disk instead.
 */
#include "creative/player/content/element/model/PhotoPlayerVO.h"
#include "creative/player/content/model/ContentElementVO.h"
#include "platform/net/HttpClient.h"
#include "utils/ObjectsUtil.h"
#include "support/TestMain.h"
#include "support/fakeservice/FakeService.h"

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTcpSocket>

using namespace tolmaren::platform;
using tolmaren::creative::player::content::element::model::PhotoPlayerVO;
using tolmaren::creative::player::content::model::ContentElementVO;
using tolmaren::test::FakeService;

namespace {
constexpr int IO_WAIT = 15000;

// One raw request on its own connection; returns everything answered until
// the server closes. The server runs on this thread: wait in the event loop.
QByteArray rawRequest(quint16 port, const QByteArray &request)
{
    QTcpSocket s;
    QByteArray answer;
    QObject::connect(&s, &QTcpSocket::connected, [&] { s.write(request); });
    QObject::connect(&s, &QTcpSocket::readyRead, [&] { answer += s.readAll(); });
    s.connectToHost(QHostAddress::LocalHost, port);
    // connectToHost() has already left the unconnected state, so this waits for the close and not
    // for the start. The request must therefore make the server close: on a connection kept open
    // the wait runs out and the bytes received so far are dropped.
    if (!QTest::qWaitFor([&] { return s.state() == QAbstractSocket::UnconnectedState; }, IO_WAIT))
        return {};
    return answer + s.readAll();
}
} // namespace

// The fake service as the program serves it: a folder of sample screens.
class TestFakeService : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        samples = QFINDTESTDATA("../../tools/fakeservice/samples");
        QVERIFY(!samples.isEmpty());
        service.setFolder(samples);
        QVERIFY(service.listen());
    }

    void servesSamples_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");

        // A key needs no file of its own: "_any.json" in the path's folder answers for it.
        QTest::newRow("screen of any key") << "/PlayerBackend/screen/screen/0b6f1c3e-1111-2222-3333-444455556666" << 200 << QByteArray("application/json");
        QTest::newRow("playlist") << "/PlayerBackend/screen/screenPlaylist/5a1d3c0e-7b2f-4e8a-9c61-0d4f2b8e7a10" << 200 << QByteArray("application/json");
        QTest::newRow("picture") << "/PlayerBackend/creative/get/sample1.png" << 200 << QByteArray("image/png");
        QTest::newRow("FTP proxy file by name") << "/Server/media/ftp?fileName=night.png&host=h" << 200 << QByteArray("image/png");
        // Decoded, the name is ../../screen, which from /Server/media/ftp leads to /Server/screen:
        // still among the samples, but no longer below the path, so 404 is expected.
        QTest::newRow("FTP proxy file outside") << "/Server/media/ftp?fileName=..%2F..%2Fscreen" << 404 << QByteArray();
        QTest::newRow("missing") << "/PlayerBackend/creative/get/none.png" << 404 << QByteArray();
    }

    void servesSamples()
    {
        QFETCH(QString, path);
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);

        auto *call = HttpClient::post(QUrl(service.url(path)), {{"screenKey", "k"}}, this);
        QSignalSpy results(call, &HttpCall::result);
        QSignalSpy faults(call, &HttpCall::fault);
        // Either signal ends the wait, so an unexpected outcome shows up at once in the checks
        // below.
        QVERIFY(QTest::qWaitFor([&] { return results.count() + faults.count() > 0; }, IO_WAIT));
        if (status != 200) {
            // value(0) gives a default value when no fault came, where indexing an empty spy would
            // be out of range.
            QCOMPARE(faults.value(0).value(0).value<HttpFault>().status, status);
            return;
        }
        const HttpResponse r = results.value(0).value(0).value<HttpResponse>();
        // Compares only the start, so a parameter such as a charset may follow the type.
        QVERIFY(r.header("Content-Type").startsWith(contentType));
        if (contentType == "application/json")
            QVERIFY(QJsonDocument::fromJson(r.body).isObject());
        else
            QVERIFY(r.body.startsWith("\x89PNG"));
    }

    // The sample screen's content creative decodes into the elements it
    // shows, and its photo is there to be served.
    void sampleContentCreativeBuilds()
    {
        QFile file(samples + QStringLiteral("/PlayerBackend/creative/getcontent/sample2.cnt"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const ContentElementVO document(QString::fromUtf8(file.readAll()));
        QVERIFY(document.root);
        QStringList kinds;
        for (const auto &child : document.root->children)
            kinds << tolmaren::utils::ObjectsUtil::getShortClassName(child->qualifiedClassName());
        QCOMPARE(kinds, (QStringList{"TextSimplePlayerVO", "TextPlayerVO", "ClockPlayerVO", "ClockPlayerVO", "PhotoPlayerVO"}));
        // QCOMPARE has returned on any mismatch, so the last child is known here to be the photo.
        auto photo = std::dynamic_pointer_cast<PhotoPlayerVO>(document.root->children.last());
        QFile picture(samples + QStringLiteral("/PlayerBackend/media/download/") + photo->mediaKey.value_or(QString()));
        QVERIFY(picture.open(QIODevice::ReadOnly));
        QVERIFY(picture.readAll().startsWith("\x89PNG"));
    }

    void answersSeveralRequestsOnOneConnection()
    {
        const QByteArray get = "GET /PlayerBackend/creative/get/sample1.png HTTP/1.1\r\nHost: x\r\nRange: bytes=0-3\r\n\r\n";
        // Both requests go out in one write. Cutting the last two bytes removes the second one's
        // blank line, so that "Connection: close" still joins its headers; the first has no such
        // header and leaves the connection open for the second.
        const QByteArray answer = rawRequest(service.port(), get + get.left(get.size() - 2) + "Connection: close\r\n\r\n");
        QCOMPARE(answer.count("HTTP/1.1 206 Partial Content"), 2);
        // Bytes 0-3 are four bytes, exactly the PNG signature's start, so each partial body
        // matches once.
        QCOMPARE(answer.count("\x89PNG"), 2);
    }

    void nothingOutsideTheFolder_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("dot-dot") << QByteArray("/PlayerBackend/../../../../../../etc/passwd");
        // %2e decodes to a dot, so the path must be held inside the folder after decoding too.
        QTest::newRow("encoded dot-dot") << QByteArray("/%2e%2e/%2e%2e/%2e%2e/%2e%2e/etc/passwd");
    }

    void nothingOutsideTheFolder()
    {
        QFETCH(QByteArray, path);
        const QByteArray answer = rawRequest(service.port(), "GET " + path + " HTTP/1.1\r\nConnection: close\r\n\r\n");
        QVERIFY2(answer.startsWith("HTTP/1.1 404"), answer.constData());
    }

private:
    QString samples;
    FakeService service;
};

TOLMAREN_TEST_MAIN(TestFakeService)
#include "tst_fakeservice.moc"
