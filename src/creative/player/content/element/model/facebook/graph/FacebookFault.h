#pragma once

#include <QMetaType>
#include <QString>

namespace tolmaren::platform {
class HttpFault;
}

namespace tolmaren::creative::player::content::element::model::facebook::graph {

// Why a graph request failed: a transport, security or HTTP status failure of
// the HTTP client, or an answer that does not decode. Its texts never hold an
// access token.
class FacebookFault
{
public:
    static inline const QString PARSING_ERROR_CODE = QStringLiteral("-1");
    static inline const QString PARSING_ERROR_MESSAGE = QStringLiteral("Parsing error");

    // "securityError" or "ioError" for the HTTP client's failures, "-1" for
    // an answer that does not decode.
    QString code;
    QString message;
    QString detail;
    // The HTTP status when an answer came, else 0.
    int status = 0;

    // The message and the detail, joined by a blank.
    QString text() const;

    // The HTTP client's failure with its texts, tokens masked.
    static FacebookFault fromHttpFault(const platform::HttpFault &fault);
    static FacebookFault parsingError(const QString &detail);
};

} // namespace tolmaren::creative::player::content::element::model::facebook::graph

Q_DECLARE_METATYPE(tolmaren::creative::player::content::element::model::facebook::graph::FacebookFault)
