#pragma once

#include <QMetaType>
#include <QString>
#include <QUrl>

namespace tolmaren::platform {

// Why a request failed. A TLS failure is a security error; a status outside
// 2xx, a transport error, a timeout and a short body are input/output errors.
class HttpFault
{
public:
    enum class Kind { Security, InputOutput };

    Kind kind = Kind::InputOutput;
    // The HTTP status when an answer came, else 0.
    int status = 0;
    QString message;
    // The address, without its query (which may carry signed parameters).
    QString detail;
    // The transfer was ended for taking too long: nothing arrived for a
    // while, or it was not complete by its deadline.
    bool timedOut = false;

    bool isSecurity() const { return kind == Kind::Security; }
    // "securityError" or "ioError".
    QString kindName() const;
    // The message and the detail, joined by a blank.
    QString text() const;

    static HttpFault security(const QUrl &url, const QString &message);
    static HttpFault inputOutput(const QUrl &url, const QString &message, int status = 0);
    // The address as fault texts show it.
    static QString describeUrl(const QUrl &url);
    // The address as a screen or a log may show it: without user
    // information, query (which may hold keys) and fragment.
    static QString withoutSecrets(const QUrl &url);
};

} // namespace tolmaren::platform

Q_DECLARE_METATYPE(tolmaren::platform::HttpFault)
