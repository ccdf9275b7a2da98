#pragma once

#include "platform/net/HttpCall.h"

class QNetworkAccessManager;

namespace tolmaren::platform {

// The application's HTTP client over its one QNetworkAccessManager.
class HttpClient
{
public:
    static QNetworkAccessManager &manager();

    // Sends the request. The call is a child of parent, so it dies with it;
    // see HttpCall for what it sends. Only http and https addresses go out
    // (and files the request names the application's own); any other fails
    // later, from the event loop, like every fault.
    static HttpCall *send(const HttpRequest &request, QObject *parent);
    static HttpCall *get(const QUrl &url, QObject *parent, const HttpHeaders &headers = {});
    static HttpCall *post(const QUrl &url, const HttpFormFields &form, QObject *parent, const HttpHeaders &headers = {});
};

} // namespace tolmaren::platform
