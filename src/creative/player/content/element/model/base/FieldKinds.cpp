/*
 * Supplies the read and write function pairs from which the record classes build their field
 * tables. The readers differ mainly in what they do with a missing or unusable value: pass it to
 * the plain reading, use a fallback, or keep what the member held. Several kinds borrow the reader
 * or writer of a simpler one, so a change to number() or wholeNumber() also reaches the kinds
 * built on them.
 */
#include "creative/player/content/element/model/base/FieldKinds.h"

#include "creative/player/content/element/model/base/RecordError.h"
#include "creative/player/content/element/model/base/RecordValues.h"
#include "utils/ValueReadings.h"

#include <QByteArray>
#include <QJsonArray>

#include <cmath>

namespace tolmaren::creative::player::content::element::model::base {

using utils::ValueReadings;

namespace {
QJsonValue asIs(double n)
{
    return n;
}
} // namespace

FieldKind<std::optional<QString>> FieldKinds::text()
{
    return {[](const QJsonValue &value, const std::optional<QString> &) { return ValueReadings::text(value); },
            [](const std::optional<QString> &t, const QJsonValue &) { return RecordValues::fromText(t); }};
}

FieldKind<QString> FieldKinds::textOr(const QString &fallback)
{
    // The fallback is captured by value because the returned functions outlive this call. It
    // applies in two cases: the value reads as false, or it reads as true but yields no text.
    return {[fallback](const QJsonValue &value, const QString &) {
                return ValueReadings::isTrue(value) ? ValueReadings::text(value).value_or(fallback) : fallback;
            },
            [](const QString &t, const QJsonValue &) { return QJsonValue(t); }};
}

FieldKind<std::optional<QString>> FieldKinds::base64Text()
{
    return {[](const QJsonValue &value, const std::optional<QString> &) -> std::optional<QString> {
                if (!ValueReadings::isTrue(value))
                    return std::nullopt;
                const QString base64 = ValueReadings::text(value).value_or(QString());
                // For example, "SGk=" decodes to the bytes of "Hi", and writing "Hi" gives "SGk="
                // again. Going through UTF-8 on both sides keeps characters outside Latin-1
                // intact.
                return QString::fromUtf8(QByteArray::fromBase64(base64.toLatin1()));
            },
            [](const std::optional<QString> &t, const QJsonValue &) {
                if (!t || t->isEmpty())
                    return QJsonValue(QJsonValue::Undefined);
                return QJsonValue(QString::fromLatin1(t->toUtf8().toBase64()));
            }};
}

FieldKind<std::optional<QStringList>> FieldKinds::textList(const std::optional<QString> &notAList)
{
    return {[notAList](const QJsonValue &value, const std::optional<QStringList> &) -> std::optional<QStringList> {
                if (!value.isArray()) {
                    // Absent and null pass quietly even when an error text is given; a value such
                    // as 5 throws then, and gives none otherwise.
                    if (notAList && RecordValues::isSet(value))
                        throw RecordError(*notAList);
                    return std::nullopt;
                }
                QStringList list;
                for (const QJsonValue &v : value.toArray()) {
                    // Skipping members shifts the later ones, so positions in the result need not
                    // match those in the record.
                    if (const std::optional<QString> t = ValueReadings::text(v))
                        list.append(*t);
                }
                return list;
            },
            [](const std::optional<QStringList> &list, const QJsonValue &) {
                // An empty list is written as [] and stays distinct from none, which becomes null.
                return list ? QJsonValue(QJsonArray::fromStringList(*list)) : QJsonValue(QJsonValue::Null);
            }};
}

FieldKind<double> FieldKinds::number()
{
    return {[](const QJsonValue &value, double) { return ValueReadings::number(value); },
            [](double n, const QJsonValue &) { return asIs(n); }};
}

FieldKind<double> FieldKinds::numberOrNull()
{
    // JSON has no NaN, so null stands for it in the written record.
    return {number().read,
            [](double n, const QJsonValue &) { return std::isnan(n) ? QJsonValue(QJsonValue::Null) : asIs(n); }};
}

FieldKind<double> FieldKinds::numberIfSet()
{
    return {[](const QJsonValue &value, double current) {
                // A set 0 is read as 0 here. numberOr tests for true instead, so there a set value
                // that reads as false gives the fallback.
                return RecordValues::isSet(value) ? ValueReadings::number(value) : current;
            },
            number().write};
}

FieldKind<double> FieldKinds::numberOr(double fallback)
{
    return {[fallback](const QJsonValue &value, double) {
                return ValueReadings::isTrue(value) ? ValueReadings::number(value) : fallback;
            },
            number().write};
}

FieldKind<qint32> FieldKinds::wholeNumber()
{
    return {[](const QJsonValue &value, qint32) { return ValueReadings::wholeNumber(value); },
            [](qint32 n, const QJsonValue &) { return QJsonValue(n); }};
}

FieldKind<qint32> FieldKinds::wholeOr(qint32 fallback)
{
    return {[fallback](const QJsonValue &value, qint32) {
                // The NaN test has to come first, because ToInt32 turns NaN into 0 and the
                // fallback could not be told from a real 0.
                return std::isnan(ValueReadings::number(value)) ? fallback : ValueReadings::wholeNumber(value);
            },
            wholeNumber().write};
}

FieldKind<quint32> FieldKinds::unsignedIfSet()
{
    return {[](const QJsonValue &value, quint32 current) {
                // ToUint32 wraps modulo 2^32, so -1 reads as 4294967295. The writer goes through
                // double, which holds that number exactly where a qint32 could not.
                return RecordValues::isSet(value) ? ValueReadings::unsignedNumber(value) : current;
            },
            [](quint32 n, const QJsonValue &) { return QJsonValue(double(n)); }};
}

FieldKind<bool> FieldKinds::flag()
{
    return {[](const QJsonValue &value, bool) { return ValueReadings::flag(value); },
            [](bool b, const QJsonValue &) { return QJsonValue(b); }};
}

} // namespace tolmaren::creative::player::content::element::model::base
