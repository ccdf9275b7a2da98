/*
 * Runs a FacebookGraph client against a local fake HTTP service and compares the addresses it
 * builds, the events it sends and the lines it logs with what is expected. A network test sets an
 * answer on the service, makes a client on a token record, attaches an Events recorder, starts a
 * load and spins the event loop until the event has come. The base address is a setting that
 * init() points at the service before a test or data row runs, so clients are made after it is
 * written. Held answers let a test decide when, and in what order, requests finish.
 */
#include "creative/player/content/element/model/facebook/graph/FacebookGraph.h"
#include "platform/net/HttpCall.h"
#include "platform/core/Platform.h"
#include "support/LogCapture.h"
#include "support/TempUserFolder.h"
#include "support/TestMain.h"
#include "support/fakeservice/FakeService.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QSettings>
#include <QTcpServer>
#include <QUrlQuery>

#include <memory>

using tolmaren::creative::player::content::element::model::facebook::FacebookTokenData;
using tolmaren::creative::player::content::element::model::facebook::graph::FacebookFault;
using tolmaren::creative::player::content::element::model::facebook::graph::FacebookFaultEvent;
using tolmaren::creative::player::content::element::model::facebook::graph::FacebookGraph;
using tolmaren::creative::player::content::element::model::facebook::graph::FacebookPaging;
using tolmaren::creative::player::content::element::model::facebook::graph::FacebookRequestToken;
using tolmaren::creative::player::content::element::model::facebook::graph::FacebookResultEvent;
using tolmaren::platform::HttpCall;
using tolmaren::platform::Platform;
using tolmaren::test::FakeService;
using tolmaren::test::LogCapture;
using tolmaren::test::TempUserFolder;
using tolmaren::test::VirtualClock;

using Ids = std::optional<QStringList>;

namespace {
// Upper limit in milliseconds for waits on real socket traffic. The waits end as soon as their
// condition holds, so a large value costs time only when a test fails.
constexpr int IO_WAIT = 15000;
// The path without its query. Where two queries need different answers, graphPath() supplies the
// path together with the query.
const QString FQL = QStringLiteral("/graph/fql");
// Holds +, /, = and &, which change meaning in a query unless they are percent-encoded, so an
// exact match after decoding shows that the encoding is right. The log checks search for its
// letter runs, so a new value must keep them or those checks no longer test anything.
const QString SECRET = QStringLiteral("EAAB+sEcReT/Tok=en&x");

// An empty token makes the record of a client that sends no access_token.
FacebookTokenData tokenRecord(const QString &token = SECRET)
{
    return FacebookTokenData(QJsonObject{{"appId", "77"}, {"userId", "5"}, {"userName", "Page"}, {"token", token}});
}

// Every event a client sends, in order.
struct Events {
    // Both lambdas capture this, so the connections use the member context as receiver and end
    // when the recorder is destroyed. Declare the recorder after the client where both are locals.
    explicit Events(FacebookGraph &graph)
    {
        QObject::connect(&graph, &FacebookGraph::facebookResult, &context,
                         [this](const FacebookResultEvent &e) { results.append(e); });
        QObject::connect(&graph, &FacebookGraph::facebookFault, &context,
                         [this](const FacebookFaultEvent &e) { faults.append(e); });
    }
    int count() const { return int(results.size() + faults.size()); }
    // Looks at the count before it spins the event loop, so events already received return at
    // once. More than n events also satisfy it; a test that needs an exact number compares count()
    // afterwards.
    bool waitFor(int n) const { return count() >= n || QTest::qWaitFor([&] { return count() >= n; }, IO_WAIT); }

    QObject context;
    QList<FacebookResultEvent> results;
    QList<FacebookFaultEvent> faults;
};

// The decoded `q` parameter of an address.
QString queryOf(const QString &address)
{
    // Full decoding turns %2B back into + and %26 into &, which gives the query text as it was
    // before it was put into the address.
    return QUrlQuery(QUrl(address)).queryItemValue(QStringLiteral("q"), QUrl::FullyDecoded);
}

QString selectText(const QString &ids, const QString &order, int limit)
{
    // The two-argument arg() fills %1 and %2 in one pass, then the limit takes the marker that is
    // left, %3. With "'9'", "modified asc" and 3 the text ends in "IN ('9') ORDER BY modified asc
    // LIMIT 3".
    return QStringLiteral("SELECT src_big FROM photo WHERE album_object_id IN (%1) ORDER BY %2 LIMIT %3")
        .arg(ids, order)
        .arg(limit);
}

int pendingCalls(const FacebookGraph &graph)
{
    // Relies on the client being the QObject ancestor of its calls. The pending() test leaves out
    // calls that have ended but are still children waiting to be deleted.
    int n = 0;
    for (const HttpCall *call : graph.findChildren<HttpCall *>())
        n += call->pending() ? 1 : 0;
    return n;
}
} // namespace

