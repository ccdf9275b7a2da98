// Serves a folder of sample screens on 127.0.0.1 so that the player can run
// without the real service:
//   fakeservice [--port N] [--folder DIR]
#include "support/fakeservice/FakeService.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTextStream>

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
    parser.addOption(portOption);
    parser.addOption(folderOption);
    parser.process(app);

    QTextStream err(stderr);
    bool ok = false;
    const uint port = parser.value(portOption).toUInt(&ok);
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
    QObject::connect(&service, &tolmaren::test::FakeService::requestReceived, &app,
                     [&err](const tolmaren::test::FakeService::Request &r) {
                         err << r.method << ' ' << r.pathOnly() << Qt::endl;
                     });
    if (!service.listen(quint16(port))) {
        err << "fakeservice: cannot listen on port " << port << Qt::endl;
        return 1;
    }
    // Samples that name the service itself (a web page's address) hold
    // "{{service}}", which becomes its address on this run.
    QDirIterator files(folder, QDir::Files, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        QFile file(files.next());
        if (file.size() > 1024 * 1024 || !file.open(QIODevice::ReadOnly))
            continue;
        QByteArray body = file.readAll();
        if (!body.contains("{{service}}"))
            continue;
        body.replace("{{service}}", service.url().toUtf8());
        service.setAnswer(QDir(folder).relativeFilePath(file.fileName()).prepend(u'/'),
                          tolmaren::test::FakeService::Answer::ok(body, "application/json"));
    }
    QTextStream(stdout) << service.url() << Qt::endl;
    err << "fakeservice: serving " << QDir(folder).absolutePath() << " on " << service.url() << Qt::endl;
    return app.exec();
}
