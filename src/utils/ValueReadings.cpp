#include "utils/ValueReadings.h"

#include <QJSValue>
#include <QJsonArray>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <system_error>

namespace tolmaren::utils {

namespace {

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// WhiteSpace and LineTerminator of ECMA-262 (not QChar::isSpace, which also
// takes U+0085).
bool isEcmaSpace(QChar c)
{
    // The listed control characters, the two separators and U+FEFF are outside the Separator_Space
    // category, which supplies the ordinary blank, U+00A0 and the other space characters.
    switch (c.unicode()) {
    case 0x0009: case 0x000A: case 0x000B: case 0x000C: case 0x000D:
    case 0x2028: case 0x2029: case 0xFEFF:
        return true;
    default:
        return c.category() == QChar::Separator_Space;
    }
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool isHexDigit(char c)
{
    return isDigit(c) || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

// Reads hexadecimal digits (no prefix), rounded to nearest, ties to even.
double hexDigitsToNumber(const std::string &digits)
{
    // Expects digits already checked by the caller. The largest doubles lie just under 16 to the
    // power 256, so a 1 followed by 256 zeros gives infinity.
    double v = 0;
    const auto r = std::from_chars(digits.data(), digits.data() + digits.size(), v, std::chars_format::hex);
    if (r.ec == std::errc::result_out_of_range)
        return Inf; // whole numbers only overflow
    if (r.ec != std::errc() || r.ptr != digits.data() + digits.size())
        return NaN;
    return v;
}

// Octal or binary digits: regrouped into hexadecimal so that rounding stays
// exact whatever the length.
double radixDigitsToNumber(const std::string &digits, int bitsPerDigit)
{
    // For octal "17" the bits are 001111, padded to 00001111 and regrouped as "0f", which is 15.
    // Accumulating in a double instead could round more than once on long inputs.
    std::string bits;
    bits.reserve(digits.size() * std::size_t(bitsPerDigit));
    for (char c : digits) {
        const int d = c - '0';
        for (int b = bitsPerDigit - 1; b >= 0; --b)
            bits.push_back((d >> b) & 1 ? '1' : '0');
    }
    // Padding goes on the left, where zeros do not change the value; at most three are added.
    while (bits.size() % 4)
        bits.insert(bits.begin(), '0');
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(bits.size() / 4);
    for (std::size_t i = 0; i < bits.size(); i += 4) {
        int n = 0;
        for (std::size_t j = 0; j < 4; ++j)
            n = n * 2 + (bits[i + j] - '0');
        out.push_back(hex[n]);
    }
    return hexDigitsToNumber(out);
}

bool allOf(const std::string &s, std::size_t from, bool (*pred)(char))
{
    // An empty rest fails, so a prefix without digits is not taken for a number.
    if (from >= s.size())
        return false;
    for (std::size_t i = from; i < s.size(); ++i)
        if (!pred(s[i]))
            return false;
    return true;
}

// StrUnsignedDecimalLiteral without "Infinity"; s holds no sign.
double unsignedDecimalToNumber(const std::string &s)
{
    // The text is checked against the grammar here before from_chars sees it, because from_chars
    // also takes "inf" and "nan" and stops quietly at trailing characters. The zeros counted
    // before the first significant digit are needed only when the result is out of range.
    std::size_t i = 0;
    std::size_t intDigits = 0, intLeadingZeros = 0, fracDigits = 0, fracLeadingZeros = 0;
    bool significant = false;
    for (; i < s.size() && isDigit(s[i]); ++i, ++intDigits) {
        if (!significant && s[i] == '0')
            ++intLeadingZeros;
        else
            significant = true;
    }
    if (i < s.size() && s[i] == '.') {
        ++i;
        for (; i < s.size() && isDigit(s[i]); ++i, ++fracDigits) {
            if (!significant && s[i] == '0')
                ++fracLeadingZeros;
            else
                significant = true;
        }
    }
    // At least one digit is required on either side of the point: "5." and ".5" pass, "." and the
    // empty text do not.
    if (intDigits == 0 && fracDigits == 0)
        return NaN;
    long long exponent = 0;
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
        ++i;
        bool negative = false;
        if (i < s.size() && (s[i] == '+' || s[i] == '-'))
            negative = s[i++] == '-';
        if (i >= s.size() || !isDigit(s[i]))
            return NaN;
        // The cap keeps the sum from overflowing on absurdly long exponents; a billion is already
        // far outside the range of a double.
        for (; i < s.size() && isDigit(s[i]); ++i)
            exponent = std::min<long long>(exponent * 10 + (s[i] - '0'), 1'000'000'000LL);
        if (negative)
            exponent = -exponent;
    }
    if (i != s.size())
        return NaN;

    double v = 0;
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v, std::chars_format::general);
    if (r.ec == std::errc::result_out_of_range) {
        // Too large or too small for a double: the place of the first
        // significant digit tells which.
        const long long place = intDigits > intLeadingZeros
            ? exponent + (long long)(intDigits - intLeadingZeros) - 1
            : exponent - (long long)fracLeadingZeros - 1;
        // from_chars leaves v unchanged in this case, so the result is chosen here. "123e400" has
        // its first digit at place 400 + 3 - 1 = 402 and gives infinity; "0.001e-400" has it at
        // -400 - 2 - 1 = -403 and gives 0.
        return place >= 0 ? Inf : 0.0;
    }
    if (r.ec != std::errc() || r.ptr != s.data() + s.size())
        return NaN;
    return v;
}

// Null and absent elements leave an empty place but keep their comma, and nested arrays are
// flattened through toString: [1, null, [2, 3]] gives "1,,2,3".
QString joinArray(const QJsonArray &array)
{
    QString out;
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        const QJsonValue e = array.at(i);
        if (!e.isNull() && !e.isUndefined())
            out += ValueReadings::toString(e);
    }
    return out;
}

} // namespace

// Stops at the first character that does not fit, so "12px" gives 12 and "1e3" gives 1. The sign
// is read before the prefix, so "-0x1F" gives -31, and "0x" alone gives NaN.
double ValueReadings::parseInt(const QString &text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isEcmaSpace(text.at(i)))
        ++i;
    bool negative = false;
    if (i < n && (text.at(i) == u'+' || text.at(i) == u'-'))
        negative = text.at(i++) == u'-';
    bool hex = false;
    if (i + 1 < n && text.at(i) == u'0' && (text.at(i + 1) == u'x' || text.at(i + 1) == u'X')) {
        hex = true;
        i += 2;
    }
    std::string digits;
    // The ASCII test guards the cast to char, which could otherwise turn a wider character into a
    // digit.
    for (; i < n && text.at(i).unicode() < 0x80; ++i) {
        const char c = char(text.at(i).unicode());
        if (!(hex ? isHexDigit(c) : isDigit(c)))
            break;
        digits.push_back(c);
    }
    if (digits.empty())
        return NaN;
    // Only digits were collected, so the decimal parser meets neither a point nor an exponent
    // here.
    const double v = hex ? hexDigitsToNumber(digits) : unsignedDecimalToNumber(digits);
    return negative ? -v : v;
}

