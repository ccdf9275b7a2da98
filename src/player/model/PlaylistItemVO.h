#pragma once

#include "player/model/ItemProperties.h"
#include "utils/DateUtils.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <limits>
#include <memory>
#include <optional>

class QDataStream;

namespace tolmaren::player::model {

class PlaylistItemVO;
using PlaylistItemVOPtr = std::shared_ptr<PlaylistItemVO>;
// Records are shared: the loader's list, the screen player and the elements
// hold the same records, so a flag written by one is seen by all.
using PlaylistItemList = QList<PlaylistItemVOPtr>;

// One entry of a screen's playlist as the player back end sends it. A null
// QString stands for a null text.
class PlaylistItemVO
{
public:
    // The class alias of stored records, and the version of their fields.
    static inline const QString CLASS_ALIAS = QStringLiteral("com.tolmaren.player.model.vo.PlaylistItemVO");
    static constexpr quint16 STORED_VERSION = 1;

    // A record with every member at its default.
    PlaylistItemVO() = default;
    // A record read from an answer's item object.
    explicit PlaylistItemVO(const QJsonObject &data);
    // An item value of an answer: anything but an object builds a default record.
    static PlaylistItemVOPtr fromAnswer(const QJsonValue &data);
    // Items past MAX_ITEMS are dropped, with a warning.
    static PlaylistItemList listFromAnswer(const QJsonArray &items);
    // The same without the warning, on any thread; warnDropped() gives the
    // warning for an answer of that many items.
    static PlaylistItemList recordsFromAnswer(const QJsonArray &items);
    static void warnDropped(qsizetype answered);
    static constexpr qsizetype MAX_ITEMS = 10000;
    // What makes an answer's items unusable: the first item (of those kept)
    // that is no object, or holds a member of a type that member cannot
    // take (a creative key or a date that is no text, a duration that is no
    // number), as "playlistItems[3].startDate is a number"; a null text
    // when every item reads. Numbers given as numeric texts, and missing or
    // null members, are fine.
    static QString wrongTypes(const QJsonArray &items);

    PlaylistItemVO &operator=(const PlaylistItemVO &) = delete;

    double duration = std::numeric_limits<double>::quiet_NaN();
    double orderKey = std::numeric_limits<double>::quiet_NaN();
    QString creativeKey;
    QString playlistKey;
    qint32 startReccurenceTime = -1;
    qint32 expireReccurenceTime = -1;
    qint32 selectedReccurenceDays = -1;
    double modified = std::numeric_limits<double>::quiet_NaN();
    bool collectStatistics = false;
    // True: a changed content creative is still served from the file cache.
    bool suspendContentUpdate = false;
    QString expireDate = ::tolmaren::utils::DateUtils::EXPIRE_DEFAULT_DATE;
    QString startDate = ::tolmaren::utils::DateUtils::START_DEFAULT_DATE;

    // The item properties string; null or empty drops the properties.
    QString creativeProperties() const;
    void setCreativeProperties(const QString &data);
    // The properties, made empty on first need when the record has none.
    ItemProperties &creativeItemProperties();

    // True when the creative key ends with ".cnt", letter case counting.
    bool isContentItem() const;
    // The content-changed flag. A content item keeps it with the marks of
    // every content creative (ContentChangeMarks): the first read loads it
    // from there, every write stores it.
    bool contentChanged();
    void setContentChanged(bool value);
    // The flag of a record that follows `previous` (of the same creative
    // key) in a newer list: set when it was set there or when `changedSince`.
    void followContentChanged(PlaylistItemVO &previous, bool changedSince);

    // Item equality against an item object of an answer, compared member by
    // member as the back end's loose values: not-a-number equals nothing, a
    // missing or null collectStatistics equals no flag, -1 equals a missing
    // or null window or weekday member, change stamps compare as 32-bit
    // whole numbers. The playlist key, the properties and both content
    // flags are not compared.
    static bool equal(const PlaylistItemVO &a, const QJsonObject &b);
    bool equals(const QJsonObject &other) const { return equal(*this, other); }
    // Equal lengths and equal items at each position.
    static bool listEquals(const PlaylistItemList &a, const QJsonArray &b);

    // The same members compared between two records, two not-a-number
    // values counting as equal: true when both would play alike.
    static bool sameItem(const PlaylistItemVO &a, const PlaylistItemVO &b);
    static bool sameList(const PlaylistItemList &a, const PlaylistItemList &b);

    // A new record with the members of this one; the content-changed flag
    // goes through both records' accessors, suspendContentUpdate is not copied.
    PlaylistItemVOPtr clone();
    // The members as an item object: -1 window members as null, a change
    // stamp outside the 32-bit range (or not a number) as null.
    QJsonObject playlistItemToObject() const;

    // The stored form: the field version, then the stored members.
    void writeStored(QDataStream &out) const;
    // Throws std::runtime_error for another version or a short read.
    static PlaylistItemVOPtr readStored(QDataStream &in);
    // Registers the class alias with the object serialisation.
    static void registerClassAlias();
    // A list as a stored object, and back; none unless every element is a record.
    static QVariant listToStored(const PlaylistItemList &list);
    static std::optional<PlaylistItemList> listFromStored(const QVariant &stored);

private:
    // The members read from answers; the content flags stay at their
    // defaults. Private: records are shared, clone() makes a new one.
    PlaylistItemVO(const PlaylistItemVO &other);

    std::optional<ItemProperties> m_itemProperties;
    bool m_contentChanged = false;
    bool m_contentChangedLoaded = false;
};

} // namespace tolmaren::player::model

Q_DECLARE_METATYPE(tolmaren::player::model::PlaylistItemVOPtr)
