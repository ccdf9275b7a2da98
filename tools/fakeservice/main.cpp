// Serves a folder of sample screens on 127.0.0.1 so that the player can run
// without the real service:
//   fakeservice [--port N] [--folder DIR] [--soak]
// --soak adds the soak screen (key 50a4c0de-0000-4000-8000-000000000015):
// sample pictures between a picture that trickles, one that never comes, an
// oversized picture and an oversized creative document.
#include "support/fakeservice/FakeService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

namespace {
using tolmaren::test::FakeService;

// Used in both answer paths and inside the screen answer, so the three cannot drift apart.
const QString SOAK_KEY = QStringLiteral("50a4c0de-0000-4000-8000-000000000015");

QJsonObject soakItem(const QString &creativeKey, int order)
{
    // Soak items differ only in key and order; the remaining fields are the same for each.
    return QJsonObject{{"duration", 6},
                       {"orderKey", order},
                       {"creativeKey", creativeKey},
                       {"startDate", "0000-00-00 00:00:00"},
                       {"expireDate", "9999-12-30 00:00:00"},
                       {"modified", 1},
                       {"creativeProperties", ""}};
}

void addSoakScreen(FakeService &service, const QString &folder)
{
    const QString backend = QStringLiteral("/PlayerBackend");
    service.setAnswer(backend + QStringLiteral("/screen/screen/") + SOAK_KEY,
                      FakeService::Answer::json(QJsonDocument(QJsonObject{{"screen", QJsonObject{{"key", SOAK_KEY}}}}).toJson()));
    // Good samples alternate with bad pictures, so a player has to get past a bad one to reach the
    // next good one. The sample pictures get no answer here and come from the folder.
    const QStringList keys{QStringLiteral("sample1.png"),      QStringLiteral("soak-trickle.png"),
                           QStringLiteral("sample-brand.png"), QStringLiteral("soak-hang.png"),
                           QStringLiteral("sample-welcome.png"), QStringLiteral("soak-huge.png"),
                           QStringLiteral("soak-huge.cnt")};
    QJsonArray items;
    // The size is read before the append, so the order keys run from 1 to 7.
    for (const QString &key : keys)
        items.append(soakItem(key, int(items.size()) + 1));
    service.setAnswer(backend + QStringLiteral("/screen/screenPlaylist/") + SOAK_KEY,
                      FakeService::Answer::json(QJsonDocument(QJsonObject{{"playlistItems", items}}).toJson()));

    QFile picture(folder + QStringLiteral("/PlayerBackend/creative/get/sample-night.png"));
    // The filler lets the soak screen work without the sample file. At 4096 bytes it is also
    // longer than the 200 sent at once, leaving 3896 bytes, or about 65 minutes of trickle.
    const QByteArray pictureBytes = picture.open(QIODevice::ReadOnly) ? picture.readAll() : QByteArray(4096, 'x');
    // One byte a second after the first 200: never silent, never done in time.
    FakeService::Answer trickle = FakeService::Answer::ok(pictureBytes, "image/png");
    trickle.trickleAfter = 200;
    service.setAnswer(backend + QStringLiteral("/creative/get/soak-trickle.png"), trickle);
    FakeService::Answer hang = FakeService::Answer::ok(pictureBytes, "image/png");
    // Nothing in this program releases held answers, so the request stays open until the client
    // gives up or the process ends.
    hang.hold = true;
    service.setAnswer(backend + QStringLiteral("/creative/get/soak-hang.png"), hang);
    // 80 MiB of zero bytes, built in memory at startup. It is not a real picture; only the size
    // matters.
    service.setAnswer(backend + QStringLiteral("/creative/get/soak-huge.png"),
                      FakeService::Answer::ok(QByteArray(80 * 1024 * 1024, '\0'), "image/png"));
    // Creative documents are fetched under getcontent, not get. The JSON is well formed, so a
    // client can object only to its 20 MiB of text.
    service.setAnswer(backend + QStringLiteral("/creative/getcontent/soak-huge.cnt"),
                      FakeService::Answer::json("{\"playerContent\": \"" + QByteArray(20 * 1024 * 1024, 'a') + "\"}"));
}
} // namespace

// Exit code 2 means a bad argument and 1 means that the port could not be opened; otherwise the
// event loop's code is returned.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("fakeservice"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Serves sample screens of the signage service on loopback."));
    parser.addHelpOption();
    QCommandLineOption portOption(QStringLiteral("port"), QStringLiteral("Port to listen on (0 picks a free one)."),
                                  QStringLiteral("port"), QStringLiteral("8080"));
    QCommandLineOption folderOption(QStringLiteral("folder"), QStringLiteral("Folder of sample answers."),
                                    QStringLiteral("folder"), QStringLiteral(TOLMAREN_FAKESERVICE_SAMPLES));
    QCommandLineOption soakOption(QStringLiteral("soak"), QStringLiteral("Add the soak screen of misbehaving answers."));
    parser.addOption(portOption);
    parser.addOption(folderOption);
    parser.addOption(soakOption);
    // Prints help or reports an unknown option and exits by itself, so the code below sees only
    // known options.
    parser.process(app);

    QTextStream err(stderr);
    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
    // Checked before the cast to quint16 further down, which would silently turn 70000 into 4464.
    if (!ok || port > 65535) {
        err << "fakeservice: bad port " << parser.value(portOption) << Qt::endl;
        return 2;
    }
    const QString folder = parser.value(folderOption);
    if (!QDir(folder).exists()) {
        err << "fakeservice: no folder " << folder << Qt::endl;
        return 2;
    }

    tolmaren::test::FakeService service;
    service.setFolder(folder);
    if (parser.isSet(soakOption))
        addSoakScreen(service, folder);
    // The lambda keeps a reference to err, which is declared before the service and so outlives
    // it.
    QObject::connect(&service, &tolmaren::test::FakeService::requestReceived, &app,
                     [&err](const tolmaren::test::FakeService::Request &r) {
                         err << r.method << ' ' << r.pathOnly() << Qt::endl;
                     });
    // Must come before the sample scan: with --port 0 the address that replaces the marker is
    // known only once the server listens.
    if (!service.listen(quint16(port))) {
        err << "fakeservice: cannot listen on port " << port << Qt::endl;
        return 1;
    }
    // Samples that name the service itself (a web page's address) hold
    // "{{service}}", which becomes its address on this run.
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        // Files over 1 MiB are not searched, which keeps large media out of memory; a marker in
        // one of them would be served as it stands.
        if (file.size() > 1024 * 1024 || !file.open(QIODevice::ReadOnly))
            continue;
        QByteArray body = file.readAll();
        if (!body.contains("{{service}}"))
            continue;
        body.replace("{{service}}", service.url().toUtf8());
        // The path below the folder becomes the request path: DIR/a/b.json answers /a/b.json.
        // Files without the marker get no entry here and are left to the folder set earlier.
        service.setAnswer(QDir(folder).relativeFilePath(file.fileName()).prepend(u'/'),
                          tolmaren::test::FakeService::Answer::ok(body, "application/json"));
    }
    // Standard output carries only the address, so a script can read the port that was picked.
    // Qt::endl flushes it before exec blocks; messages go to stderr.
    QTextStream(stdout) << service.url() << Qt::endl;
    err << "fakeservice: serving " << QDir(folder).absolutePath() << " on " << service.url() << Qt::endl;
    return app.exec();
}
