/*
 * Checks how ValueReadings turns text, doubles and JSON values into numbers, text and flags by the
 * ECMAScript rules. Qt Test runs a slot ending in _data first, then the slot of the same name once
 * per row, so a new case is usually just a new row. Text to number, number to text and the wrap to
 * 32 bits are pinned separately; the readings table then puts JSON values through the same
 * conversions. Numbers that may be NaN or minus zero go through sameNumber, as == does not tell
 * those cases apart.
 */
#include "support/TestMain.h"
#include "utils/ValueReadings.h"

#include <QJsonArray>
#include <QJsonObject>
#include <QRandomGenerator>

#include <cmath>
#include <cstring>
#include <limits>

using tolmaren::utils::ValueReadings;

namespace {
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();

// Same number, NaN equal to NaN and -0 apart from 0.
bool sameNumber(double a, double b)
{
    // Has to come first: == is false as soon as one side is NaN, which would fail the rows where
    // NaN is the right answer. One NaN against a number still gives false.
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    // 0.0 == -0.0 holds, so only the sign bit separates them. The match is exact, where QCOMPARE
    // on doubles allows a small relative difference.
    return a == b && std::signbit(a) == std::signbit(b);
}

// What QJsonObject hands back for a key it lacks. It must stay apart from a stored null: absent
// reads as NaN, null as 0.
QJsonValue absent() { return QJsonValue(QJsonValue::Undefined); }
QJsonValue null() { return QJsonValue(QJsonValue::Null); }
} // namespace

