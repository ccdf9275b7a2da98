/*
 * Looks up answer headers and decodes the body with the charset that Content-Type names.
 */
#include "platform/net/HttpResponse.h"

#include <QStringDecoder>

namespace tolmaren::platform {

QByteArray HttpResponse::header(const QByteArray &name) const
{
    for (const auto &[n, v] : headers) {
        if (n.compare(name, Qt::CaseInsensitive) == 0)
            return v;
    }
    return {};
}

QString HttpResponse::text() const
{
    QByteArray charset = "UTF-8";
    const QByteArray type = header("Content-Type");
    for (QByteArray part : type.split(';')) {
        part = part.trimmed();
        if (part.toLower().startsWith("charset=")) {
            // The 8 skips "charset=", so Charset="iso-8859-1" gives iso-8859-1 once the quotes are
            // off. Lower-casing serves the test alone, and the last of several charset parts wins.
            charset = part.mid(8).trimmed();
            if (charset.size() >= 2 && charset.startsWith('"') && charset.endsWith('"'))
                charset = charset.mid(1, charset.size() - 2);
        }
    }
    QStringDecoder decoder(charset.constData());
    // A charset name without a decoder falls back to UTF-8.
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    return decoder.decode(body);
}

} // namespace tolmaren::platform
