#pragma once

// The FTP proxy as the gallery tests script it on the fake service: list
// answers, and each file request answered by the answer set for its name.

#include "support/fakeservice/FakeService.h"

#include <QHash>
#include <QObject>
#include <QUrlQuery>

namespace tolmaren::test {

struct FtpProxyScript {
    FtpProxyScript(FakeService &service, const QString &appServerPath)
        : service(service)
        , list(appServerPath + QStringLiteral("/media/ftpList"))
        , fetch(appServerPath + QStringLiteral("/media/ftp"))
    {
        QObject::connect(&service, &FakeService::requestReceived, &context, [this](const FakeService::Request &r) {
            if (r.pathOnly() != fetch)
                return;
            const QString name = QUrlQuery(QUrl(this->service.url(r.path))).queryItemValue(QStringLiteral("fileName"), QUrl::FullyDecoded);
            this->service.setAnswer(fetch, files.value(name, FakeService::Answer::withStatus(404)));
        });
    }

    static QByteArray entry(const QString &name, qint64 size, qint64 modified = 1)
    {
        return QStringLiteral("<file modified=\"%1\" size=\"%2\">%3</file>").arg(modified).arg(size).arg(name).toUtf8();
    }
    // A list answer naming the files, with their sizes.
    void setList(const QList<QByteArray> &entries, FakeService::Answer answer = FakeService::Answer::ok({}, "text/xml"))
    {
        answer.body = "<?xml version=\"1.0\"?><files>" + entries.join("") + "</files>";
        service.setAnswer(list, answer);
    }
    // A file and its list entry.
    QByteArray addFile(const QString &name, const QByteArray &bytes, FakeService::Answer answer = FakeService::Answer::ok({}, "image/png"))
    {
        answer.body = bytes;
        files.insert(name, answer);
        return entry(name, bytes.size());
    }
    int listRequests() const { return service.requestCount(list); }
    int fileRequests() const { return service.requestCount(fetch); }

    FakeService &service;
    QString list;
    QString fetch;
    QHash<QString, FakeService::Answer> files;
    QObject context;
};

} // namespace tolmaren::test
