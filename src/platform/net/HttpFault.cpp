/*
 * Builds the fault value for a failed request and the texts shown for it. Both factories pass the
 * address through describeUrl(), so user information, query and fragment are gone before text()
 * joins it to the message. timedOut stays false unless a caller sets it.
 */
#include "platform/net/HttpFault.h"

namespace tolmaren::platform {

QString HttpFault::kindName() const
{
    return kind == Kind::Security ? QStringLiteral("securityError") : QStringLiteral("ioError");
}

QString HttpFault::text() const
{
    if (detail.isEmpty())
        return message;
    return message + QLatin1Char(' ') + detail;
}

HttpFault HttpFault::security(const QUrl &url, const QString &message)
{
    HttpFault f;
    f.kind = Kind::Security;
    f.message = message;
    f.detail = describeUrl(url);
    return f;
}

HttpFault HttpFault::inputOutput(const QUrl &url, const QString &message, int status)
{
    HttpFault f;
    f.kind = Kind::InputOutput;
    f.status = status;
    f.message = message;
    f.detail = describeUrl(url);
    return f;
}

QString HttpFault::describeUrl(const QUrl &url)
{
    // An empty address leaves the detail empty, so text() adds no trailing blank.
    if (url.isEmpty())
        return QString();
    return QStringLiteral("URL: ") + withoutSecrets(url);
}

QString HttpFault::withoutSecrets(const QUrl &url)
{
    return url.toString(QUrl::RemoveQuery | QUrl::RemoveUserInfo | QUrl::RemoveFragment);
}

} // namespace tolmaren::platform
