/*
 * Builds requests and turns their form fields into encoded bytes, which effectiveUrl() adds to the
 * address of a GET.
 */
#include "platform/net/HttpRequest.h"

namespace tolmaren::platform {

HttpRequest::HttpRequest(const QUrl &u, Method m)
    : url(u)
    , method(m)
{
}

HttpRequest HttpRequest::get(const QUrl &url)
{
    return HttpRequest(url, Method::Get);
}

HttpRequest HttpRequest::post(const QUrl &url, const HttpFormFields &form)
{
    HttpRequest r(url, Method::Post);
    r.form = form;
    return r;
}

HttpRequest &HttpRequest::header(const QByteArray &name, const QByteArray &value)
{
    headers.append({name, value});
    return *this;
}

QByteArray HttpRequest::encodeForm(const HttpFormFields &form)
{
    QByteArray out;
    for (const auto &[name, value] : form) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(name);
        // Written for an empty name or value too, so out is never empty after the first field and
        // the test for '&' holds.
        out += '=';
        out += QUrl::toPercentEncoding(value);
    }
    return out;
}

QUrl HttpRequest::effectiveUrl() const
{
    if (method != Method::Get || form.isEmpty())
        return url;
    QUrl u = url;
    // Taken fully encoded because the encoded fields are joined to it as text: a=1 with a field b
    // holding "x+y" gives a=1&b=x%2By.
    QByteArray query = u.query(QUrl::FullyEncoded).toLatin1();
    if (!query.isEmpty())
        query += '&';
    query += encodeForm(form);
    u.setQuery(QString::fromLatin1(query), QUrl::StrictMode);
    return u;
}

} // namespace tolmaren::platform
