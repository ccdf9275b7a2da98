/*
 * Reads playlist items from back-end answers into records, compares records with answers and with
 * each other, and writes them as JSON objects or in a binary stored form. The work is driven by
 * one table, FIELDS: constructors, comparisons and both output forms loop over it, and a helper
 * per operation switches on the field's kind to reach the member. The item properties have no
 * member pointer and pass through the record's text accessors instead. The content-changed flag is
 * outside the table: for content items it is loaded from and saved to ContentChangeMarks, so it is
 * in neither output form. Stored data carries no field names, so writing and reading depend on the
 * same table order.
 */
#include "player/model/PlaylistItemVO.h"

#include "log/Logger.h"
#include "player/model/ContentChangeMarks.h"
#include "platform/store/ObjectSerializer.h"
#include "utils/CacheUtil.h"
#include "utils/ObjectsUtil.h"
#include "utils/ValueReadings.h"

#include <QDataStream>
#include <QVarLengthArray>
#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cmath>
#include <iterator>
#include <stdexcept>
#include <type_traits>
#include <variant>

namespace tolmaren::player::model {

using ::tolmaren::utils::ObjectsUtil;
using ::tolmaren::utils::ValueReadings;

namespace {

const QString CNT_SUFFIX = QStringLiteral(".cnt");

// QJsonObject::value() gives undefined for a missing key, so this one test covers both a missing
// member and an explicit null.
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
    // A null QString means "no text" in a record, so a member that is present but reads as a null
    // string becomes an empty, non-null one. Without this a present empty text could not be told
    // from a missing one.
    return t->isNull() ? QStringLiteral("") : *t;
}

// A window or weekday member: missing or null gives -1.
qint32 readWindow(const QJsonObject &data, const QString &key)
{
    const QJsonValue v = data.value(key);
    return isAbsent(v) ? -1 : ValueReadings::wholeNumber(v);
}

// Qt's == treats a null and an empty QString as equal, so whether each is null is compared
// separately: a null text differs from "", and two null texts are the same.
bool sameText(const QString &a, const QString &b)
{
    return a.isNull() == b.isNull() && a == b;
}

// Loose equality of a record's member with a raw answer value.
bool looseEquals(double a, const QJsonValue &b)
{
    return !isAbsent(b) && a == ValueReadings::number(b);
}

// A null text matches only a missing or null value, so "" does not match null. Against a number or
// a flag both sides are compared as numbers; against anything else the value's text form is
// compared.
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

// A missing or null value matches only -1, the value readWindow() gives for it. An answer that
// spells out -1 matches the same record through the numeric comparison.
bool windowEquals(qint32 a, const QJsonValue &b)
{
    return isAbsent(b) ? a == -1 : a == ValueReadings::number(b);
}

// Not-a-number is unequal to itself under ==, so two records without a duration would differ
// without the second test.
bool sameNumber(double a, double b)
{
    return a == b || (std::isnan(a) && std::isnan(b));
}

// A record's stored form gathered as QDataStream writes its values in the
// stream's byte order and precision, and handed to the stream at once: one
// call to the device per record instead of one per value.
class StoredBytes
{
public:
    // Byte order and precision are taken from the stream once, here; a change to the stream's
    // settings after this is not followed.
    explicit StoredBytes(const QDataStream &out)
        : m_bigEndian(out.byteOrder() == QDataStream::BigEndian)
        , m_single(out.floatingPointPrecision() == QDataStream::SinglePrecision)
    {
    }

