#pragma once

#include "platform/net/HttpRequest.h"

#include <QMetaType>

namespace tolmaren::platform {

// A successful answer: a 2xx status, its headers and its body (empty when the
// body was streamed).
class HttpResponse
{
public:
    QUrl url;
    int status = 0;
    HttpHeaders headers;
    QByteArray body;

    // The first header of that name, compared without regard to case.
    QByteArray header(const QByteArray &name) const;
    // The body decoded by the charset of its content type, UTF-8 by default.
    QString text() const;
};

} // namespace tolmaren::platform

Q_DECLARE_METATYPE(tolmaren::platform::HttpResponse)
