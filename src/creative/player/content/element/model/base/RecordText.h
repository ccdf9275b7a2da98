#pragma once

#include <QJsonObject>
#include <QString>

namespace tolmaren::creative::player::content::element::model::base {

// The text form of a record: its written-back JSON, compact, with the values
// of secret keys (the social-network token, the FTP password) masked at any
// depth, so that a record can be logged as it is.
class RecordText
{
public:
    RecordText() = delete;

    static inline const QString MASK = QStringLiteral("****");

    static QString masked(const QJsonObject &record);
    static QJsonObject maskSecrets(const QJsonObject &record);
    static bool isSecretKey(const QString &key);
};

} // namespace tolmaren::creative::player::content::element::model::base