    // Takes whole numbers only. Flags and doubles have their own exact overloads below, which
    // overload resolution prefers to this template.
    template <typename T, typename = std::enable_if_t<std::is_integral_v<T>>>
    void put(T value)
    {
        using U = std::make_unsigned_t<T>;
        const U v = m_bigEndian ? qToBigEndian(U(value)) : qToLittleEndian(U(value));
        m_bytes.append(reinterpret_cast<const char *>(&v), qsizetype(sizeof v));
    }
    // QDataStream stores a flag as one byte, and readField() reads it back with the stream's own
    // operator.
    void put(bool value) { put(qint8(value)); }
    void put(double value)
    {
        // A stream set to single precision holds and expects four bytes for a double, so the value
        // is narrowed to a float first; otherwise its eight bytes go out unchanged.
        if (m_single)
            put(std::bit_cast<quint32>(float(value)));
        else
            put(std::bit_cast<quint64>(value));
    }
    // A present text: its length in bytes, then its UTF-16 code units.
    void put(const QString &text)
    {
        // The length counts bytes, not characters: "ab" is written as 4 followed by four bytes,
        // and an empty text as a length of 0 with nothing after it.
        const qsizetype size = text.size() * qsizetype(sizeof(char16_t));
        put(quint32(size));
        // The end is noted before growing the buffer, and the data pointer is taken only after it,
        // since resizing may move the buffer.
        const qsizetype at = m_bytes.size();
        m_bytes.resize(at + size);
        if (m_bigEndian)
            qToBigEndian<char16_t>(text.utf16(), text.size(), m_bytes.data() + at);
        else
            qToLittleEndian<char16_t>(text.utf16(), text.size(), m_bytes.data() + at);
    }

