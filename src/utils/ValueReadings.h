#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QString>

#include <optional>

namespace tolmaren::utils {

// The readings by which every record reader turns a loosely typed JSON value
// into a typed field. They follow ECMA-262's conversions exactly; an absent
// value is QJsonValue::Undefined (what QJsonObject::value gives for a missing
// key). None of them fails.
class ValueReadings
{
public:
    ValueReadings() = delete;

    // ToNumber: absent gives NaN, null and false 0, true 1, a text its
    // numeric value (NaN when it is not numeric), an object NaN.
    static double number(const QJsonValue &value);
    // ToInt32 of the number reading.
    static qint32 wholeNumber(const QJsonValue &value);
    // ToUint32 of the number reading.
    static quint32 unsignedNumber(const QJsonValue &value);
    // Absent and null give none; any other value its ToString text.
    static std::optional<QString> text(const QJsonValue &value);
    // ToBoolean.
    static bool flag(const QJsonValue &value);
    // Whether an optional value is given: 0, false, null and "" are not.
    static bool isTrue(const QJsonValue &value);

    static double number(const QJsonObject &record, const QString &key);
    static qint32 wholeNumber(const QJsonObject &record, const QString &key);
    static quint32 unsignedNumber(const QJsonObject &record, const QString &key);
    static std::optional<QString> text(const QJsonObject &record, const QString &key);
    static bool flag(const QJsonObject &record, const QString &key);
    static bool isTrue(const QJsonObject &record, const QString &key);

    // ECMA-262 StringToNumber: white space around the text is ignored, ""
    // gives 0, "0x"/"0o"/"0b" prefixes and "Infinity" are read; anything
    // else that is not a decimal literal gives NaN.
    static double toNumber(const QString &text);
    // ECMA-262 Number::toString: the shortest text that reads back as the
    // same number ("1e+21", "0.000001", "1e-7"; -0 gives "0").
    static QString numberToString(double value);
    static qint32 toInt32(double value);
    static quint32 toUint32(double value);
    // ECMA-262 parseInt without a radix: leading white space and a sign
    // allowed, "0x" for hexadecimal, decimal otherwise, the digits up to the
    // first other character; NaN without digits.
    static double parseInt(const QString &text);

    // The value's JSON type in the words of a log line: "a number", "a
    // text", "a flag", "a list", "an object", "null" (absent too).
    static QString typeName(const QJsonValue &value);

    // ECMA-262 ToString of any value; absent gives "undefined".
    static QString toString(const QJsonValue &value);
};

} // namespace tolmaren::utils
