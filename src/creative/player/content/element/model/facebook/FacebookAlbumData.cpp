/*
 * Reads and writes the album settings through a static field table, with local field kinds that
 * put defaults in place of unusable values. Corrections happen at different points: limit and
 * order are corrected while reading, whereas a short duration is kept as given and raised when it
 * is asked for or written. Values assigned directly to the public members skip the reading
 * corrections.
 */
#include "creative/player/content/element/model/facebook/FacebookAlbumData.h"

#include "creative/player/content/element/model/base/FieldKinds.h"
#include "creative/player/content/element/model/base/RecordFields.h"
#include "utils/ValueReadings.h"

#include <algorithm>

namespace tolmaren::creative::player::content::element::model::facebook {

using base::FieldKind;
using base::FieldKinds;
using utils::ValueReadings;

namespace {
// 0 gives the default; written as at least the shortest duration.
FieldKind<qint32> itemDurationKind()
{
    // A reading of 0 stores 10, but 2 is stored as 2 and comes out as 3 from itemDuration() and in
    // the written record. A negative reading is handled like 2.
    return {[](const QJsonValue &value, qint32) {
                const qint32 seconds = ValueReadings::wholeNumber(value);
                return seconds == 0 ? FacebookAlbumData::DEFAULT_ITEM_DURATION : seconds;
            },
            [](qint32 seconds, const QJsonValue &) {
                return QJsonValue(std::max(seconds, FacebookAlbumData::MIN_ITEM_DURATION));
            }};
}

// Below 1 gives the default.
FieldKind<qint32> limitKind()
{
    return {[](const QJsonValue &value, qint32) {
                const qint32 limit = ValueReadings::wholeNumber(value);
                // Readings of 0 and -5 both store 25, while 1 is kept. The value held before is
                // ignored.
                return limit <= 0 ? FacebookAlbumData::DEFAULT_LIMIT : limit;
            },
            FieldKinds::wholeNumber().write};
}

// None or empty gives the default.
FieldKind<QString> orderByKind()
{
    return {[](const QJsonValue &value, const QString &) {
                const std::optional<QString> order = ValueReadings::text(value);
                // The optional is tested before it is dereferenced, so none and empty text both
                // end in the default order.
                return order && !order->isEmpty() ? *order : FacebookAlbumData::DEFAULT_ORDER_BY;
            },
            [](const QString &order, const QJsonValue &) { return QJsonValue(order); }};
}

// None gives the page albums, which are written as null.
FieldKind<QString> albumTypeKind()
{
    return {[](const QJsonValue &value, const QString &) {
                // value_or replaces none but keeps an empty text; the writer below then turns that
                // empty text into null, just as it does "albumsPage". "albumsPersonal" is written
                // as it is.
                return ValueReadings::text(value).value_or(FacebookAlbumData::ALBUM_TYPE_PAGE);
            },
            [](const QString &type, const QJsonValue &) {
                return type.isEmpty() || type == FacebookAlbumData::ALBUM_TYPE_PAGE ? QJsonValue(QJsonValue::Null)
                                                                                    : QJsonValue(type);
            }};
}
} // namespace

FacebookAlbumData::FacebookAlbumData(const QJsonValue &record) : PlayerDataVO(record)
{
    // A RecordError from the albumIds entry leaves the constructor, so no half-read object
    // remains.
    fields().read(*this, record);
}

qint32 FacebookAlbumData::itemDuration() const
{
    // The limit is applied here because setItemDuration() stores whatever it is given.
    return std::max(m_itemDuration, MIN_ITEM_DURATION);
}

QJsonObject FacebookAlbumData::toVO(QJsonObject target) const
{
    return fields().write(*this, PlayerDataVO::toVO(target));
}

const base::RecordFields<FacebookAlbumData> &FacebookAlbumData::fields()
{
    static const base::RecordFields<FacebookAlbumData> table{
        {QStringLiteral("albumIds"), &FacebookAlbumData::albumIds,
         FieldKinds::textList(QStringLiteral("FacebookAlbumData: albumIds is not a list"))},
        {QStringLiteral("itemDuration"), &FacebookAlbumData::m_itemDuration, itemDurationKind()},
        {QStringLiteral("limit"), &FacebookAlbumData::limit, limitKind()},
        {QStringLiteral("orderBy"), &FacebookAlbumData::orderBy, orderByKind()},
        {QStringLiteral("albumType"), &FacebookAlbumData::albumType, albumTypeKind()},
    };
    return table;
}

} // namespace tolmaren::creative::player::content::element::model::facebook
