/*
 * These tests check HttpClient on its own: what a request looks like when it reaches the
 * FakeService, and what the caller gets back as an HttpResponse or an HttpFault. Each call is
 * wrapped in an Outcome, which spies on the result and fault signals. That works although the call
 * has already been sent, because outcomes are delivered from the event loop and never from inside
 * the sending function. Tests about timeouts first wait in real time until the service or the call
 * has reached a known point, and only then move the VirtualClock.
 */
#include "platform/net/HttpClient.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/fakeservice/FakeService.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>

using namespace tolmaren::platform;
using tolmaren::test::FakeService;
using tolmaren::test::VirtualClock;

namespace {
// Real milliseconds, also in the tests that move a VirtualClock.
constexpr int IO_WAIT = 15000;

// Collects the outcome of one call.
struct Outcome {
    // Has to be built before the event loop runs again, or the signals could be missed.
    explicit Outcome(HttpCall *c)
        : call(c)
        , results(c, &HttpCall::result)
        , faults(c, &HttpCall::fault)
    {
    }
    // True as soon as either signal has been recorded, even before the call; false after IO_WAIT
    // without one. It does not tell which came, so the tests check the counts too.
    bool wait() { return results.count() + faults.count() > 0 || QTest::qWaitFor([&] { return results.count() + faults.count() > 0; }, IO_WAIT); }
    // Without a recorded signal, value(0) yields an empty list and then an invalid QVariant, so
    // the result is a default HttpResponse and not a crash. fault() behaves the same way.
    HttpResponse response() const { return results.value(0).value(0).value<HttpResponse>(); }
    HttpFault fault() const { return faults.value(0).value(0).value<HttpFault>(); }

    // The call deletes itself once it is done, so this may turn null at any turn of the event
    // loop.
    QPointer<HttpCall> call;
    // The spies keep the signal arguments, so the response and the fault can still be read after
    // the call is gone.
    QSignalSpy results;
    QSignalSpy faults;
};
} // namespace

class TestHttpClient : public QObject
{
    Q_OBJECT
private slots:
    // Answers and recorded requests would otherwise leak from one test or data row into the next,
    // as the service lives as long as the test object.
    void init()
    {
        QVERIFY(service.listen());
        service.clearRequests();
        service.clearAnswers();
    }

    void getCarriesHeadersAndDecodesText()
    {
        // The byte e9 is é in ISO-8859-1 but not valid UTF-8 on its own, so text() gives "café"
        // only if it follows the charset in the Content-Type.
        FakeService::Answer a = FakeService::Answer::ok(QByteArray("caf\xe9", 4), "text/plain; charset=ISO-8859-1");
        a.headers.append({QByteArray("X-Answer"), QByteArray("42")});
        service.setAnswer("/feed", a);

        // The answer was set for /feed alone: the service finds it without the query, but records
        // the path with the query.
        Outcome o(HttpClient::get(QUrl(service.url("/feed?a=1")), this, {{"Accept-Charset", "UTF-8"}}));
        QVERIFY(o.wait());
        QCOMPARE(o.faults.count(), 0);
        const HttpResponse r = o.response();
        QCOMPARE(r.status, 200);
        QCOMPARE(r.text(), QString::fromUtf8("café"));
        // Header names are looked up without regard to case; the service sent it as X-Answer.
        QCOMPARE(r.header("x-answer"), QByteArray("42"));

        QCOMPARE(service.requestCount(), 1);
        const FakeService::Request seen = service.requests().first();
        QCOMPARE(seen.method, QByteArray("GET"));
        QCOMPARE(seen.path, QStringLiteral("/feed?a=1"));
        QCOMPARE(seen.header("Accept-Charset"), QByteArray("UTF-8"));
        // The call goes away by itself once it has answered.
        QTRY_VERIFY(o.call.isNull());
    }