    // Raw data gets no length prefix, so the stream holds just the values, and they can be read
    // back one by one with >>.
    void writeTo(QDataStream &out) const { out.writeRawData(m_bytes.constData(), int(m_bytes.size())); }

private:
    QVarLengthArray<char, 512> m_bytes;
    bool m_bigEndian;
    bool m_single;
};

// A presence flag comes first, so that null and empty stay distinct: a null text takes one byte,
// an empty one five (flag and zero length), and "ab" nine. readStoredText() expects the same
// layout.
void writeText(StoredBytes &out, const QString &text)
{
    out.put(!text.isNull());
    if (!text.isNull())
        out.put(text);
}

QString readStoredText(QDataStream &in)
{
    bool present = false;
    in >> present;
    if (!present)
        return QString();
    QString text;
    in >> text;
    // The flag said a text was present, so the result must not be null, even if the stream hands
    // back a null string for it. A short read is not detected here; readStored() checks the
    // stream's status after the last field.
    return text.isNull() ? QStringLiteral("") : text;
}

// The record's fields, in their stored order. Every field is stored; the
// answered ones are read from an answer, written to the object form and
// copied; the compared ones decide equal() and sameItem().
enum class Kind {
    Number, // NaN when not a number
    Stamp,  // a number compared as a 32-bit whole number
    Window, // -1 when missing or null
    Flag,
    Text,       // a null text when missing or null
    Properties, // the item properties string, through its accessors
};

using Member = std::variant<std::monostate, double PlaylistItemVO::*, qint32 PlaylistItemVO::*, bool PlaylistItemVO::*,
                            QString PlaylistItemVO::*>;

// The kind and the member pointer's type must agree: double for Number and Stamp, qint32 for
// Window, bool for Flag, QString for Text. Properties holds no pointer.
struct Field {
    QString key;
    Kind kind;
    bool answered;
    bool compared;
    Member member;
};

// Adding, removing, moving or retyping a row changes the stored layout, because values are written
// in this order without names. Data stored under the same STORED_VERSION would then be read into
// the wrong members. The two flags are answered, then compared; suspendContentUpdate has neither,
// so it is stored but is not read from answers, copied or compared.
const Field FIELDS[] = {
    {QStringLiteral("duration"), Kind::Number, true, true, &PlaylistItemVO::duration},
    {QStringLiteral("orderKey"), Kind::Number, true, true, &PlaylistItemVO::orderKey},
    {QStringLiteral("creativeKey"), Kind::Text, true, true, &PlaylistItemVO::creativeKey},
    {QStringLiteral("playlistKey"), Kind::Text, true, false, &PlaylistItemVO::playlistKey},
    {QStringLiteral("startReccurenceTime"), Kind::Window, true, true, &PlaylistItemVO::startReccurenceTime},
    {QStringLiteral("expireReccurenceTime"), Kind::Window, true, true, &PlaylistItemVO::expireReccurenceTime},
    {QStringLiteral("selectedReccurenceDays"), Kind::Window, true, true, &PlaylistItemVO::selectedReccurenceDays},
    {QStringLiteral("modified"), Kind::Stamp, true, true, &PlaylistItemVO::modified},
    {QStringLiteral("collectStatistics"), Kind::Flag, true, true, &PlaylistItemVO::collectStatistics},
    {QStringLiteral("suspendContentUpdate"), Kind::Flag, false, false, &PlaylistItemVO::suspendContentUpdate},
    {QStringLiteral("expireDate"), Kind::Text, true, true, &PlaylistItemVO::expireDate},
    {QStringLiteral("startDate"), Kind::Text, true, true, &PlaylistItemVO::startDate},
    {QStringLiteral("creativeProperties"), Kind::Properties, true, false, std::monostate()},
};

// Whether an answer's value can stand for a field of the kind.
bool takesType(Kind kind, const QJsonValue &v)
{
    // Missing and null members pass for every kind, as reading gives them a value of their own.
    if (isAbsent(v))
        return true;
    switch (kind) {
    case Kind::Number:
    case Kind::Stamp:
    case Kind::Window:
        // A numeric text passes, while one that converts to not-a-number is refused.
        return v.isDouble() || (v.isString() && !std::isnan(ValueReadings::toNumber(v.toString())));
    case Kind::Flag:
        return v.isBool() || v.isDouble() || v.isString();
    case Kind::Text:
    case Kind::Properties:
        return v.isString();
    }
    return false;
}

// std::get throws std::bad_variant_access when T is not the type of the row's pointer, so call
// this only with the type that belongs to the field's kind, and not for Properties.
template <typename T>
T &member(PlaylistItemVO &item, const Field &f)
{
    return item.*std::get<T PlaylistItemVO::*>(f.member);
}

template <typename T>
const T &member(const PlaylistItemVO &item, const Field &f)
{
    return item.*std::get<T PlaylistItemVO::*>(f.member);
}

QString textOf(const PlaylistItemVO &item, const Field &f)
{
    return f.kind == Kind::Properties ? item.creativeProperties() : member<QString>(item, f);
}

// Properties go through the setter, which drops them for an empty text. An answer's
// creativeProperties of "" therefore reads back as null, while an empty text in a plain Text field
// stays empty.
void setText(PlaylistItemVO &item, const Field &f, const QString &text)
{
    if (f.kind == Kind::Properties)
        item.setCreativeProperties(text);
    else
        member<QString>(item, f) = text;
}

// A member missing from the answer is still assigned, replacing the default from the class: a
// missing expireDate gives a null text, not EXPIRE_DEFAULT_DATE.
void readAnswered(PlaylistItemVO &item, const Field &f, const QJsonObject &data)
{
    switch (f.kind) {
    case Kind::Number:
    case Kind::Stamp:
        member<double>(item, f) = ValueReadings::number(data, f.key);
        return;
    case Kind::Window:
        member<qint32>(item, f) = readWindow(data, f.key);
        return;
    case Kind::Flag:
        member<bool>(item, f) = ValueReadings::flag(data, f.key);
        return;
    case Kind::Text:
    case Kind::Properties:
        setText(item, f, readText(data, f.key));
        return;
    }
}

// Loose equality with the back end's value, see equal().
bool equalsAnswered(const PlaylistItemVO &item, const Field &f, const QJsonValue &v)
{
    switch (f.kind) {
    case Kind::Number:
        return looseEquals(member<double>(item, f), v);
    case Kind::Stamp:
        return ObjectsUtil::zeroNaNEquals(member<double>(item, f), ValueReadings::number(v));
    case Kind::Window:
        return windowEquals(member<qint32>(item, f), v);
    case Kind::Flag:
        // The flag is compared as 1 or 0, so a set flag matches an answered 1 as well as true. A
        // missing member matches neither value, not even a clear flag.
        return looseEquals(member<bool>(item, f) ? 1.0 : 0.0, v);
    case Kind::Text:
    case Kind::Properties:
        return looseEquals(textOf(item, f), v);
    }
    return false;
}

// Unlike equalsAnswered(), both sides are already record values, so no conversion takes place and
// missing values match each other.
bool sameField(const PlaylistItemVO &a, const PlaylistItemVO &b, const Field &f)
{
    switch (f.kind) {
    case Kind::Number:
        return sameNumber(member<double>(a, f), member<double>(b, f));
    case Kind::Stamp:
        return ObjectsUtil::zeroNaNEquals(member<double>(a, f), member<double>(b, f));
    case Kind::Window:
        return member<qint32>(a, f) == member<qint32>(b, f);
    case Kind::Flag:
        return member<bool>(a, f) == member<bool>(b, f);
    case Kind::Text:
    case Kind::Properties:
        return sameText(textOf(a, f), textOf(b, f));
    }
    return false;
}

// Properties are copied as their string, so the copy gets an ItemProperties of its own and later
// edits to one record's properties do not show in the other.
void copyField(PlaylistItemVO &to, const PlaylistItemVO &from, const Field &f)
{
    switch (f.kind) {
    case Kind::Number:
    case Kind::Stamp:
        member<double>(to, f) = member<double>(from, f);
        return;
    case Kind::Window:
        member<qint32>(to, f) = member<qint32>(from, f);
        return;
    case Kind::Flag:
        member<bool>(to, f) = member<bool>(from, f);
        return;
    case Kind::Text:
    case Kind::Properties:
        setText(to, f, textOf(from, f));
        return;
    }
}

// The object form: null for a missing window, for a null text and for a
// stamp outside the 32-bit whole numbers.
QJsonValue objectValue(const PlaylistItemVO &item, const Field &f)
{
    const QJsonValue null(QJsonValue::Null);
    switch (f.kind) {
    case Kind::Number:
        return member<double>(item, f);
    case Kind::Stamp: {
        const double v = member<double>(item, f);
        // Not-a-number fails the first test because it is unequal to itself, and infinity fails
        // the range tests. So 12.5 and 2147483648 both become null, while 2147483647 is kept.
        const bool whole = std::trunc(v) == v && v >= std::numeric_limits<qint32>::min()
            && v <= std::numeric_limits<qint32>::max();
        return whole ? QJsonValue(v) : null;
    }
    case Kind::Window: {
        const qint32 v = member<qint32>(item, f);
        return v == -1 ? null : QJsonValue(v);
    }
    case Kind::Flag:
        return member<bool>(item, f);
    case Kind::Text:
    case Kind::Properties: {
        const QString t = textOf(item, f);
        return t.isNull() ? null : QJsonValue(t);
    }
    }
    return null;
}

// Must put out each kind exactly as readField() takes it in; a change to one needs the same change
// in the other.
void writeField(StoredBytes &out, const PlaylistItemVO &item, const Field &f)
{
    switch (f.kind) {
    case Kind::Number:
    case Kind::Stamp:
        out.put(member<double>(item, f));
        return;
    case Kind::Window:
        out.put(member<qint32>(item, f));
        return;
    case Kind::Flag:
        out.put(member<bool>(item, f));
        return;
    case Kind::Text:
    case Kind::Properties:
        writeText(out, textOf(item, f));
        return;
    }
}

// Reads without checking for errors. QDataStream keeps its first error status, so readStored() can
// check once after all the fields.
void readField(QDataStream &in, PlaylistItemVO &item, const Field &f)
{
    switch (f.kind) {
    case Kind::Number:
    case Kind::Stamp:
        in >> member<double>(item, f);
        return;
    case Kind::Window:
        in >> member<qint32>(item, f);
        return;
    case Kind::Flag:
        in >> member<bool>(item, f);
        return;
    case Kind::Text:
    case Kind::Properties:
        setText(item, f, readStoredText(in));
        return;
    }
}

} // namespace