class TestValueReadings : public QObject
{
    Q_OBJECT
private slots:
    // The whole text has to be a number once the blanks at both ends are gone; one stray character
    // makes it NaN. Empty text counts as 0. parseInt below is more lenient with what follows the
    // digits, but answers NaN for empty text.
    void toNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("blanks only") << "   " << 0.0;
        QTest::newRow("blanks around") << " 42 " << 42.0;
        QTest::newRow("every ECMA space")
            << QString::fromUtf16(u"\t\n\v\f\r \u00a0\u1680\u2000\u200a\u2028\u2029\u202f\u205f\u3000\ufeff1.5\ufeff\u3000 ")
            << 1.5;
        // QChar::isSpace counts U+0085 as a blank, so trimming with QString::trimmed would turn
        // this into 1. It would also leave the U+FEFF of the row above in place.
        QTest::newRow("NEL is no ECMA space") << QString::fromUtf16(u"\u0085 1") << NaN;
        QTest::newRow("zero width space is no ECMA space") << QString::fromUtf16(u"\u200b1") << NaN;
        QTest::newRow("hex") << "0x1F" << 31.0;
        QTest::newRow("hex upper prefix") << "0X1f" << 31.0;
        QTest::newRow("hex with blanks") << " 0xff\n" << 255.0;
        // A sign is allowed before decimal digits and Infinity but not before a radix prefix.
        // parseInt does take "-0X10".
        QTest::newRow("signed hex") << "-0x1F" << NaN;
        QTest::newRow("plus hex") << "+0x1F" << NaN;
        QTest::newRow("hex without digits") << "0x" << NaN;
        QTest::newRow("hex bad digit") << "0x1G" << NaN;
        // 2^53 + 1 lies halfway between the doubles 2^53 and 2^53 + 2, and the tie goes to the
        // even mantissa, 2^53.
        QTest::newRow("hex rounds to even") << "0x20000000000001" << 9007199254740992.0;
        QTest::newRow("hex beyond double") << "0x" + QString(300, 'F') << Inf;
        QTest::newRow("octal") << "0o17" << 15.0;
        QTest::newRow("octal bad digit") << "0o8" << NaN;
        QTest::newRow("binary") << "0b101" << 5.0;
        QTest::newRow("binary bad digit") << "0B102" << NaN;
        // 54 ones are 2^54 - 1. Doubles are 2 apart there, so it ties between 2^54 - 2 and 2^54,
        // and the even mantissa, 2^54, wins.
        QTest::newRow("binary 54 bits rounds") << "0b" + QString(54, '1') << 18014398509481984.0;
        QTest::newRow("Infinity") << "Infinity" << Inf;
        QTest::newRow("+Infinity") << "+Infinity" << Inf;
        QTest::newRow("-Infinity") << " -Infinity " << -Inf;
        QTest::newRow("infinity lower case") << "infinity" << NaN;
        QTest::newRow("inf") << "inf" << NaN;
        QTest::newRow("nan") << "nan" << NaN;
        QTest::newRow("NaN text") << "NaN" << NaN;
        QTest::newRow("exponent") << "1e3" << 1000.0;
        QTest::newRow("negative exponent") << "1E-3" << 0.001;
        QTest::newRow("plus exponent") << "2e+2" << 200.0;
        QTest::newRow("exponent without digits") << "1e" << NaN;
        QTest::newRow("exponent sign only") << "1e+" << NaN;
        QTest::newRow("leading point") << ".5" << 0.5;
        QTest::newRow("trailing point") << "5." << 5.0;
        QTest::newRow("point only") << "." << NaN;
        QTest::newRow("sign point exponent") << "+.5e1" << 5.0;
        QTest::newRow("exponent only") << "e5" << NaN;
        QTest::newRow("sign only") << "-" << NaN;
        QTest::newRow("double sign") << "--1" << NaN;
        QTest::newRow("separator") << "1_000" << NaN;
        QTest::newRow("trailing letters") << "12abc" << NaN;
        QTest::newRow("inner blank") << "1 2" << NaN;
        QTest::newRow("comma") << "1,5" << NaN;
        QTest::newRow("leading zeros") << "007" << 7.0;
        QTest::newRow("minus zero") << "-0" << -0.0;
        QTest::newRow("decimal fraction") << "0.1" << 0.1;
        QTest::newRow("beyond 2^53 rounds") << "9007199254740993" << 9007199254740992.0;
        QTest::newRow("overflow") << "1e400" << Inf;
        QTest::newRow("negative overflow") << "-1e400" << -Inf;
        // The largest double is about 1.7976931348623157e308. This text lies more than half a step
        // above it, so it rounds to infinity and not back to the maximum.
        QTest::newRow("just above max rounds up") << "1.7976931348623159e308" << Inf;
        QTest::newRow("underflow") << "1e-400" << 0.0;
        QTest::newRow("negative underflow") << "-1e-400" << -0.0;
        // An exponent above 308 is no overflow by itself: the six places after the point bring 312
        // down to 306.
        QTest::newRow("small fraction with big exponent") << "0.000001e312" << 1e306;
        QTest::newRow("denormal") << "5e-324" << 5e-324;
        // The exponent fits no 64-bit integer, so code that stores it in one has to cap it instead
        // of letting it wrap.
        QTest::newRow("huge exponent") << "1e99999999999999999999" << Inf;
        QTest::newRow("arabic digit") << QString::fromUtf16(u"\u0661") << NaN;
        QTest::newRow("fullwidth digit") << QString::fromUtf16(u"\uff11") << NaN;
    }

    void toNumber()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        const double got = ValueReadings::toNumber(text);
        QVERIFY2(sameNumber(got, expected), qPrintable(QString::number(got, 'g', 17)));
    }

    // Reads as far as the digits go and drops the rest, so "12.9" gives 12 and "1e3" gives 1. NaN
    // is left for text that has no digit where one must come.
    void parseInt_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("expected");
        QTest::newRow("plain") << "50" << 50.0;
        QTest::newRow("digits up to the first other character") << " 150px" << 150.0;
        QTest::newRow("fraction cut") << "12.9" << 12.0;
        QTest::newRow("sign and blanks") << QString::fromUtf16(u"\t\u00a0-7") << -7.0;
        QTest::newRow("plus") << "+8" << 8.0;
        QTest::newRow("hex") << "0x1f" << 31.0;
        QTest::newRow("signed hex") << "-0X10" << -16.0;
        // The prefix is taken first and leaves no digits, so the leading 0 is not read as a number
        // by itself.
        QTest::newRow("hex prefix without digits") << "0x" << NaN;
        QTest::newRow("leading zeros are decimal") << "010" << 10.0;
        QTest::newRow("minus zero") << "-0" << -0.0;
        QTest::newRow("empty") << "" << NaN;
        QTest::newRow("null") << QString() << NaN;
        QTest::newRow("no digits") << "abc" << NaN;
        QTest::newRow("blank between sign and digits") << "- 1" << NaN;
        QTest::newRow("exponent not read") << "1e3" << 1.0;
        QTest::newRow("Infinity not read") << "Infinity" << NaN;
        QTest::newRow("arabic digit") << QString::fromUtf16(u"\u0661") << NaN;
    }

    void parseInt()
    {
        QFETCH(QString, text);
        QFETCH(double, expected);
        const double got = ValueReadings::parseInt(text);
        QVERIFY2(sameNumber(got, expected), qPrintable(QString::number(got, 'g', 17)));
    }

    // Expected texts hold the shortest digits that identify the double. The layout turns on the
    // size: plain from 1e-6 up to just below 1e21, exponent form outside that range. The sign of
    // zero is dropped.
    void numberToString_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << 0.0 << "0";
        QTest::newRow("minus zero") << -0.0 << "0";
        QTest::newRow("NaN") << NaN << "NaN";
        QTest::newRow("Infinity") << Inf << "Infinity";
        QTest::newRow("-Infinity") << -Inf << "-Infinity";
        QTest::newRow("one") << 1.0 << "1";
        QTest::newRow("negative fraction") << -1.5 << "-1.5";
        QTest::newRow("0.1") << 0.1 << "0.1";
        QTest::newRow("0.1 + 0.2") << 0.1 + 0.2 << "0.30000000000000004";
        QTest::newRow("123.456") << 123.456 << "123.456";
        QTest::newRow("100") << 100.0 << "100";
        QTest::newRow("1e20 in full") << 1e20 << "100000000000000000000";
        QTest::newRow("21 digits in full") << 123456789012345680000.0 << "123456789012345680000";
        QTest::newRow("1e21") << 1e21 << "1e+21";
        QTest::newRow("1.2345e21") << 1.2345e21 << "1.2345e+21";
        QTest::newRow("1e-6 in full") << 1e-6 << "0.000001";
        QTest::newRow("0.000123") << 0.000123 << "0.000123";
        // Just below the plain range. The exponent has no padding zero, where printf would write
        // "1e-07".
        QTest::newRow("1e-7") << 1e-7 << "1e-7";
        QTest::newRow("1.5e-7") << 1.5e-7 << "1.5e-7";
        QTest::newRow("2^53") << 9007199254740992.0 << "9007199254740992";
        QTest::newRow("max") << std::numeric_limits<double>::max() << "1.7976931348623157e+308";
        QTest::newRow("smallest denormal") << 5e-324 << "5e-324";
        QTest::newRow("negative exponent form") << -2.5e-10 << "-2.5e-10";
    }

    void numberToString()
    {
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(ValueReadings::numberToString(value), expected);
    }

    void numberTextReadsBack()
    {
        // Shortest form must still read back to the same double.
        QRandomGenerator rng(20240611);
        // The seed is fixed, so a failing text comes up again on the next run.
        for (int i = 0; i < 20000; ++i) {
            const quint64 bits = rng.generate64();
            double v;
            // Random bits taken as a double reach both signs, huge and tiny exponents and
            // denormals, which random values from a range would hardly do. memcpy reinterprets
            // them without breaking the aliasing rules.
            std::memcpy(&v, &bits, sizeof v);
            // About one pattern in 2048 is NaN, and back == v could never hold for it.
            if (std::isnan(v))
                continue;
            const QString s = ValueReadings::numberToString(v);
            const double back = ValueReadings::toNumber(s);
            QVERIFY2(back == v, qPrintable(s));
        }
    }

    // The fraction is cut towards zero, the rest is taken modulo 2^32, and for int32 a result from
    // 2^31 up is moved down by 2^32. Thus -2.9 becomes -2, which is 4294967294 unsigned.
    void int32_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<qint32>("int32");
        QTest::addColumn<quint32>("uint32");
        QTest::newRow("2.9") << 2.9 << 2 << 2u;
        QTest::newRow("-2.9") << -2.9 << -2 << 4294967294u;
        QTest::newRow("-0.5") << -0.5 << 0 << 0u;
        QTest::newRow("-1") << -1.0 << -1 << 4294967295u;
        QTest::newRow("2^31") << 2147483648.0 << std::numeric_limits<qint32>::min() << 2147483648u;
        QTest::newRow("-2^31 - 1") << -2147483649.0 << std::numeric_limits<qint32>::max() << 2147483647u;
        QTest::newRow("2^32") << 4294967296.0 << 0 << 0u;
        QTest::newRow("2^32 + 5") << 4294967301.0 << 5 << 5u;
        // Shows the order: cutting first gives 4294967295, so -1. Rounding first would reach 2^32
        // and give 0.
        QTest::newRow("2^32 - 0.1") << 4294967295.9 << -1 << 4294967295u;
        // Too big even for a 64-bit integer, where a plain C++ cast is undefined, so the remainder
        // has to be taken before any cast.
        QTest::newRow("1e20") << 1e20 << 1661992960 << 1661992960u;
        QTest::newRow("2^53 + 2") << 9007199254740994.0 << 2 << 2u;
        QTest::newRow("NaN") << NaN << 0 << 0u;
        QTest::newRow("Infinity") << Inf << 0 << 0u;
        QTest::newRow("-Infinity") << -Inf << 0 << 0u;
    }

    void int32()
    {
        QFETCH(double, value);
        QFETCH(qint32, int32);
        QFETCH(quint32, uint32);
        QCOMPARE(ValueReadings::toInt32(value), int32);
        QCOMPARE(ValueReadings::toUint32(value), uint32);
    }

    void readings_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<double>("number");
        QTest::addColumn<qint32>("whole");
        QTest::addColumn<quint32>("unsignedValue");
        QTest::addColumn<QString>("text"); // "<none>" for none
        QTest::addColumn<bool>("flag");
        const QString none = QStringLiteral("<none>");
        QTest::newRow("absent") << absent() << NaN << 0 << 0u << none << false;
        QTest::newRow("null") << null() << 0.0 << 0 << 0u << none << false;
        QTest::newRow("false") << QJsonValue(false) << 0.0 << 0 << 0u << "false" << false;
        QTest::newRow("true") << QJsonValue(true) << 1.0 << 1 << 1u << "true" << true;
        QTest::newRow("zero") << QJsonValue(0) << 0.0 << 0 << 0u << "0" << false;
        // QJsonValue keeps no negative zero.
        QTest::newRow("minus zero") << QJsonValue(-0.0) << 0.0 << 0 << 0u << "0" << false;
        QTest::newRow("NaN") << QJsonValue(NaN) << NaN << 0 << 0u << "NaN" << false;
        QTest::newRow("five") << QJsonValue(5) << 5.0 << 5 << 5u << "5" << true;
        QTest::newRow("fraction") << QJsonValue(0.5) << 0.5 << 0 << 0u << "0.5" << true;
        // 1e21 leaves 3735027712 modulo 2^32; less 2^32, that is -559939584.
        QTest::newRow("1e21") << QJsonValue(1e21) << 1e21 << -559939584 << 3735027712u << "1e+21" << true;
        QTest::newRow("-1") << QJsonValue(-1) << -1.0 << -1 << 4294967295u << "-1" << true;
        QTest::newRow("2^31") << QJsonValue(2147483648.0) << 2147483648.0 << std::numeric_limits<qint32>::min()
                              << 2147483648u << "2147483648" << true;
        QTest::newRow("numeric text") << QJsonValue(" 12 ") << 12.0 << 12 << 12u << " 12 " << true;
        QTest::newRow("fraction text") << QJsonValue("-2.9") << -2.9 << -2 << 4294967294u << "-2.9" << true;
        QTest::newRow("hex text") << QJsonValue("0x10") << 16.0 << 16 << 16u << "0x10" << true;
        QTest::newRow("empty text") << QJsonValue("") << 0.0 << 0 << 0u << "" << false;
        QTest::newRow("letters") << QJsonValue("abc") << NaN << 0 << 0u << "abc" << true;
        QTest::newRow("text false") << QJsonValue("false") << NaN << 0 << 0u << "false" << true;
        // A text's flag depends on its length and not on its number: "0" and "false" are true,
        // only "" is false.
        QTest::newRow("text 0") << QJsonValue("0") << 0.0 << 0 << 0u << "0" << true;
        QTest::newRow("object") << QJsonValue(QJsonObject{{"a", 1}}) << NaN << 0 << 0u << "[object Object]" << true;
        QTest::newRow("empty object") << QJsonValue(QJsonObject()) << NaN << 0 << 0u << "[object Object]" << true;
        // Arrays go through their text: the elements joined by commas, then read like any text. An
        // empty one gives "" and so 0, yet its flag is true, unlike that of the empty text.
        QTest::newRow("empty array") << QJsonValue(QJsonArray()) << 0.0 << 0 << 0u << "" << true;
        QTest::newRow("array of one") << QJsonValue(QJsonArray{5}) << 5.0 << 5 << 5u << "5" << true;
        QTest::newRow("array of text") << QJsonValue(QJsonArray{" 7"}) << 7.0 << 7 << 7u << " 7" << true;
        QTest::newRow("array of two") << QJsonValue(QJsonArray{1, 2}) << NaN << 0 << 0u << "1,2" << true;
        QTest::newRow("array of null") << QJsonValue(QJsonArray{null()}) << 0.0 << 0 << 0u << "" << true;
        // The null in the inner array adds nothing but its comma: that array reads "2,", and the
        // comma of the outer one follows, hence the two in a row.
        QTest::newRow("nested array")
            << QJsonValue(QJsonArray{1, QJsonArray{2, null()}, "a", true, QJsonObject()}) << NaN << 0 << 0u
            << "1,2,,a,true,[object Object]" << true;
        QTest::newRow("array in array") << QJsonValue(QJsonArray{QJsonArray{3}}) << 3.0 << 3 << 3u << "3" << true;
    }

    void readings()
    {
        QFETCH(QJsonValue, value);
        QFETCH(double, number);
        QFETCH(qint32, whole);
        QFETCH(quint32, unsignedValue);
        QFETCH(QString, text);
        QFETCH(bool, flag);
        QVERIFY2(sameNumber(ValueReadings::number(value), number),
                 qPrintable(QString::number(ValueReadings::number(value), 'g', 17)));
        QCOMPARE(ValueReadings::wholeNumber(value), whole);
        QCOMPARE(ValueReadings::unsignedNumber(value), unsignedValue);
        const std::optional<QString> t = ValueReadings::text(value);
        QCOMPARE(t.value_or(QStringLiteral("<none>")), text);
        QCOMPARE(ValueReadings::flag(value), flag);
        QCOMPARE(ValueReadings::isTrue(value), flag);

        // The same through a record key, and a missing key reads as absent.
        const QJsonObject record{{"k", value}};
        // Inserting Undefined into a QJsonObject drops the key, so for that row the record is
        // empty and the checks on "missing" below cover it.
        if (!value.isUndefined()) {
            QVERIFY(sameNumber(ValueReadings::number(record, "k"), number));
            QCOMPARE(ValueReadings::wholeNumber(record, "k"), whole);
            QCOMPARE(ValueReadings::unsignedNumber(record, "k"), unsignedValue);
            QCOMPARE(ValueReadings::text(record, "k").value_or(QStringLiteral("<none>")), text);
            QCOMPARE(ValueReadings::flag(record, "k"), flag);
            QCOMPARE(ValueReadings::isTrue(record, "k"), flag);
        }
        QVERIFY(std::isnan(ValueReadings::number(record, "missing")));
        QCOMPARE(ValueReadings::wholeNumber(record, "missing"), 0);
        QCOMPARE(ValueReadings::unsignedNumber(record, "missing"), 0u);
        QVERIFY(!ValueReadings::text(record, "missing").has_value());
        QVERIFY(!ValueReadings::flag(record, "missing"));
        QVERIFY(!ValueReadings::isTrue(record, "missing"));
    }
};

// The moc include below is needed since the Q_OBJECT class sits in a .cpp file, and it has to
// follow the class.
TOLMAREN_TEST_MAIN(TestValueReadings)
#include "tst_valuereadings.moc"
