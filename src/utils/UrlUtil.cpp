#include "utils/UrlUtil.h"

#include <QUrl>

namespace tolmaren::utils {

std::optional<QString> UrlUtil::pathSegment(const QString &text)
{
    // QUrl decodes "%2E" back to ".", so a dot segment cannot be escaped.
    if (text == QLatin1String(".") || text == QLatin1String(".."))
        return std::nullopt;
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

} // namespace tolmaren::utils