// The content-changed flag is not looked up here; contentChanged() does that on first use, so
// building a record does not touch the marks.
PlaylistItemVO::PlaylistItemVO(const QJsonObject &data)
{
    for (const Field &f : FIELDS) {
        if (f.answered)
            readAnswered(*this, f, data);
    }
}

PlaylistItemVO::PlaylistItemVO(const PlaylistItemVO &other)
{
    for (const Field &f : FIELDS) {
        if (f.answered)
            copyField(*this, other, f);
    }
}

// The two branches differ in more than the source: a default record keeps the default dates, while
// an empty object {} yields null ones, as each answered member is assigned.
PlaylistItemVOPtr PlaylistItemVO::fromAnswer(const QJsonValue &data)
{
    if (!data.isObject())
        return std::make_shared<PlaylistItemVO>();
    return std::make_shared<PlaylistItemVO>(data.toObject());
}

// Passes the full answered count, not the list's size, since the warning is about what was cut
// off.
PlaylistItemList PlaylistItemVO::listFromAnswer(const QJsonArray &items)
{
    PlaylistItemList list = recordsFromAnswer(items);
    warnDropped(items.size());
    return list;
}

PlaylistItemList PlaylistItemVO::recordsFromAnswer(const QJsonArray &items)
{
    PlaylistItemList list;
    const qsizetype kept = std::min(items.size(), MAX_ITEMS);
    list.reserve(kept);
    for (qsizetype i = 0; i < kept; ++i)
        list.append(fromAnswer(items.at(i)));
    return list;
}

