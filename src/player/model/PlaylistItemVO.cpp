#include "player/model/PlaylistItemVO.h"

#include "log/Logger.h"
#include "platform/ObjectSerializer.h"
#include "utils/CacheUtil.h"
#include "utils/ObjectsUtil.h"
#include "utils/ValueReadings.h"

#include <QDataStream>

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace tolmaren::player::model {

using ::tolmaren::utils::ObjectsUtil;
using ::tolmaren::utils::ValueReadings;

namespace {

const QString CNT_SUFFIX = QStringLiteral(".cnt");

bool isAbsent(const QJsonValue &v)
{
    return v.isUndefined() || v.isNull();
}

// A text member: missing or null gives a null text, anything else its text form.
QString readText(const QJsonObject &data, const QString &key)
{
    const std::optional<QString> t = ValueReadings::text(data, key);
    if (!t)
        return QString();
    return t->isNull() ? QStringLiteral("") : *t;
}

// A window or weekday member: missing or null gives -1.
qint32 readWindow(const QJsonObject &data, const QString &key)
{
    const QJsonValue v = data.value(key);
    return isAbsent(v) ? -1 : ValueReadings::wholeNumber(v);
}

bool sameText(const QString &a, const QString &b)
{
    return a.isNull() == b.isNull() && a == b;
}

// Loose equality of a record's member with a raw answer value.
bool looseEquals(double a, const QJsonValue &b)
{
    return !isAbsent(b) && a == ValueReadings::number(b);
}

bool looseEquals(const QString &a, const QJsonValue &b)
{
    if (a.isNull() || isAbsent(b))
        return a.isNull() && isAbsent(b);
    switch (b.type()) {
    case QJsonValue::Double:
    case QJsonValue::Bool:
        return ValueReadings::toNumber(a) == ValueReadings::number(b);
    default:
        return a == ValueReadings::toString(b);
    }
}

bool windowEquals(qint32 a, const QJsonValue &b)
{
    return isAbsent(b) ? a == -1 : a == ValueReadings::number(b);
}

bool sameNumber(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

void writeText(QDataStream &out, const QString &text)
{
    out << bool(!text.isNull());
    if (!text.isNull())
        out << text;
}

QString readStoredText(QDataStream &in)
{
    bool present = false;
    in >> present;
    if (!present)
        return QString();
    QString text;
    in >> text;
    return text.isNull() ? QStringLiteral("") : text;
}

// The content-changed flag in the file cache; none when nothing readable is stored.
std::optional<bool> loadFlag(const QString &key)
{
    const QVariant stored = ::tolmaren::utils::CacheUtil::loadObjectFromFile(key);
    if (stored.metaType().id() != QMetaType::Bool)
        return std::nullopt;
    return stored.toBool();
}

void storeFlag(const QString &key, bool value)
{
    ::tolmaren::utils::CacheUtil::cacheObjectToFile(QVariant(value), key);
}

} // namespace

PlaylistItemVO::PlaylistItemVO(const QJsonObject &data)
    : duration(ValueReadings::number(data, QStringLiteral("duration")))
    , orderKey(ValueReadings::number(data, QStringLiteral("orderKey")))
    , creativeKey(readText(data, QStringLiteral("creativeKey")))
    , playlistKey(readText(data, QStringLiteral("playlistKey")))
    , startReccurenceTime(readWindow(data, QStringLiteral("startReccurenceTime")))
    , expireReccurenceTime(readWindow(data, QStringLiteral("expireReccurenceTime")))
    , selectedReccurenceDays(readWindow(data, QStringLiteral("selectedReccurenceDays")))
    , modified(ValueReadings::number(data, QStringLiteral("modified")))
    , collectStatistics(ValueReadings::flag(data, QStringLiteral("collectStatistics")))
    , expireDate(readText(data, QStringLiteral("expireDate")))
    , startDate(readText(data, QStringLiteral("startDate")))
{
    setCreativeProperties(readText(data, QStringLiteral("creativeProperties")));
}

PlaylistItemVOPtr PlaylistItemVO::fromAnswer(const QJsonValue &data)
{
    if (!data.isObject())
        return std::make_shared<PlaylistItemVO>();
    return std::make_shared<PlaylistItemVO>(data.toObject());
}

PlaylistItemList PlaylistItemVO::listFromAnswer(const QJsonArray &items)
{
    PlaylistItemList list;
    const qsizetype kept = std::min(items.size(), MAX_ITEMS);
    list.reserve(kept);
    for (qsizetype i = 0; i < kept; ++i)
        list.append(fromAnswer(items.at(i)));
    if (items.size() > kept)
        log::Logger::getLogger(QStringLiteral("tolmaren::player::model::PlaylistItemVO"))
            ->warn(nullptr, QStringLiteral("listFromAnswer"),
                   QStringLiteral("The playlist holds %1 items, the %2 past the first %3 are dropped")
                       .arg(items.size())
                       .arg(items.size() - kept)
                       .arg(kept));
    return list;
}

QString PlaylistItemVO::creativeProperties() const
{
    return m_itemProperties ? m_itemProperties->propertiesData() : QString();
}

void PlaylistItemVO::setCreativeProperties(const QString &data)
{
    if (data.isEmpty())
        m_itemProperties.reset();
    else
        m_itemProperties.emplace(data);
}

ItemProperties &PlaylistItemVO::creativeItemProperties()
{
    if (!m_itemProperties)
        m_itemProperties.emplace();
    return *m_itemProperties;
}

bool PlaylistItemVO::isContentItem() const
{
    return creativeKey.endsWith(CNT_SUFFIX, Qt::CaseSensitive);
}

bool PlaylistItemVO::contentChanged()
{
    if (isContentItem() && !m_contentChangedLoaded) {
        // A flag set before the record became a content item is kept and stored.
        if (m_contentChanged)
            storeFlag(contentChangedKey(), true);
        else
            m_contentChanged = loadFlag(contentChangedKey()).value_or(false);
        m_contentChangedLoaded = true;
    }
    return m_contentChanged;
}

void PlaylistItemVO::setContentChanged(bool value)
{
    m_contentChanged = value;
    if (isContentItem()) {
        storeFlag(contentChangedKey(), value);
        m_contentChangedLoaded = true;
    }
}

bool PlaylistItemVO::equal(const PlaylistItemVO &a, const QJsonObject &b)
{
    const QJsonValue stats = b.value(QStringLiteral("collectStatistics"));
    return looseEquals(a.creativeKey, b.value(QStringLiteral("creativeKey")))
        && looseEquals(a.orderKey, b.value(QStringLiteral("orderKey")))
        && looseEquals(a.duration, b.value(QStringLiteral("duration")))
        && looseEquals(a.startDate, b.value(QStringLiteral("startDate")))
        && looseEquals(a.expireDate, b.value(QStringLiteral("expireDate")))
        && looseEquals(a.collectStatistics ? 1.0 : 0.0, stats)
        && windowEquals(a.startReccurenceTime, b.value(QStringLiteral("startReccurenceTime")))
        && windowEquals(a.expireReccurenceTime, b.value(QStringLiteral("expireReccurenceTime")))
        && windowEquals(a.selectedReccurenceDays, b.value(QStringLiteral("selectedReccurenceDays")))
        && ObjectsUtil::zeroNaNEquals(a.modified, ValueReadings::number(b, QStringLiteral("modified")));
}

bool PlaylistItemVO::listEquals(const PlaylistItemList &a, const QJsonArray &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!a.at(i) || !equal(*a.at(i), b.at(i).toObject()))
            return false;
    }
    return true;
}