// One fake service lives as long as the test object and is shared by the tests; the user folder is
// replaced for each run of init().
class TestFacebookGraph : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // Both listeners must be up before init() asks the service for its address. The TLS one
        // serves the "tls" row of transportFaults().
        QVERIFY(service.listen());
        QVERIFY(service.listenTls());
    }

    void init()
    {
        // The new folder is in place before the settings are written. Clearing answers and
        // requests afterwards keeps requestCount() and requests().first() free of traffic from an
        // earlier test or row.
        folder = std::make_unique<TempUserFolder>();
        Platform::settings().setValue(QString::fromLatin1(FacebookGraph::GRAPH_URL_SETTING), service.url("/graph/"));
        service.clearAnswers();
        service.clearRequests();
    }

    void cleanup()
    {
        // Qt Test runs this even when a check has ended the test early, so answers still held by a
        // failed test are let go here.
        service.releaseAll();
        folder.reset();
    }

    void graphUrlIsASetting()
    {
        QCOMPARE(FacebookGraph::GRAPH_URL(), service.url("/graph/"));
        // Written without a closing slash but read back with one. The slash matters because the
        // client appends pieces such as "fql?q=" straight to the base.
        Platform::settings().setValue(QString::fromLatin1(FacebookGraph::GRAPH_URL_SETTING), service.url("/v2"));
        QCOMPARE(FacebookGraph::GRAPH_URL(), service.url("/v2/"));
        // With the setting gone the public address is the default. It need not be put back, since
        // init() writes it again before the next test.
        Platform::settings().remove(QString::fromLatin1(FacebookGraph::GRAPH_URL_SETTING));
        QCOMPARE(FacebookGraph::GRAPH_URL(), QStringLiteral("https://graph.facebook.com/"));
    }

    // The expected query is written through selectText(), so a row shows just the id list, order
    // and limit that should come out.
    void albumQuery_data()
    {
        QTest::addColumn<Ids>("ids");
        QTest::addColumn<int>("limit");
        QTest::addColumn<QString>("order");
        QTest::addColumn<QString>("query");

        const QString likes = FacebookGraph::PHOTOS_ORDER_BY_LIKES;
        const QString modified = FacebookGraph::PHOTOS_ORDER_BY_MODIFIED;
        QTest::newRow("two ids, by likes") << Ids(QStringList{"1", "2"}) << 25 << likes << selectText("'1','2'", likes, 25);
        QTest::newRow("by comments") << Ids(QStringList{"9"}) << 3 << FacebookGraph::PHOTOS_ORDER_BY_COMMENTS
                                     << selectText("'9'", "comment_info.comment_count desc", 3);
        // This order is let through unchanged, although it is not the default one.
        QTest::newRow("modified asc kept") << Ids(QStringList{"9"}) << 3 << "modified asc" << selectText("'9'", "modified asc", 3);
        // Limits below 1 are raised to 1, so 0 and -3 give the same query.
        QTest::newRow("limit 0") << Ids(QStringList{"1"}) << 0 << modified << selectText("'1'", modified, 1);
        QTest::newRow("limit -3") << Ids(QStringList{"1"}) << -3 << modified << selectText("'1'", modified, 1);
        // An order that is not recognised is replaced by PHOTOS_ORDER_BY_MODIFIED instead of being
        // copied into the query. The comparison is case-sensitive: "MODIFIED ASC" gets the default
        // as well, not "modified asc".
        QTest::newRow("empty order") << Ids(QStringList{"1"}) << 5 << "" << selectText("'1'", modified, 5);
        QTest::newRow("other order") << Ids(QStringList{"1"}) << 5 << "created desc; DROP" << selectText("'1'", modified, 5);
        QTest::newRow("order in other case") << Ids(QStringList{"1"}) << 5 << "MODIFIED ASC" << selectText("'1'", modified, 5);
        // No list and an empty list are different cases: the first writes a bare 0 between the
        // brackets, the second leaves them empty.
        QTest::newRow("no list") << Ids() << 25 << modified << selectText("0", modified, 25);
        QTest::newRow("empty list") << Ids(QStringList{}) << 25 << modified << selectText("", modified, 25);
        // An id that holds a quote or a backslash is dropped whole, not escaped, because it would
        // otherwise end or alter the quoted text. Of the four ids, "1" and "4" remain, in their
        // order.
        QTest::newRow("quote and backslash left out")
            << Ids(QStringList{"1", "2') OR (1=1", "3\\", "4"}) << 25 << modified << selectText("'1','4'", modified, 25);
        // When no id survives the filter the query equals that of an empty list, not the 0 of an
        // absent one.
        QTest::newRow("all left out") << Ids(QStringList{"'"}) << 25 << modified << selectText("", modified, 25);
    }

    void albumQuery()
    {
        QFETCH(Ids, ids);
        QFETCH(int, limit);
        QFETCH(QString, order);
        QFETCH(QString, query);
        FacebookGraph graph(tokenRecord());
        const QString address = graph.getAlbumPhotoUrlsQueryUrl(ids, limit, order);
        QVERIFY2(address.startsWith(service.url("/graph/fql?q=")), qPrintable(address));
        // The decoded text is compared first, so a wrong query shows up readable; the next check
        // then compares the whole encoded address with the one getPublicFqlUrl() makes from the
        // same text.
        QCOMPARE(queryOf(address), query);
        QCOMPARE(address, graph.getPublicFqlUrl(query));
        // The token is added when the request is sent, not when the address is built, so addresses
        // handed to callers do not carry it.
        QVERIFY(!address.contains(QStringLiteral("access_token")));
    }

    void addressesAreEncoded()
    {
        FacebookGraph graph(tokenRecord());
        const QString base = service.url("/graph/");
        // Letters, digits and ~ . _ - stay as they are and the rest is percent-encoded. A space
        // becomes %20, not +, and a real + becomes %2B, so the two cannot be confused by the
        // receiver.
        QCOMPARE(graph.getPublicFqlUrl(QStringLiteral("a b'c&d=e+f/(1,2)~._-")),
                 base + QStringLiteral("fql?q=a%20b%27c%26d%3De%2Bf%2F%281%2C2%29~._-"));
        QCOMPARE(graph.getPictureUrl(QStringLiteral("123"), FacebookGraph::PICTURE_COVER), base + QStringLiteral("123/picture?type=album"));
        // The slashes inside the id become %2F, so the id remains one path segment and cannot
        // change which path is asked for. The question mark and the & are encoded for the same
        // reason: neither may start or split the query.
        QCOMPARE(graph.getPictureUrl(QStringLiteral("1/../x?y"), QStringLiteral("a&b")),
                 base + QStringLiteral("1%2F..%2Fx%3Fy/picture?type=a%26b"));
    }

    void masking_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("masked");
        QTest::newRow("none") << "HTTP status 500" << "HTTP status 500";
        // Everything after the mark is cut, not just the token value, so "&other=1 failed" is lost
        // too. The filter needs no knowledge of where a token ends.
        QTest::newRow("in the middle") << "GET /fql?q=x&access_token=abc&other=1 failed"
                                       << "GET /fql?q=x&access_token=****";
        // The colon form is rewritten to the equals form, so masked texts look the same whichever
        // way the token was written.
        QTest::newRow("colon form") << "OAuthException access_token: abc is invalid" << "OAuthException access_token=****";
        // With both forms present the earlier one decides the cut. This row and the next swap the
        // forms; a filter that searched for one form first would leave the other's value standing
        // in one of them.
        QTest::newRow("both, equals first") << "a access_token=x b access_token: y" << "a access_token=****";
        QTest::newRow("both, colon first") << "a access_token: x b access_token=y" << "a access_token=****";
        QTest::newRow("at the start") << "access_token=abc" << "access_token=****";
        QTest::newRow("empty") << "" << "";
    }

    void masking()
    {
        QFETCH(QString, text);
        QFETCH(QString, masked);
        QCOMPARE(FacebookGraph::filterErrorMessage(text), masked);
    }

    void albumPhotosArriveInAnswerOrder()
    {
        // Captures down to TRACE, so the search for token text at the end also covers the detailed
        // lines about addresses.
        LogCapture log(tolmaren::log::LogLevel::TRACE);
        // Escaped, not raw: moc misreads some raw strings that hold "//".
        service.setAnswer(FQL, FakeService::Answer::json("{\"data\": [{\"src_big\": \"https://cdn.example/a.jpg\"}, {\"pid\": \"2\"}, "
                                                         "{\"src_big\": \"https://cdn.example/c.jpg\"}], "
                                                         "\"paging\": {\"next\": \"https://graph/next?access_token=EAAB\"}}"));
        FacebookGraph graph(tokenRecord());
        // Attached before the load starts, so no event can be missed.
        Events events(graph);

        const FacebookRequestToken token = graph.loadAlbumPhotoUrls(QStringList{"10", "20"}, 25, FacebookGraph::PHOTOS_ORDER_BY_LIKES);
        QVERIFY(!token.isNull());
        QCOMPARE(token.facebookEventPrefix(), QStringLiteral("facebookAlbums"));
        QCOMPARE(events.count(), 0); // never inside the call
        QVERIFY(events.waitFor(1));
        QCOMPARE(events.faults.size(), 0);
        QCOMPARE(events.results.size(), 1);
        const FacebookResultEvent &result = events.results.first();
        QCOMPARE(result.type, FacebookGraph::ALBUMS_RESULT_EVENT);
        QVERIFY(result.token == token);
        // The entry without src_big gives an empty string instead of being skipped, so position i
        // in the list still belongs to entry i of the data array.
        QCOMPARE(result.value.toStringList(),
                 (QStringList{"https://cdn.example/a.jpg", "", "https://cdn.example/c.jpg"}));
        QCOMPARE(pendingCalls(graph), 0);

        // The answer carries a "next" address, but it is not followed: one load makes one request.
        QCOMPARE(service.requestCount(), 1);
        const FakeService::Request seen = service.requests().first();
        QCOMPARE(seen.method, QByteArray("GET"));
        QCOMPARE(seen.pathOnly(), FQL);
        // The service records the path and query alone; service.url() makes a full address of it
        // again so that QUrl can split it.
        const QUrlQuery sent(QUrl(service.url(seen.path)));
        QCOMPARE(sent.queryItemValue("q", QUrl::FullyDecoded), selectText("'10','20'", "like_info.like_count desc", 25));
        // An exact match means that the +, /, = and & of the token survived encoding, transport
        // and decoding.
        QCOMPARE(sent.queryItemValue("access_token", QUrl::FullyDecoded), SECRET);

        QVERIFY(log.contains(QStringLiteral("[FacebookGraph#")));
        QVERIFY(log.contains(QStringLiteral(".send] loading url ") + service.url("/graph/fql?q=")));
        QVERIFY(log.contains(QStringLiteral("access_token=****")));
        // Searches for letter runs rather than the whole token, because an encoded token in a
        // logged address would not match the plain one. The token text in the answer's paging
        // address must stay out of the log too.
        for (const QString &line : log.lines()) {
            QVERIFY2(!line.contains(QStringLiteral("sEcReT")) && !line.contains(QStringLiteral("EAAB")), qPrintable(line));
        }
    }

    void emptyTokenIsNotSent()
    {
        // The answer is valid and empty, so the result event shows that the request works without
        // a token. The parameter is left out altogether, not sent with an empty value.
        service.setAnswer(FQL, FakeService::Answer::json(R"({"data": []})"));
        FacebookGraph graph(tokenRecord(QString()));
        Events events(graph);
        graph.loadAlbumPhotoUrls(QStringList{"1"}, 1, QString());
        QVERIFY(events.waitFor(1));
        QCOMPARE(events.results.size(), 1);
        QCOMPARE(events.results.first().value.toStringList(), QStringList());
        QVERIFY(!service.requests().first().path.contains(QStringLiteral("access_token")));
    }

    // The parses column decides whether a result or a fault is expected. The logged column is a
    // part of some log line; an empty one means that the row does not look at the log.
    void unusualAnswers_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("parses");
        QTest::addColumn<QStringList>("urls");
        QTest::addColumn<QString>("logged");

        QTest::newRow("empty data") << QByteArray(R"({"data": []})") << true << QStringList() << QString();
        // Readable JSON without a data array is not a fault: the listener gets an empty list and
        // the log tells why. The next row shows that an object under "data" is treated the same
        // way.
        QTest::newRow("no data") << QByteArray(R"({"paging": {}})") << true << QStringList() << "answer without a data array";
        QTest::newRow("data no array") << QByteArray(R"({"data": {"src_big": "x"}})") << true << QStringList()
                                       << "answer without a data array";
        // An error object that arrives as a normal answer also ends in a result with an empty
        // list. The service's message goes to the log through the masking, which cuts it at the
        // token. Compare the "status400" kind in transportFaults(), where the HTTP status makes it
        // a fault.
        QTest::newRow("error object")
            << QByteArray(R"({"error": {"message": "Invalid OAuth access_token: EAAB", "type": "OAuthException", "code": 190}})")
            << true << QStringList() << "the service says: Invalid OAuth access_token=****";
        QTest::newRow("top-level array") << QByteArray(R"([{"src_big": "x"}])") << true << QStringList()
                                         << "answer without a data array";
        // Each of the five entries yields one string: null, a number, and objects whose src_big is
        // a number or null give empty ones, and the last gives "u". A number such as 12 is not
        // turned into text.
        QTest::newRow("odd entries") << QByteArray(R"({"data": [null, 7, {"src_big": 12}, {"src_big": null}, {"src_big": "u"}]})")
                                     << true << QStringList{"", "", "", "", "u"} << QString();
        // Single quotes, trailing commas and a comment are accepted, so the reader is more
        // tolerant than the JSON standard. Replacing it with a strict parser would turn this row
        // into a fault.
        QTest::newRow("lenient JSON") << QByteArray("{\"data\": [{'src_big': 'u',},], /* note */}") << true << QStringList{"u"}
                                      << QString();
        QTest::newRow("not JSON") << QByteArray("<html>502 Bad Gateway</html>") << false << QStringList() << "Parsing error";
        QTest::newRow("cut short") << QByteArray(R"({"data": [{"src_big": "u")") << false << QStringList() << "Parsing error";
        // The word null is valid JSON, yet it is handled as a parsing failure, while the top-level
        // array above counts as parsed.
        QTest::newRow("null") << QByteArray("null") << false << QStringList() << "Parsing error";
        QTest::newRow("empty body") << QByteArray() << false << QStringList() << "Parsing error";
    }

    void unusualAnswers()
    {
        QFETCH(QByteArray, body);
        QFETCH(bool, parses);
        QFETCH(QStringList, urls);
        QFETCH(QString, logged);
        LogCapture log;
        service.setAnswer(FQL, FakeService::Answer::json(body));
        FacebookGraph graph(tokenRecord());
        Events events(graph);
        const FacebookRequestToken token = graph.loadAlbumPhotoUrls(QStringList{"1"}, 25, QString());
        QVERIFY(events.waitFor(1));
        // One request ends in one event, a result or a fault but not both.
        QCOMPARE(events.count(), 1);
        if (parses) {
            QCOMPARE(events.results.size(), 1);
            QCOMPARE(events.results.first().value.toStringList(), urls);
        } else {
            QCOMPARE(events.faults.size(), 1);
            const FacebookFaultEvent &fault = events.faults.first();
            QCOMPARE(fault.type, FacebookGraph::ALBUMS_FAULT_EVENT);
            QVERIFY(fault.token == token);
            // Code "-1" marks an answer that came but could not be read; failures of the transport
            // carry "ioError" or "securityError" instead.
            QCOMPARE(fault.fault.code, QStringLiteral("-1"));
            QCOMPARE(fault.fault.message, QStringLiteral("Parsing error"));
            QVERIFY(!fault.fault.detail.isEmpty());
        }
        if (!logged.isEmpty())
            QVERIFY2(log.contains(logged), qPrintable(log.lines().join('\n')));
    }

    // The kind column selects the setup in transportFaults(). A status of 0 means that no HTTP
    // status was received before the request failed.
    void transportFaults_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("status");
        QTest::newRow("server error") << "status500" << "ioError" << 500;
        QTest::newRow("refused with body") << "status400" << "ioError" << 400;
        QTest::newRow("dead server") << "refused" << "ioError" << 0;
        // The status had arrived before the connection was cut, so the fault carries 200. A good
        // status alone therefore does not make a result.
        QTest::newRow("dropped") << "dropped" << "ioError" << 200;
        QTest::newRow("silent server") << "timeout" << "ioError" << 0;
        // The certificate check fails before any HTTP exchange, hence status 0, and this kind has
        // a code of its own.
        QTest::newRow("untrusted certificate") << "tls" << "securityError" << 0;
        QTest::newRow("bad base address") << "badsetting" << "ioError" << 0;
    }

    void transportFaults()
    {
        QFETCH(QString, kind);
        QFETCH(QString, code);
        QFETCH(int, status);
        // Stands before the client is made, so that the timeout row can pass 30 seconds of waiting
        // at once.
        VirtualClock clock;
        LogCapture log(tolmaren::log::LogLevel::TRACE);
        const QString key = QString::fromLatin1(FacebookGraph::GRAPH_URL_SETTING);
        QTcpServer probe;
        if (kind == "status500") {
            service.setAnswer(FQL, FakeService::Answer::withStatus(500, "oops"));
        } else if (kind == "status400") {
            service.setAnswer(FQL, FakeService::Answer::withStatus(
                                       400, R"({"error": {"message": "bad access_token: EAAB", "code": 190}})"));
        } else if (kind == "refused") {
            // Listening for a moment obtains a free port from the system, and closing it leaves a
            // port where the connection is refused. The number is read before close(), because a
            // closed server reports port 0.
            QVERIFY(probe.listen(QHostAddress::LocalHost));
            const quint16 port = probe.serverPort();
            probe.close();
            Platform::settings().setValue(key, QStringLiteral("http://127.0.0.1:%1/graph/").arg(port));
        } else if (kind == "dropped") {
            FakeService::Answer a = FakeService::Answer::json("{\"data\": [{\"src_big\": \"https://cdn.example/a.jpg\"}]}");
            a.dropAfter = 10;
            service.setAnswer(FQL, a);
        } else if (kind == "timeout") {
            FakeService::Answer a = FakeService::Answer::json(R"({"data": []})");
            a.hold = true;
            service.setAnswer(FQL, a);
        } else if (kind == "tls") {
            Platform::settings().setValue(key, service.tlsUrl("/graph/"));
        } else if (kind == "badsetting") {
            // The space in the host and a port above 65535 make this address invalid. The failure
            // must still arrive as a fault event, like the ones from the network.
            Platform::settings().setValue(key, QStringLiteral("http://exa mple:99999/"));
        }

        FacebookGraph graph(tokenRecord());
        Events events(graph);
        const FacebookRequestToken token = graph.loadAlbumPhotoUrls(QStringList{"1"}, 25, QString());
        if (kind == "timeout") {
            // The clock moves only after the request has reached the service. Moved earlier, it
            // could pass before the timeout is running, and the fault would then not come.
            QTRY_COMPARE_WITH_TIMEOUT(service.waitingCount(), 1, IO_WAIT);
            clock.advance(30000);
        }
        QVERIFY(events.waitFor(1));
        QCOMPARE(events.results.size(), 0);
        QCOMPARE(events.faults.size(), 1);
        const FacebookFaultEvent &fault = events.faults.first();
        QCOMPARE(fault.type, FacebookGraph::ALBUMS_FAULT_EVENT);
        QVERIFY(fault.token == token);
        QCOMPARE(fault.fault.code, code);
        QCOMPARE(fault.fault.status, status);
        QVERIFY(!fault.fault.message.isEmpty());
        // The body of the "status400" answer contains token text, so the fault's own text has to
        // be masked as well as the log.
        QVERIFY2(!fault.fault.text().contains(QStringLiteral("EAAB")) && !fault.fault.text().contains(QStringLiteral("sEcReT")),
                 qPrintable(fault.fault.text()));
        QVERIFY(log.contains(QStringLiteral(".onFault] request failed: ")));
        for (const QString &line : log.lines())
            QVERIFY2(!line.contains(QStringLiteral("EAAB")) && !line.contains(QStringLiteral("sEcReT")), qPrintable(line));
        QCOMPARE(pendingCalls(graph), 0);
    }

    void eachAnswerNamesItsRequest()
    {
        FakeService::Answer first = FakeService::Answer::json(R"({"data": [{"src_big": "one"}]})");
        // The first answer is held while the second goes out at once, so the results come in the
        // reverse order of the loads. This shows that events are matched by token and not by
        // position.
        first.hold = true;
        service.setAnswer(graphPath("1"), first);
        service.setAnswer(graphPath("2"), FakeService::Answer::json(R"({"data": [{"src_big": "two"}]})"));
        // The token is empty because the answers are stored under paths from graphPath(), which
        // hold no access_token; a sent token would make the request path differ from them.
        FacebookGraph graph(tokenRecord(QString()));
        Events events(graph);
        const FacebookRequestToken a = graph.loadAlbumPhotoUrls(QStringList{"1"}, 25, QString());
        const FacebookRequestToken b = graph.loadAlbumPhotoUrls(QStringList{"2"}, 25, QString());
        QVERIFY(a != b);
        QVERIFY(events.waitFor(1));
        // The two requests travel independently, so the result of b may come before the service
        // has seen a. The release waits until a is really held.
        QTRY_COMPARE_WITH_TIMEOUT(service.waitingCount(), 1, IO_WAIT);
        service.release(graphPath("1"));
        QVERIFY(events.waitFor(2));
        QCOMPARE(events.results.size(), 2);
        QVERIFY(events.results.at(0).token == b);
        QCOMPARE(events.results.at(0).value.toStringList(), QStringList{"two"});
        QVERIFY(events.results.at(1).token == a);
        QCOMPARE(events.results.at(1).value.toStringList(), QStringList{"one"});
    }

    void cancelledRequestsSendNothing()
    {
        FakeService::Answer held = FakeService::Answer::json(R"({"data": [{"src_big": "x"}]})");
        held.hold = true;
        service.setDefaultAnswer(held);
        FacebookGraph graph(tokenRecord());
        Events events(graph);
        const FacebookRequestToken a = graph.loadAlbumPhotoUrls(QStringList{"1"}, 25, QString());
        const FacebookRequestToken b = graph.loadAlbumPhotoUrls(QStringList{"2"}, 25, QString());
        const FacebookRequestToken c = graph.loadAlbumPhotoUrls(QStringList{"3"}, 25, QString());
        // All three requests have reached the service before the first cancel, so cancel() is
        // tried on calls that are under way.
        QTRY_COMPARE_WITH_TIMEOUT(service.waitingCount(), 3, IO_WAIT);

        graph.cancel(a);
        // A second cancel, a null token and a token the client did not hand out are all without
        // effect: the two other calls stay pending.
        graph.cancel(a); // no longer pending
        graph.cancel(FacebookRequestToken());
        graph.cancel(FacebookRequestToken::create());
        QCOMPARE(pendingCalls(graph), 2);
        service.releaseAll();
        QVERIFY(events.waitFor(2));
        // The two expected events are in; the short extra wait gives an event of the cancelled
        // request time to show up before the count is compared.
        QTest::qWait(50);
        QCOMPARE(events.count(), 2);
        QVERIFY(events.results.at(0).token != a && events.results.at(1).token != a);

        // Clearing the results alone brings count() to 0, because both events were read from the
        // results above and so no fault is stored. The loads that follow also show that the client
        // can be used again after a cancel.
        events.results.clear();
        graph.loadAlbumPhotoUrls(QStringList{"4"}, 25, QString());
        graph.loadAlbumPhotoUrls(QStringList{"5"}, 25, QString());
        QTRY_COMPARE_WITH_TIMEOUT(service.waitingCount(), 2, IO_WAIT);
        graph.cancelAll();
        QCOMPARE(pendingCalls(graph), 0);
        service.releaseAll();
        QTest::qWait(100);
        QCOMPARE(events.count(), 0);
        Q_UNUSED(b);
        Q_UNUSED(c);
    }

    void destroyedClientSendsNothing()
    {
        FakeService::Answer held = FakeService::Answer::json(R"({"data": [{"src_big": "x"}]})");
        held.hold = true;
        service.setAnswer(FQL, held);
        // Held by pointer so that the client can be destroyed in the middle of a request, while
        // the recorder lives on to notice a late event.
        auto graph = std::make_unique<FacebookGraph>(tokenRecord());
        Events events(*graph);
        graph->loadAlbumPhotoUrls(QStringList{"1"}, 25, QString());
        QTRY_COMPARE_WITH_TIMEOUT(service.waitingCount(), 1, IO_WAIT);
        // The client goes first and the answer is released afterwards; the other order could
        // deliver the result before the destruction.
        graph.reset();
        service.releaseAll();
        QTest::qWait(100);
        QCOMPARE(events.count(), 0);
    }

    void listenerMayDeleteOrThrow()
    {
        service.setAnswer(FQL, FakeService::Answer::json(R"({"data": []})"));
        LogCapture log;
        {
            auto *graph = new FacebookGraph(tokenRecord());
            QPointer<FacebookGraph> alive(graph);
            // The listener deletes the sender from inside its own signal, so the client must not
            // touch its members after sending the event. The QPointer turns null once the object
            // is gone.
            connect(graph, &FacebookGraph::facebookResult, graph, [graph] { delete graph; });
            graph->loadAlbumPhotoUrls(QStringList{"1"}, 25, QString());
            QTRY_VERIFY_WITH_TIMEOUT(!alive, IO_WAIT);
        }
        {
            FacebookGraph graph(tokenRecord());
            Events events(graph);
            // Qt calls listeners in the order they were connected, so the recorder gets the result
            // before this one throws. The client has to catch the exception and log it, since it
            // must not travel on through the event loop.
            connect(&graph, &FacebookGraph::facebookResult, &graph, [] { throw std::runtime_error("listener bug"); });
            graph.loadAlbumPhotoUrls(QStringList{"1"}, 25, QString());
            QVERIFY(events.waitFor(1));
            QTRY_VERIFY_WITH_TIMEOUT(log.contains(QStringLiteral("listener failed: listener bug")), IO_WAIT);
        }
    }

    void tokenRecordIsKept()
    {
        FacebookGraph graph(tokenRecord());
        QCOMPARE(graph.tokenData().token(), SECRET);
        QCOMPARE(graph.tokenData().appId(), QStringLiteral("77"));
    }

    void paging_data()
    {
        QTest::addColumn<QJsonValue>("paging");
        QTest::addColumn<QStringList>("readings"); // after, before, next, previous; "-" for none

        // Four different values, so a reading taken from the wrong key would be noticed.
        QTest::newRow("full") << QJsonValue(QJsonObject{{"cursors", QJsonObject{{"after", "A"}, {"before", "B"}}},
                                                        {"next", "N"},
                                                        {"previous", "P"}})
                              << QStringList{"A", "B", "N", "P"};
        QTest::newRow("only next") << QJsonValue(QJsonObject{{"next", "N"}}) << QStringList{"-", "-", "N", "-"};
        QTest::newRow("none") << QJsonValue() << QStringList{"-", "-", "-", "-"};
        QTest::newRow("no object") << QJsonValue(QJsonArray{1}) << QStringList{"-", "-", "-", "-"};
        // Values of the wrong type count as absent: the number 3 is not turned into "3", and a
        // text under "cursors" is not searched for cursors.
        QTest::newRow("odd types") << QJsonValue(QJsonObject{{"cursors", "x"}, {"next", 3}, {"previous", QJsonValue::Null}})
                                   << QStringList{"-", "-", "-", "-"};
    }

    void paging()
    {
        QFETCH(QJsonValue, paging);
        QFETCH(QStringList, readings);
        const FacebookPaging p(paging);
        // Writes "-" for an absent reading, which keeps it apart from a reading that is present
        // but empty.
        const auto show = [](const std::optional<QString> &v) { return v ? *v : QStringLiteral("-"); };
        QCOMPARE((QStringList{show(p.cursorAfter()), show(p.cursorBefore()), show(p.next()), show(p.previous())}), readings);

        const FacebookPaging &empty = FacebookGraph::EMPTY_PAGING();
        QVERIFY(!empty.cursorAfter() && !empty.cursorBefore() && !empty.next() && !empty.previous());
    }

private:
    // The path and query the fake service sees for the query of one album.
    static QString graphPath(const QString &id)
    {
        // Uses the client's own address builder, so the encoding matches that of a real request.
        // The limit 25 and the empty order must equal those that eachAnswerNamesItsRequest()
        // passes, or the stored path would not match.
        const FacebookGraph graph{FacebookTokenData()};
        const QString address = graph.getAlbumPhotoUrlsQueryUrl(QStringList{id}, 25, QString());
        // Cuts off scheme, host and port by searching for "/graph/", which is there because init()
        // has set that base.
        return address.mid(address.indexOf(QStringLiteral("/graph/")));
    }

    FakeService service;
    std::unique_ptr<TempUserFolder> folder;
};

TOLMAREN_TEST_MAIN(TestFacebookGraph)
#include "tst_facebookgraph.moc"