// Stops at the first mismatch, going item by item and, within an item, in table order. Items past
// MAX_ITEMS are not looked at, since they are dropped on reading anyway.
QString PlaylistItemVO::wrongTypes(const QJsonArray &items)
{
    const qsizetype kept = std::min(items.size(), MAX_ITEMS);
    for (qsizetype i = 0; i < kept; ++i) {
        const QJsonValue item = items.at(i);
        const QString where = QStringLiteral("playlistItems[%1]").arg(i);
        if (!item.isObject())
            return where + QStringLiteral(" is ") + ValueReadings::typeName(item);
        const QJsonObject data = item.toObject();
        for (const Field &f : FIELDS) {
            // A field that is not read from answers is given an undefined value, which takesType()
            // accepts, so whatever an answer holds under that name does not make it unusable.
            const QJsonValue v = f.answered ? data.value(f.key) : QJsonValue();
            if (!takesType(f.kind, v))
                return where + u'.' + f.key + QStringLiteral(" is ") + ValueReadings::typeName(v);
        }
    }
    return QString();
}

// With 10050 items answered, the warning names 10050 items and 50 dropped past the first 10000.
void PlaylistItemVO::warnDropped(qsizetype answered)
{
    if (answered <= MAX_ITEMS)
        return;
    log::Logger::getLogger(QStringLiteral("tolmaren::player::model::PlaylistItemVO"))
        ->warn(nullptr, QStringLiteral("listFromAnswer"),
               QStringLiteral("The playlist holds %1 items, the %2 past the first %3 are dropped")
                   .arg(answered)
                   .arg(answered - MAX_ITEMS)
                   .arg(MAX_ITEMS));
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

// The reference leads into the record: changes made through it show in creativeProperties(). It
// must not be kept across a call of setCreativeProperties(), which destroys the object it refers
// to.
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

// Not const, because the first read of a content item fills the cached flag. Later reads use that
// cached value, so a mark changed through another record of the same creative is not seen here.
// For items that are not content the flag lives in the record only.
bool PlaylistItemVO::contentChanged()
{
    if (isContentItem() && !m_contentChangedLoaded) {
        // A flag set before the record became a content item is kept and stored.
        if (m_contentChanged)
            ContentChangeMarks::instance().setMark(creativeKey, true);
        else
            m_contentChanged = ContentChangeMarks::instance().mark(creativeKey);
        // Set also when the mark was clear, so that the marks are asked only once per record.
        m_contentChangedLoaded = true;
    }
    return m_contentChanged;
}

void PlaylistItemVO::setContentChanged(bool value)
{
    m_contentChanged = value;
    if (isContentItem()) {
        ContentChangeMarks::instance().setMark(creativeKey, value);
        // The value just written is current, so the next read must not load it again.
        m_contentChangedLoaded = true;
    }
}

// The previous record is read before this one is written. Both share one mark under their creative
// key, so writing a clear flag first could erase the mark before the previous record had loaded
// it.
void PlaylistItemVO::followContentChanged(PlaylistItemVO &previous, bool changedSince)
{
    setContentChanged(previous.contentChanged() || changedSince);
}

// A missing member never equals a Number field, so a record read from an item without a duration
// is not equal to that same item. Use sameItem() on two records where missing values should match.
bool PlaylistItemVO::equal(const PlaylistItemVO &a, const QJsonObject &b)
{
    return std::all_of(std::begin(FIELDS), std::end(FIELDS),
                       [&](const Field &f) { return !f.compared || equalsAnswered(a, f, b.value(f.key)); });
}

bool PlaylistItemVO::listEquals(const PlaylistItemList &a, const QJsonArray &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // An element that is no object turns into an empty one here, which no record equals
        // because its duration is missing. A null record also makes the lists differ.
        if (!a.at(i) || !equal(*a.at(i), b.at(i).toObject()))
            return false;
    }
    return true;
}

