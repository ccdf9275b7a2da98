#include "platform/net/HttpClient.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QPointer>

namespace tolmaren::platform {

QNetworkAccessManager &HttpClient::manager()
{
    static QPointer<QNetworkAccessManager> nam;
    if (!nam) {
        nam = new QNetworkAccessManager(QCoreApplication::instance());
        nam->setAutoDeleteReplies(false);
        // Deleted while the application object still exists, ahead of its
        // children: once it is gone, Qt's HTTP thread delivers no more events,
        // so the requests it still holds (aborted, or not yet cleaned up)
        // would never be deleted as the manager ends that thread.
        qAddPostRoutine([] { delete nam.data(); });
    }
    return *nam;
}

HttpCall *HttpClient::send(const HttpRequest &request, QObject *parent)
{
    auto *call = new HttpCall(request, parent);
    call->start(manager());
    return call;
}

HttpCall *HttpClient::get(const QUrl &url, QObject *parent, const HttpHeaders &headers)
{
    HttpRequest r = HttpRequest::get(url);
    r.headers = headers;
    return send(r, parent);
}

HttpCall *HttpClient::post(const QUrl &url, const HttpFormFields &form, QObject *parent, const HttpHeaders &headers)
{
    HttpRequest r = HttpRequest::post(url, form);
    r.headers = headers;
    return send(r, parent);
}

} // namespace tolmaren::platform
