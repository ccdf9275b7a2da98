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

    // Neither absent nor null.
    static bool isSet(const QJsonValue &value);

    // None is written as null.
    static QJsonValue fromText(const std::optional<QString> &text);
};

} // namespace tolmaren::creative::player::content::element::model::base