bool PlaylistItemVO::sameItem(const PlaylistItemVO &a, const PlaylistItemVO &b)
{
    return sameText(a.creativeKey, b.creativeKey)
        && sameNumber(a.orderKey, b.orderKey)
        && sameNumber(a.duration, b.duration)
        && sameText(a.startDate, b.startDate)
        && sameText(a.expireDate, b.expireDate)
        && a.collectStatistics == b.collectStatistics
        && a.startReccurenceTime == b.startReccurenceTime
        && a.expireReccurenceTime == b.expireReccurenceTime
        && a.selectedReccurenceDays == b.selectedReccurenceDays
        && ObjectsUtil::zeroNaNEquals(a.modified, b.modified);
}

bool PlaylistItemVO::sameList(const PlaylistItemList &a, const PlaylistItemList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        if (!a.at(i) || !b.at(i) || !sameItem(*a.at(i), *b.at(i)))
            return false;
    }
    return true;
}

PlaylistItemVOPtr PlaylistItemVO::clone()
{
    auto copy = std::make_shared<PlaylistItemVO>();
    copy->duration = duration;
    copy->orderKey = orderKey;
    copy->creativeKey = creativeKey;
    copy->playlistKey = playlistKey;
    copy->expireDate = expireDate;
    copy->startDate = startDate;
    copy->startReccurenceTime = startReccurenceTime;
    copy->expireReccurenceTime = expireReccurenceTime;
    copy->selectedReccurenceDays = selectedReccurenceDays;
    copy->modified = modified;
    copy->setContentChanged(contentChanged());
    copy->collectStatistics = collectStatistics;
    copy->setCreativeProperties(creativeProperties());
    return copy;
}