bool PlaylistItemVO::sameItem(const PlaylistItemVO &a, const PlaylistItemVO &b)
{
    return std::all_of(std::begin(FIELDS), std::end(FIELDS),
                       [&](const Field &f) { return !f.compared || sameField(a, b, f); });
}

bool PlaylistItemVO::sameList(const PlaylistItemList &a, const PlaylistItemList &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        // Null entries make the lists differ, even when both sides are null at the same position.
        if (!a.at(i) || !b.at(i) || !sameItem(*a.at(i), *b.at(i)))
            return false;
    }
    return true;
}

PlaylistItemVOPtr PlaylistItemVO::clone()
{
    // The copy constructor is private, so std::make_shared cannot reach it and the record is
    // created with new.
    PlaylistItemVOPtr copy(new PlaylistItemVO(*this));
    // Comes after the copy, as the creative key must be in place for the flag to be recognised as
    // a content item's. Reading the flag may load this record's mark, which is why clone() is not
    // const.
    copy->setContentChanged(contentChanged());
    return copy;
}

QJsonObject PlaylistItemVO::playlistItemToObject() const
{
    QJsonObject o;
    for (const Field &f : FIELDS) {
        if (f.answered)
            o.insert(f.key, objectValue(*this, f));
    }
    return o;
}

void PlaylistItemVO::writeStored(QDataStream &out) const
{
    StoredBytes bytes(out);
    // The version goes first, as two bytes, so that readStored() can refuse another layout before
    // it interprets any field.
    bytes.put(STORED_VERSION);
    for (const Field &f : FIELDS)
        writeField(bytes, *this, f);
    bytes.writeTo(out);
}

PlaylistItemVOPtr PlaylistItemVO::readStored(QDataStream &in)
{
    quint16 version = 0;
    in >> version;
    // Checked before the version is compared, so that a truncated stream is reported as a short
    // read and not as an unknown version.
    if (in.status() != QDataStream::Ok)
        throw std::runtime_error("stored playlist item: short read");
    if (version != STORED_VERSION)
        throw std::runtime_error("stored playlist item: unknown version " + std::to_string(version));
    // The loop below overwrites every table member of this default record. The content-changed
    // flag is not stored and is loaded from the marks when first asked for.
    auto item = std::make_shared<PlaylistItemVO>();
    for (const Field &f : FIELDS)
        readField(in, *item, f);
    if (in.status() != QDataStream::Ok)
        throw std::runtime_error("stored playlist item: short read");
    return item;
}

void PlaylistItemVO::registerClassAlias()
{
    // Makes repeated calls harmless: only a call that finds the alias unregistered registers it.
    if (platform::ObjectSerializer::isRegistered(CLASS_ALIAS))
        return;
    platform::ObjectSerializer::registerClassAlias<PlaylistItemVOPtr>(
        CLASS_ALIAS,
        [](QDataStream &out, const PlaylistItemVOPtr &item) {
            // The stored form has no way to express a missing record, so a null pointer is refused
            // before anything is written for it.
            if (!item)
                throw std::invalid_argument("no playlist item to store");
            item->writeStored(out);
        },
        [](QDataStream &in) { return readStored(in); });
}

// The variants hold the same shared records, not copies, so a change to a record before the list
// is written out ends up in the stored data.
QVariant PlaylistItemVO::listToStored(const PlaylistItemList &list)
{
    QVariantList stored;
    stored.reserve(list.size());
    for (const PlaylistItemVOPtr &item : list)
        stored.append(QVariant::fromValue(item));
    return stored;
}

// All or nothing: one element of another type, or a null record, rejects the whole list. An empty
// stored list is valid and gives an empty list, which differs from no result.
std::optional<PlaylistItemList> PlaylistItemVO::listFromStored(const QVariant &stored)
{
    if (stored.metaType().id() != QMetaType::QVariantList)
        return std::nullopt;
    PlaylistItemList list;
    for (const QVariant &v : stored.toList()) {
        // The exact type is required because value() would give a null pointer for a foreign type,
        // hiding the difference between a wrong element and an empty one.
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