// Unlike parseInt, the whole trimmed text must be a number: "12px" gives NaN.
double ValueReadings::toNumber(const QString &text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && isEcmaSpace(text.at(begin)))
        ++begin;
    while (end > begin && isEcmaSpace(text.at(end - 1)))
        --end;
    if (begin == end)
        return 0;

    std::string s;
    s.reserve(std::size_t(end - begin));
    for (qsizetype i = begin; i < end; ++i) {
        const char16_t c = text.at(i).unicode();
        if (c > 0x7F)
            return NaN;
        s.push_back(char(c));
    }

    // Prefixes are tested before the sign is taken off, so they count only on unsigned texts.
    // "-0x10" reaches the decimal parser as "0x10", which stops at the "x" and gives NaN.
    if (s.size() > 2 && s[0] == '0') {
        const char p = s[1];
        if ((p == 'x' || p == 'X'))
            return allOf(s, 2, isHexDigit) ? hexDigitsToNumber(s.substr(2)) : NaN;
        if (p == 'o' || p == 'O')
            return allOf(s, 2, [](char c) { return c >= '0' && c <= '7'; }) ? radixDigitsToNumber(s.substr(2), 3) : NaN;
        if (p == 'b' || p == 'B')
            return allOf(s, 2, [](char c) { return c == '0' || c == '1'; }) ? radixDigitsToNumber(s.substr(2), 1) : NaN;
    }

    bool negative = false;
    std::size_t from = 0;
    if (s[0] == '+' || s[0] == '-') {
        negative = s[0] == '-';
        from = 1;
    }
    const std::string body = s.substr(from);
    const double v = body == "Infinity" ? Inf : unsignedDecimalToNumber(body);
    // Negating afterwards keeps the sign of zero, so "-0" gives -0; NaN stays NaN.
    return negative ? -v : v;
}