    void postEncodesFormFields()
    {
        service.setAnswer("/screen/screen/k", FakeService::Answer::json("{}"));
        // The value holds the characters that mean something in a form body, and the second field
        // is empty, which must not make it disappear.
        const HttpFormFields form{{"screenKey", "a+b c&d=e/é"}, {"empty", ""}};
        Outcome o(HttpClient::post(QUrl(service.url("/screen/screen/k")), form, this));
        QVERIFY(o.wait());
        QCOMPARE(o.results.count(), 1);

        const FakeService::Request seen = service.requests("/screen/screen/k").value(0);
        QCOMPARE(seen.method, QByteArray("POST"));
        QVERIFY(seen.header("Content-Type").startsWith("application/x-www-form-urlencoded"));
        // A bare plus would be read as a space on the other side, so it has to travel as %2B.
        QVERIFY(seen.body.contains("a%2Bb"));
        QCOMPARE(seen.formValue("screenKey"), QString::fromUtf8("a+b c&d=e/é"));
        // Exactly two fields: the & and = inside the value did not split it, and the empty field
        // was sent.
        QCOMPARE(seen.formFields().size(), 2);
    }

    // For a GET the form goes into the address. It joins the existing query with &, and its plus
    // is encoded just as in a body.
    void getAppendsFormToQuery()
    {
        service.setAnswer("/forecast", FakeService::Answer::ok("x"));
        HttpRequest r = HttpRequest::get(QUrl(service.url("/forecast?w=1")));
        r.form = {{"noCacheControlVar", "1+2"}};
        Outcome o(HttpClient::send(r, this));
        QVERIFY(o.wait());
        QCOMPARE(service.requests().value(0).path, QStringLiteral("/forecast?w=1&noCacheControlVar=1%2B2"));
    }

    // A faultStatus of -1 means that the status is not checked: in those rows the service answers
    // 200 and the fault lies in a body that ends too early.
    void faults_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<qint64>("dropAfter");
        QTest::addColumn<QByteArray>("lengthHeader");
        QTest::addColumn<int>("faultStatus");

