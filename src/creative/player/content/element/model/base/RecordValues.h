#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tolmaren::creative::player::content::element::model::base {

// Small helpers shared by the record readers and writers.
class RecordValues
{
public:
    RecordValues() = delete;

    // A record is given when its value reads as true; an object gives its
    // keys, any other such value counts as an object without keys.
    static bool hasRecord(const QJsonValue &record);
    static QJsonObject keysOf(const QJsonValue &record);

    // The key is there and not null.
    static bool isSet(const QJsonObject &record, const QString &key);

    // None is written as null.
    static QJsonValue fromText(const std::optional<QString> &text);

    // The object already under the key in a write-back target, else a new one.
    static QJsonObject existingObject(const QJsonObject &target, const QString &key);
};

} // namespace tolmaren::creative::player::content::element::model::base
