/*
 * Copies a JSON record with the values of secret keys replaced, then prints the copy as compact
 * JSON; maskSecrets and maskValue call each other to reach nested objects and lists.
 */
#include "creative/player/content/element/model/base/RecordText.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace tolmaren::creative::player::content::element::model::base {

namespace {
QJsonValue maskValue(const QJsonValue &value)
{
    if (value.isObject())
        return RecordText::maskSecrets(value.toObject());
    if (value.isArray()) {
        QJsonArray out;
        for (const QJsonValue &v : value.toArray())
            out.append(maskValue(v));
        return out;
    }
    return value;
}
} // namespace

bool RecordText::isSecretKey(const QString &key)
{
    // The match is exact and case-sensitive, so a new secret key has to be added here to be
    // masked.
    return key == QLatin1String("token") || key == QLatin1String("pswdId");
}

QJsonObject RecordText::maskSecrets(const QJsonObject &record)
{
    QJsonObject out;
    for (auto it = record.begin(); it != record.end(); ++it) {
        // A null secret stays null, so a log still shows it was unset. Any other secret value,
        // even an object or a list, is replaced whole.
        if (isSecretKey(it.key()) && !it.value().isNull())
            out.insert(it.key(), MASK);
        else
            out.insert(it.key(), maskValue(it.value()));
    }
    return out;
}

QString RecordText::masked(const QJsonObject &record)
{
    return QString::fromUtf8(QJsonDocument(maskSecrets(record)).toJson(QJsonDocument::Compact));
}

} // namespace tolmaren::creative::player::content::element::model::base