        QTest::newRow("404") << 404 << qint64(-1) << QByteArray() << 404;
        QTest::newRow("500") << 500 << qint64(-1) << QByteArray() << 500;
        QTest::newRow("304 outside 2xx") << 304 << qint64(-1) << QByteArray() << 304;
        QTest::newRow("dropped mid-body") << 200 << qint64(5) << QByteArray() << -1;
        QTest::newRow("body shorter than announced") << 200 << qint64(-1) << QByteArray("100") << -1;
    }

    void faults()
    {
        QFETCH(int, status);
        QFETCH(qint64, dropAfter);
        QFETCH(QByteArray, lengthHeader);
        QFETCH(int, faultStatus);

        FakeService::Answer a = FakeService::Answer::withStatus(status, QByteArray(1000, 'x'));
        a.dropAfter = dropAfter;
        // Announces 100 bytes, has 10 and closes after them. The short body must count as a fault
        // and not as a complete answer of 10 bytes.
        if (!lengthHeader.isEmpty()) {
            a.headers.append({QByteArray("Content-Length"), lengthHeader});
            a.body = QByteArray(10, 'x');
            a.dropAfter = 10;
        }
        service.setAnswer("/file", a);
        // The query carries a value that must not reach a log through the fault's text; the checks
        // at the end want the path in the text and the value left out.
        HttpRequest r = HttpRequest::get(QUrl(service.url("/file?_tc_ftoken=secret")));
        // Streaming is on so that body bytes could be handed out early; for an error status none
        // may be.
        r.streamBody = true;
        auto *call = HttpClient::send(r, this);
        QSignalSpy chunks(call, &HttpCall::dataReceived);
        Outcome o(call);
        QVERIFY(o.wait());
        QCOMPARE(o.results.count(), 0);
        QCOMPARE(o.faults.count(), 1);
        const HttpFault f = o.fault();
        QCOMPARE(f.kind, HttpFault::Kind::InputOutput);
        QCOMPARE(f.kindName(), QStringLiteral("ioError"));
        if (faultStatus >= 0) {
            QCOMPARE(f.status, faultStatus);
            QVERIFY2(f.message.contains(QString::number(status)), qPrintable(f.text()));
            // An error page is never handed out as content.
            QCOMPARE(chunks.count(), 0);
        }
        QVERIFY(f.text().contains(QStringLiteral("/file")));
        QVERIFY2(!f.text().contains(QStringLiteral("secret")), qPrintable(f.text()));
    }

    void refusedConnectionIsInputOutputError()
    {
        // Borrows a free port from the system and closes it again, so that nothing of this test
        // listens there. The port has to be read before close(), as a closed server reports 0.
        QTcpServer probe;
        QVERIFY(probe.listen(QHostAddress::LocalHost));
        const quint16 port = probe.serverPort();
        probe.close();
        Outcome o(HttpClient::get(QUrl(QStringLiteral("http://127.0.0.1:%1/x").arg(port)), this));
        QVERIFY(o.wait());
        QCOMPARE(o.faults.count(), 1);
        QCOMPARE(o.fault().kind, HttpFault::Kind::InputOutput);
    }

    void untrustedCertificateIsSecurityError()
    {
        QVERIFY(service.listenTls());
        // With an answer in place, a client that accepted the certificate would get a result and
        // fail this test.
        service.setAnswer("/secure", FakeService::Answer::ok("x"));
        Outcome o(HttpClient::get(QUrl(service.tlsUrl("/secure")), this));
        QVERIFY(o.wait());
        QCOMPARE(o.results.count(), 0);
        QCOMPARE(o.faults.count(), 1);
        QCOMPARE(o.fault().kind, HttpFault::Kind::Security);
        QCOMPARE(o.fault().kindName(), QStringLiteral("securityError"));
        // The connection ends in the TLS handshake, before any request is sent, so headers and
        // form fields never leave the client.
        QCOMPARE(service.requestCount("/secure"), 0);
    }

    void invalidAddressFailsLater()
    {
        Outcome o(HttpClient::get(QUrl(QStringLiteral("no address")), this));
        // Zero directly after the call: even an address without a scheme fails from the event
        // loop, which gives the caller time to connect.
        QCOMPARE(o.faults.count(), 0);
        QVERIFY(o.wait());
        QCOMPARE(o.fault().kind, HttpFault::Kind::InputOutput);
    }

    // Only http and https go out: a file (a setting or a record naming
    // one) is read only when the request names it the application's own.
    // A refusal comes later, as every fault does.
    void onlyWebSchemesLoad_data()
    {
        // The flag opens the file scheme and nothing else: a data address stays refused even when
        // it is marked as the application's own.
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("localFile");
        QTest::addColumn<bool>("loads");
        QTest::newRow("file") << "file" << false << false;
        QTest::newRow("file, upper case") << "FILE" << false << false;
        QTest::newRow("file, own copy") << "file" << true << true;
        QTest::newRow("ftp") << "ftp://127.0.0.1/x" << false << false;
        QTest::newRow("data") << "data:text/plain,secret" << false << false;
        QTest::newRow("data, as own copy") << "data:text/plain,secret" << true << false;
        QTest::newRow("qrc") << "qrc:/secret" << false << false;
    }

    void onlyWebSchemesLoad()
    {
        QFETCH(QString, address);
        QFETCH(bool, localFile);
        QFETCH(bool, loads);
        tolmaren::test::TempUserFolder folder;
        QFile file(folder.filePath("secret.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("secret");
        file.close();
        if (address.compare(QLatin1String("file"), Qt::CaseInsensitive) == 0)
            address = address + QStringLiteral("://") + QUrl::fromLocalFile(file.fileName()).path();
        HttpRequest r = HttpRequest::get(QUrl(address));
        r.localFile = localFile;
        Outcome o(HttpClient::send(r, this));
        QCOMPARE(o.results.count() + o.faults.count(), 0);
        QVERIFY(o.wait());
        QCOMPARE(o.results.count(), loads ? 1 : 0);
        if (loads) {
            QCOMPARE(o.response().body, QByteArray("secret"));
        } else {
            QCOMPARE(o.fault().kind, HttpFault::Kind::InputOutput);
            // The wording matters: an ftp address could also fail because nobody answers, and only
            // this text shows that it was refused by rule.
            QVERIFY2(o.fault().message.contains(QStringLiteral("not allowed")), qPrintable(o.fault().message));
        }
    }

    void hungServerTimesOutOnVirtualClock()
    {
        VirtualClock clock;
        FakeService::Answer a = FakeService::Answer::ok(QByteArray(100, 'x'));
        a.hold = true;
        service.setAnswer("/slow", a);
        HttpRequest r = HttpRequest::get(QUrl(service.url("/slow")));
        r.timeoutMs = 10000;
        Outcome o(HttpClient::send(r, this));
        // The request must have arrived before the clock moves, so that the timeout hits a server
        // that took the request and stays silent.
        QTRY_COMPARE_WITH_TIMEOUT(service.waitingCount(), 1, IO_WAIT);

        clock.advance(9999);
        QCOMPARE(o.faults.count(), 0);
        // 9999 + 1 reaches the limit of 10000 exactly. The fault is expected inside advance(), as
        // the event loop does not run before the check.
        clock.advance(1);
        QCOMPARE(o.faults.count(), 1);
        QCOMPARE(o.fault().kind, HttpFault::Kind::InputOutput);
        QVERIFY(o.fault().message.contains(QStringLiteral("timed out")));

        // The answer coming late changes nothing.
        service.releaseAll();
        QTest::qWait(50);
        QCOMPARE(o.results.count(), 0);
        QCOMPARE(o.faults.count(), 1);
    }

    void arrivingBytesRestartTheTimeout()
    {
        VirtualClock clock;
        FakeService::Answer a = FakeService::Answer::ok(QByteArray(100, 'x'));
        a.hold = true;
        // After its release the answer sends 40 of its 100 bytes and then stops, so it cannot
        // complete.
        a.stallAfter = 40;
        service.setAnswer("/stall", a);
        HttpRequest r = HttpRequest::get(QUrl(service.url("/stall")));
        r.timeoutMs = 10000;
        Outcome o(HttpClient::send(r, this));
        QTRY_COMPARE_WITH_TIMEOUT(service.waitingCount(), 1, IO_WAIT);

        clock.advance(6000);
        service.release("/stall"); // headers and 40 bytes, then a stall
        // The bytes have to be received before the next step. Otherwise the timeout would still
        // count from the start and fire at 10 s.
        QTRY_COMPARE_WITH_TIMEOUT(o.call->bytesReceived(), qint64(40), IO_WAIT);
        clock.advance(6000); // 12 s after the start, 6 s after the last bytes
        QCOMPARE(o.faults.count(), 0);
        // Now 16 s after the start and exactly 10 s after the last bytes at 6 s, which is when the
        // restarted timeout runs out.
        clock.advance(4000);
        QCOMPARE(o.faults.count(), 1);
        QVERIFY(o.fault().message.contains(QStringLiteral("timed out")));
    }

    void tricklingAnswerFailsAtItsDeadline()
    {
        VirtualClock clock;
        FakeService::Answer a = FakeService::Answer::ok(QByteArray(1000, 'x'));
        a.trickleAfter = 10;
        a.trickleEveryMs = 5;
        service.setAnswer("/trickle", a);
        HttpRequest r = HttpRequest::get(QUrl(service.url("/trickle")));
        r.timeoutMs = 10000;
        // The timeout restarts with each arrival, the deadline does not: it counts from the start
        // and ends even a transfer that keeps moving.
        r.deadlineMs = 30000;
        Outcome o(HttpClient::send(r, this));
        // A byte inside every inactivity period, never the whole answer.
        for (int step = 0; step < 5; ++step) {
            // The call may already be gone if it ended too early. The check below then fails for
            // want of a call and never follows a null pointer.
            const qint64 before = o.call ? o.call->bytesReceived() : -1;
            QTRY_VERIFY_WITH_TIMEOUT(o.call && o.call->bytesReceived() > before, IO_WAIT);
            // Five steps of 5999 make 29995, each below the timeout of 10000. The 5 ms after the
            // loop reach the deadline of 30000, so the fault can only come from there.
            clock.advance(5999);
        }
        QCOMPARE(o.faults.count(), 0);
        clock.advance(5);
        QCOMPARE(o.faults.count(), 1);
        QCOMPARE(o.fault().kind, HttpFault::Kind::InputOutput);
        QVERIFY(o.fault().message.contains(QStringLiteral("not complete after 30000 ms")));
        QCOMPARE(o.results.count(), 0);
    }

    // The body is 5000 bytes. The cap is inclusive, so 5000 passes, and 0 means no cap.
    void answerPastTheCapFails_data()
    {
        QTest::addColumn<bool>("streamed");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<bool>("fails");
        QTest::newRow("read, past the cap") << false << qint64(4096) << true;
        QTest::newRow("streamed, past the cap") << true << qint64(4096) << true;
        QTest::newRow("read, at the cap") << false << qint64(5000) << false;
        QTest::newRow("read, no cap") << false << qint64(0) << false;
    }

    void answerPastTheCapFails()
    {
        QFETCH(bool, streamed);
        QFETCH(qint64, cap);
        QFETCH(bool, fails);
        service.setAnswer("/big", FakeService::Answer::ok(QByteArray(5000, 'x')));
        HttpRequest r = HttpRequest::get(QUrl(service.url("/big")));
        r.streamBody = streamed;
        r.maxBodyBytes = cap;
        auto *call = HttpClient::send(r, this);
        qint64 handedOut = 0;
        // Connected after send() and still in time, as no chunk is handed out before the event
        // loop runs.
        connect(call, &HttpCall::dataReceived, this, [&](const QByteArray &chunk) { handedOut += chunk.size(); });
        Outcome o(call);
        QVERIFY(o.wait());
        QCOMPARE(o.faults.count(), fails ? 1 : 0);
        if (fails) {
            QVERIFY(o.fault().message.contains(QStringLiteral("Answer too large")));
            // A streaming caller never receives more than the cap, not even in the chunk that
            // crosses it. In the row that reads the body nothing is handed out, so this holds
            // trivially.
            QVERIFY(handedOut <= cap);
        } else {
            // The sum fits both ways of delivery: a streamed body counts in handedOut, a collected
            // one in the response.
            QCOMPARE(o.response().body.size() + handedOut, qint64(5000));
        }
    }

    void cancelSilencesTheCall()
    {
        FakeService::Answer a = FakeService::Answer::ok("late");
        a.hold = true;
        service.setAnswer("/held", a);
        Outcome o(HttpClient::get(QUrl(service.url("/held")), this));
        QTRY_COMPARE_WITH_TIMEOUT(service.waitingCount(), 1, IO_WAIT);
        o.call->cancel();
        // The call stops being pending at once, while the object itself goes away later through
        // the event loop.
        QVERIFY(!o.call->pending());
        // Released after the cancel, so that a real answer is on offer and would show if the call
        // still listened.
        service.releaseAll();
        QTRY_VERIFY(o.call.isNull());
        QTest::qWait(50);
        QCOMPARE(o.results.count() + o.faults.count(), 0);
    }

    void streamedBodyComesInChunks()
    {
        QByteArray body;
        // A repeating alphabet and not a single letter, so that a lost or swapped chunk shows in
        // the comparison and not only in the length.
        for (int i = 0; i < 200000; ++i)
            body += char('a' + i % 26);
        service.setAnswer("/video.mp4", FakeService::Answer::ok(body, "video/mp4"));
        HttpRequest r = HttpRequest::get(QUrl(service.url("/video.mp4")));
        r.streamBody = true;
        auto *call = HttpClient::send(r, this);
        QByteArray streamed;
        connect(call, &HttpCall::dataReceived, this, [&](const QByteArray &chunk) { streamed += chunk; });
        Outcome o(call);
        QVERIFY(o.wait());
        QCOMPARE(o.results.count(), 1);
        // Streamed bytes go out through dataReceived only and are not collected a second time in
        // the response.
        QVERIFY(o.response().body.isEmpty());
        QCOMPARE(streamed, body);
    }

    // Both ends of a range count: 2-5 of the ten bytes gives the four bytes 2345. The status 206
    // is a success like 200, so it arrives as a result and not as a fault.
    void rangeRequests()
    {
        service.setAnswer("/clip", FakeService::Answer::ok("0123456789"));
        Outcome o(HttpClient::get(QUrl(service.url("/clip")), this, {{"Range", "bytes=2-5"}}));
        QVERIFY(o.wait());
        QCOMPARE(o.response().status, 206);
        QCOMPARE(o.response().body, QByteArray("2345"));
        QCOMPARE(o.response().header("Content-Range"), QByteArray("bytes 2-5/10"));
    }

private:
    FakeService service;
};

TOLMAREN_TEST_MAIN(TestHttpClient)
#include "tst_httpclient.moc"
