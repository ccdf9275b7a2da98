#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

namespace tolmaren::creative::player::content::element::model::base {

template <class Owner>
class RecordFields;

// The base of the nested settings records that element records hold under
// their own keys. Each is built from the value under its key (nothing, null
// or a value that reads as false gives its defaults) and writes itself back.
class PlayerDataVO
{
public:
    explicit PlayerDataVO(const QJsonValue &record = QJsonValue());
    virtual ~PlayerDataVO() = default;

    PlayerDataVO(const PlayerDataVO &) = default;
    PlayerDataVO &operator=(const PlayerDataVO &) = default;

    // Writes the record's keys into the target and returns it; the base
    // writes nothing.
    virtual QJsonObject toVO(QJsonObject target = QJsonObject()) const;

    // The record as compact JSON with its secrets masked, for log lines.
    QString toString() const;
};

} // namespace tolmaren::creative::player::content::element::model::base