QJsonObject PlaylistItemVO::playlistItemToObject() const
{
    const auto text = [](const QString &t) { return t.isNull() ? QJsonValue(QJsonValue::Null) : QJsonValue(t); };
    const auto window = [](qint32 v) { return v == -1 ? QJsonValue(QJsonValue::Null) : QJsonValue(v); };
    const bool wholeStamp = std::trunc(modified) == modified && modified >= std::numeric_limits<qint32>::min()
        && modified <= std::numeric_limits<qint32>::max();
    QJsonObject o;
    o.insert(QStringLiteral("duration"), duration);
    o.insert(QStringLiteral("orderKey"), orderKey);
    o.insert(QStringLiteral("creativeKey"), text(creativeKey));
    o.insert(QStringLiteral("playlistKey"), text(playlistKey));
    o.insert(QStringLiteral("expireDate"), text(expireDate));
    o.insert(QStringLiteral("startDate"), text(startDate));
    o.insert(QStringLiteral("startReccurenceTime"), window(startReccurenceTime));
    o.insert(QStringLiteral("expireReccurenceTime"), window(expireReccurenceTime));
    o.insert(QStringLiteral("selectedReccurenceDays"), window(selectedReccurenceDays));
    o.insert(QStringLiteral("modified"), wholeStamp ? QJsonValue(modified) : QJsonValue(QJsonValue::Null));
    o.insert(QStringLiteral("collectStatistics"), collectStatistics);
    o.insert(QStringLiteral("creativeProperties"), text(creativeProperties()));
    return o;
}

void PlaylistItemVO::writeStored(QDataStream &out) const
{
    out << STORED_VERSION << duration << orderKey;
    writeText(out, creativeKey);
    writeText(out, playlistKey);
    out << startReccurenceTime << expireReccurenceTime << selectedReccurenceDays << modified << collectStatistics
        << suspendContentUpdate;
    writeText(out, expireDate);
    writeText(out, startDate);
    writeText(out, creativeProperties());
}

PlaylistItemVOPtr PlaylistItemVO::readStored(QDataStream &in)
{
    quint16 version = 0;
    in >> version;
    if (in.status() != QDataStream::Ok)
        throw std::runtime_error("stored playlist item: short read");
    if (version != STORED_VERSION)
        throw std::runtime_error("stored playlist item: unknown version " + std::to_string(version));
    auto item = std::make_shared<PlaylistItemVO>();
    in >> item->duration >> item->orderKey;
    item->creativeKey = readStoredText(in);
    item->playlistKey = readStoredText(in);
    in >> item->startReccurenceTime >> item->expireReccurenceTime >> item->selectedReccurenceDays >> item->modified
        >> item->collectStatistics >> item->suspendContentUpdate;
    item->expireDate = readStoredText(in);
    item->startDate = readStoredText(in);
    item->setCreativeProperties(readStoredText(in));
    if (in.status() != QDataStream::Ok)
        throw std::runtime_error("stored playlist item: short read");
    return item;
}

void PlaylistItemVO::registerClassAlias()
{
    if (platform::ObjectSerializer::isRegistered(CLASS_ALIAS))
        return;
    platform::ObjectSerializer::registerClassAlias<PlaylistItemVOPtr>(
        CLASS_ALIAS,
        [](QDataStream &out, const PlaylistItemVOPtr &item) {
            if (!item)
                throw std::invalid_argument("no playlist item to store");
            item->writeStored(out);
        },
        [](QDataStream &in) { return readStored(in); });
}

QVariant PlaylistItemVO::listToStored(const PlaylistItemList &list)
{
    QVariantList stored;
    stored.reserve(list.size());
    for (const PlaylistItemVOPtr &item : list)
        stored.append(QVariant::fromValue(item));
    return stored;
}

std::optional<PlaylistItemList> PlaylistItemVO::listFromStored(const QVariant &stored)
{
    if (stored.metaType().id() != QMetaType::QVariantList)
        return std::nullopt;
    PlaylistItemList list;
    for (const QVariant &v : stored.toList()) {
        if (v.metaType() != QMetaType::fromType<PlaylistItemVOPtr>())
            return std::nullopt;
        PlaylistItemVOPtr item = v.value<PlaylistItemVOPtr>();
        if (!item)
            return std::nullopt;
        list.append(std::move(item));
    }
    return list;
}

} // namespace tolmaren::player::model
