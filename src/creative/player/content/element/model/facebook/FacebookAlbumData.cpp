#include "creative/player/content/element/model/facebook/FacebookAlbumData.h"

#include "creative/player/content/element/model/base/RecordError.h"
#include "creative/player/content/element/model/base/RecordValues.h"
#include "utils/ValueReadings.h"

#include <QJsonArray>

#include <algorithm>

namespace tolmaren::creative::player::content::element::model::facebook {

using base::RecordError;
using base::RecordValues;
using utils::ValueReadings;

FacebookAlbumData::FacebookAlbumData(const QJsonValue &record) : PlayerDataVO(record)
{
    if (!RecordValues::hasRecord(record))
        return;
    const QJsonObject o = RecordValues::keysOf(record);

    const QJsonValue ids = o.value(QStringLiteral("albumIds"));
    if (ids.isUndefined() || ids.isNull()) {
        albumIds.reset();
    } else if (ids.isArray()) {
        QStringList list;
        for (const QJsonValue &v : ids.toArray()) {
            if (const std::optional<QString> t = ValueReadings::text(v))
                list.append(*t);
        }
        albumIds = list;
    } else {
        throw RecordError(QStringLiteral("FacebookAlbumData: albumIds is not a list"));
    }

    m_itemDuration = ValueReadings::wholeNumber(o, QStringLiteral("itemDuration"));
    if (m_itemDuration == 0)
        m_itemDuration = DEFAULT_ITEM_DURATION;
    limit = ValueReadings::wholeNumber(o, QStringLiteral("limit"));
    if (limit <= 0)
        limit = DEFAULT_LIMIT;
    const std::optional<QString> order = ValueReadings::text(o, QStringLiteral("orderBy"));
    orderBy = order && !order->isEmpty() ? *order : DEFAULT_ORDER_BY;
    albumType = ValueReadings::text(o, QStringLiteral("albumType")).value_or(ALBUM_TYPE_PAGE);
}

qint32 FacebookAlbumData::itemDuration() const
{
    return std::max(m_itemDuration, MIN_ITEM_DURATION);
}

QJsonObject FacebookAlbumData::toVO(QJsonObject target) const
{
    target = PlayerDataVO::toVO(target);
    target.insert(QStringLiteral("albumIds"),
                  albumIds ? QJsonValue(QJsonArray::fromStringList(*albumIds)) : QJsonValue(QJsonValue::Null));
    target.insert(QStringLiteral("itemDuration"), itemDuration());
    target.insert(QStringLiteral("limit"), limit);
    target.insert(QStringLiteral("orderBy"), orderBy);
    target.insert(QStringLiteral("albumType"), albumType.isEmpty() || albumType == ALBUM_TYPE_PAGE
                                                   ? QJsonValue(QJsonValue::Null)
                                                   : QJsonValue(albumType));
    return target;
}

} // namespace tolmaren::creative::player::content::element::model::facebook
