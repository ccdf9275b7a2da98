#pragma once

#include "creative/player/content/element/model/base/PlayerDataVO.h"
#include "creative/player/content/element/model/base/RecordValues.h"
#include "utils/ValueReadings.h"

#include <QJsonArray>
#include <QList>

#include <memory>

namespace tolmaren::creative::player::content::element::model::base {

// An ordered list of nested records of one kind. The entry kind is the type
// argument, so a collection cannot be made without one; an entry is built
// from each value of the record's `entries` list and writes itself back
// with `toVO()`.
template <class Entry>
class CollectionData : public PlayerDataVO
{
public:
    using EntryPtr = std::shared_ptr<Entry>;

    explicit CollectionData(const QJsonValue &record = QJsonValue()) : PlayerDataVO(record)
    {
        if (!RecordValues::hasRecord(record))
            return;
        const QJsonValue list = RecordValues::keysOf(record).value(QStringLiteral("entries"));
        if (!utils::ValueReadings::isTrue(list) || !list.isArray())
            return;
        for (const QJsonValue &v : list.toArray())
            entries.append(std::make_shared<Entry>(v));
    }

    // `entries` as new entry objects, or null when there are none.
    QJsonObject toVO(QJsonObject target = QJsonObject()) const override
    {
        target = PlayerDataVO::toVO(target);
        if (entries.isEmpty()) {
            target.insert(QStringLiteral("entries"), QJsonValue(QJsonValue::Null));
        } else {
            QJsonArray list;
            for (const EntryPtr &e : entries)
                list.append(e->toVO());
            target.insert(QStringLiteral("entries"), list);
        }
        return target;
    }

    QList<EntryPtr> entries;
};

} // namespace tolmaren::creative::player::content::element::model::base