// Number texts and the whole-number readings are those of Qt's own
// JavaScript values, which need no engine for primitives. (Its text-to-number
// reading is not used: it takes "inf", U+0085 as a blank and loses -0.)
QString ValueReadings::numberToString(double value)
{
    return QJSValue(value).toString();
}

// The fraction is cut off and the rest taken modulo 2^32: -1 gives 4294967295, and NaN and the
// infinities give 0.
quint32 ValueReadings::toUint32(double value)
{
    return QJSValue(value).toUInt();
}

// Same wrapping, read as signed: 3000000000 gives -1294967296.
qint32 ValueReadings::toInt32(double value)
{
    return QJSValue(value).toInt();
}

QString ValueReadings::toString(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
        return QStringLiteral("undefined");
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double:
        return numberToString(value.toDouble());
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Array:
        return joinArray(value.toArray());
    case QJsonValue::Object:
        return QStringLiteral("[object Object]");
    }
    return QString();
}

// Absent and null differ here: NaN against 0.
double ValueReadings::number(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
        return NaN;
    case QJsonValue::Null:
        return 0;
    case QJsonValue::Bool:
        return value.toBool() ? 1 : 0;
    case QJsonValue::Double:
        return value.toDouble();
    case QJsonValue::String:
        return toNumber(value.toString());
    case QJsonValue::Array: // through its text, as ToPrimitive does
        // An empty array joins to "" and gives 0, [5] gives 5, and [1, 2] gives NaN because of the
        // comma.
        return toNumber(joinArray(value.toArray()));
    case QJsonValue::Object:
        return NaN;
    }
    return NaN;
}

// NaN becomes 0 on the way, so an absent or unreadable value cannot be told from a real 0; callers
// that need the difference must use number().
qint32 ValueReadings::wholeNumber(const QJsonValue &value)
{
    return toInt32(number(value));
}

quint32 ValueReadings::unsignedNumber(const QJsonValue &value)
{
    return toUint32(number(value));
}

// An empty string is still a given text and comes back as "", not as none.
std::optional<QString> ValueReadings::text(const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return toString(value);
}

// Texts are judged by length alone, so "0" and "false" are true; empty arrays and objects are true
// as well.
bool ValueReadings::flag(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Undefined:
    case QJsonValue::Null:
        return false;
    case QJsonValue::Bool:
        return value.toBool();
    case QJsonValue::Double: {
        const double d = value.toDouble();
        return !(d == 0 || std::isnan(d));
    }
    case QJsonValue::String:
        return !value.toString().isEmpty();
    case QJsonValue::Array:
    case QJsonValue::Object:
        return true;
    }
    return false;
}

QString ValueReadings::typeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Bool:
        return QStringLiteral("a flag");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a text");
    case QJsonValue::Array:
        return QStringLiteral("a list");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    default:
        return QStringLiteral("null");
    }
}

bool ValueReadings::isTrue(const QJsonValue &value)
{
    return flag(value);
}

// A missing key yields an Undefined value, so this gives NaN; the overloads below give 0, none or
// false for it.
double ValueReadings::number(const QJsonObject &record, const QString &key)
{
    return number(record.value(key));
}

qint32 ValueReadings::wholeNumber(const QJsonObject &record, const QString &key)
{
    return wholeNumber(record.value(key));
}

quint32 ValueReadings::unsignedNumber(const QJsonObject &record, const QString &key)
{
    return unsignedNumber(record.value(key));
}

std::optional<QString> ValueReadings::text(const QJsonObject &record, const QString &key)
{
    return text(record.value(key));
}

bool ValueReadings::flag(const QJsonObject &record, const QString &key)
{
    return flag(record.value(key));
}

bool ValueReadings::isTrue(const QJsonObject &record, const QString &key)
{
    return isTrue(record.value(key));
}

} // namespace tolmaren::utils
