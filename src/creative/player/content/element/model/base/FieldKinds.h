#pragma once

#include "creative/player/content/element/model/base/FieldKind.h"
#include "creative/player/content/element/model/base/RecordValues.h"

#include <QJsonObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace tolmaren::creative::player::content::element::model::base {

// The kinds of record fields, each read through the value readings of
// utils::ValueReadings.
class FieldKinds
{
public:
    FieldKinds() = delete;

    // A text; absent and null read as none, written as null.
    static FieldKind<std::optional<QString>> text();
    // A text, the fallback when the value reads as false; written as it stands.
    static FieldKind<QString> textOr(const QString &fallback);
    // Base64 of UTF-8 text; a value that reads as false gives none. Written
    // only when there is a text that is not empty.
    static FieldKind<std::optional<QString>> base64Text();
    // A list of texts, none when the value is not a list; members that read
    // as no text are left out. With `notAList`, a value other than absent or
    // null that is not a list throws a RecordError of that text. None is
    // written as null.
    static FieldKind<std::optional<QStringList>> textList(const std::optional<QString> &notAList = std::nullopt);
    // A number, written as it stands (NaN included).
    static FieldKind<double> number();
    // A number whose NaN is written as null.
    static FieldKind<double> numberOrNull();
    // A number, kept when the key is absent or null.
    static FieldKind<double> numberIfSet();
    // A number, the fallback when the value reads as false.
    static FieldKind<double> numberOr(double fallback);
    // A whole number (ToInt32).
    static FieldKind<qint32> wholeNumber();
    // A whole number, the fallback when the value does not read as a number.
    static FieldKind<qint32> wholeOr(qint32 fallback);
    // An unsigned whole number (ToUint32), kept when the key is absent or
    // null; written as a number.
    static FieldKind<quint32> unsignedIfSet();
    // A flag (ToBoolean).
    static FieldKind<bool> flag();

    // A nested record built from the value under its key (nothing gives its
    // defaults), written into the object the target holds there already.
    template <class Data>
    static FieldKind<Data> nested()
    {
        return {[](const QJsonValue &value, const Data &) { return Data(value); },
                [](const Data &data, const QJsonValue &existing) -> QJsonValue {
                    return data.toVO(RecordValues::keysOf(existing));
                }};
    }

    // As nested, but written as a new object in place of what the target holds.
    template <class Data>
    static FieldKind<Data> nestedAnew()
    {
        return {[](const QJsonValue &value, const Data &) { return Data(value); },
                [](const Data &data, const QJsonValue &) -> QJsonValue { return data.toVO(); }};
    }

    // The kind written back but never read: the member keeps its value.
    template <class T>
    static FieldKind<T> writtenOnly(const FieldKind<T> &kind)
    {
        return {[](const QJsonValue &, const T &current) { return current; }, kind.write};
    }
};

} // namespace tolmaren::creative::player::content::element::model::base
