#pragma once

#include "creative/player/content/element/model/base/FieldKind.h"
#include "creative/player/content/element/model/base/PlayerDataVO.h"
#include "creative/player/content/element/model/base/RecordFields.h"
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
        fields().read(*this, record);
    }

    // `entries` as new entry objects, or null when there are none.
    QJsonObject toVO(QJsonObject target = QJsonObject()) const override
    {
        return fields().write(*this, PlayerDataVO::toVO(target));
    }

    QList<EntryPtr> entries;

private:
    static const RecordFields<CollectionData> &fields()
    {
        static const RecordFields<CollectionData> table{
            {QStringLiteral("entries"), &CollectionData::entries, entriesKind()},
        };
        return table;
    }

    // Only a list holds entries; any other value gives none.
    static FieldKind<QList<EntryPtr>> entriesKind()
    {
        return {[](const QJsonValue &list, const QList<EntryPtr> &) {
                    QList<EntryPtr> read;
                    if (utils::ValueReadings::isTrue(list) && list.isArray()) {
                        for (const QJsonValue &v : list.toArray())
                            read.append(std::make_shared<Entry>(v));
                    }
                    return read;
                },
                [](const QList<EntryPtr> &list, const QJsonValue &) -> QJsonValue {
                    if (list.isEmpty())
                        return QJsonValue(QJsonValue::Null);
                    QJsonArray written;
                    for (const EntryPtr &e : list)
                        written.append(e->toVO());
                    return written;
                }};
    }
};

} // namespace tolmaren::creative::player::content::element::model::base
