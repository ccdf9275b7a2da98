/*
 * Pins which texts decode to a JSON value, which of them count as errors, and how deeply values
 * may nest. Strict JSON, bare scalars and a lenient dialect with comments, trailing commas and
 * single quotes must all give the same kind of QJsonValue. Whatever lies outside these must end in
 * a DecodeError, not in an empty or partial value. The tables feed decodes and failures, while
 * special numbers and depth have tests of their own because a row cannot express them well.
 */
#include "support/TestMain.h"
#include "utils/JSONC.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

using tolmaren::utils::JSONC;

class TestJsonc : public QObject
{
    Q_OBJECT
private slots:
    void decodes_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QJsonValue>("expected");
        // Strict JSON.
        QTest::newRow("object") << "{\"screen\":{\"key\":\"k1\"},\"n\":[1,2.5,null,true]}"
                                << QJsonValue(QJsonObject{{"screen", QJsonObject{{"key", "k1"}}},
                                                          {"n", QJsonArray{1, 2.5, QJsonValue(), true}}});
        QTest::newRow("array with blanks") << " \n[ ]\t" << QJsonValue(QJsonArray());
        QTest::newRow("unicode escape") << "[\"\\u00e9\\ud83d\\ude00\"]"
                                        << QJsonValue(QJsonArray{QString::fromUtf8("é😀")});
        // Bare scalars.
        QTest::newRow("number") << "42" << QJsonValue(42);
        QTest::newRow("number with blanks") << "  -1.5e3 " << QJsonValue(-1500.0);
        QTest::newRow("text") << "\"abc\"" << QJsonValue("abc");
        QTest::newRow("true") << "true" << QJsonValue(true);
        QTest::newRow("null") << "null" << QJsonValue(QJsonValue::Null);
        // Lenient.
        QTest::newRow("line comment") << "{\"a\":1 // one\n}" << QJsonValue(QJsonObject{{"a", 1}});
        QTest::newRow("block comment") << "/* head */ [1, /* mid */ 2]" << QJsonValue(QJsonArray{1, 2});
        QTest::newRow("trailing comma in object") << "{\"a\":1,}" << QJsonValue(QJsonObject{{"a", 1}});
        QTest::newRow("trailing comma in array") << "[1,2,]" << QJsonValue(QJsonArray{1, 2});
        QTest::newRow("single quoted text") << "{'a':'x \"y\"'}" << QJsonValue(QJsonObject{{"a", "x \"y\""}});
        QTest::newRow("scalar with comment") << "7 // seven" << QJsonValue(7);
        // This is 2^64 - 1, too large for qint64, so the expected element is a double, which
        // rounds it to 2^64.
        QTest::newRow("big unsigned") << "[18446744073709551615]" << QJsonValue(QJsonArray{18446744073709551615.0});
        // The smallest qint64 has a magnitude one above the largest positive one, so a reader that
        // parses the digits first and negates afterwards would overflow. The trailing comma and
        // the comment make the text non-strict.
        QTest::newRow("big negative") << "[-9223372036854775808,] // x\n"
                                      << QJsonValue(QJsonArray{qint64(std::numeric_limits<qint64>::min())});
        // Escaped single quotes work in keys and in values, and a double quote needs no escape
        // inside single quotes.
        QTest::newRow("single quoted key and escapes") << "{'it\\'s':'a\\n\\'b\\'', \"c\":'\"'}"
                                                       << QJsonValue(QJsonObject{{"it's", "a\n'b'"}, {"c", "\""}});
        // The apostrophes in the comments must not open a text, or the rest of the array would be
        // swallowed.
        QTest::newRow("quotes inside comments") << "[ /* it's */ 'x' // don't\n]"
                                                << QJsonValue(QJsonArray{"x"});
        // The length 3 is passed because fromUtf16 would otherwise stop at the NUL and drop the y.
        QTest::newRow("embedded nul") << "{'a':'x\\u0000y',}"
                                      << QJsonValue(QJsonObject{{"a", QString::fromUtf16(u"x\u0000y", 3)}});
    }

    void decodes()
    {
        QFETCH(QString, text);
        QFETCH(QJsonValue, expected);
        QCOMPARE(JSONC::decode(text), expected);
    }

    void specialNumbers()
    {
        const QJsonArray a = JSONC::decode("[NaN, Infinity, -Infinity, 1,]").toArray();
        QCOMPARE(a.size(), 4);
        // NaN is unequal to itself under ==, so it is tested with isnan, while the infinities can
        // be compared directly.
        QVERIFY(std::isnan(a.at(0).toDouble()));
        QCOMPARE(a.at(1).toDouble(), std::numeric_limits<double>::infinity());
        QCOMPARE(a.at(2).toDouble(), -std::numeric_limits<double>::infinity());
    }

    void failures_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("blanks") << "  \n ";
        QTest::newRow("html error page") << "<html><body>502 Bad Gateway</body></html>";
        QTest::newRow("two values") << "1 2";
        QTest::newRow("two documents") << "{} {}";
        QTest::newRow("value then garbage") << "[1] x";
        // Put inside one pair of brackets this becomes "[1], [2]", so a decoder that wraps scalars
        // that way must still notice that the first array closes early.
        QTest::newRow("bracket trick") << "1], [2";
        QTest::newRow("unclosed object") << "{\"a\":1";
        QTest::newRow("unclosed text") << "[\"abc";
        QTest::newRow("bare word") << "hello";
        // The special numbers are case-sensitive: NaN decodes, nan does not.
        QTest::newRow("lower case nan") << "[nan]";
        QTest::newRow("missing value") << "{\"a\":}";
        // One comma before the closing bracket is tolerated, but a gap between two elements is an
        // error and does not turn into null.
        QTest::newRow("dropped element") << "[1,,2]";
        QTest::newRow("unclosed comment") << "[1] /* ";
        QTest::newRow("numeric key") << "{1:2}";
        QTest::newRow("doubled single quote") << "{'a':'it''s'}";
    }

    void failures()
    {
        QFETCH(QString, text);
        try {
            JSONC::decode(text);
            // Reached only if decode returned. QFAIL records the failure and leaves the function,
            // so the catch block is skipped.
            QFAIL("decoded");
        } catch (const JSONC::DecodeError &e) {
            QVERIFY(QString::fromUtf8(e.what()).startsWith("JSON text does not decode: "));
        }
    }

    void nestingLimit()
    {
        // Stays two levels below the limit, so the text must decode. With two levels the text
        // built below would be "[[1,]]".
        const int within = JSONC::NESTING_LIMIT - 2;
        // Lenient text (a trailing comma) so that the lenient reader decides.
        const QString ok = QString(within, '[') + "1," + QString(within, ']');
        QJsonValue v = JSONC::decode(ok);
        // Each turn takes off one array, so after as many turns as there are brackets only the
        // innermost 1 is left.
        for (int i = 0; i < within; ++i)
            v = v.toArray().at(0);
        QCOMPARE(v, QJsonValue(1));

        // Depth like this must end in a DecodeError; a recursive reader without a limit would run
        // out of stack and take the whole test program down.
        const QString deep = QString(100000, '[') + "1," + QString(100000, ']');
        QVERIFY_THROWS_EXCEPTION(JSONC::DecodeError, JSONC::decode(deep));
        // Repeats {"a": 100000 times and closes none of them, so the limit must also hold for
        // objects and be noticed on the way down.
        const QString deepOpen = QString(100000, '{').replace("{", "{\"a\":");
        QVERIFY_THROWS_EXCEPTION(JSONC::DecodeError, JSONC::decode(deepOpen));
    }

    // The 800 levels lie within the 1024 that QJsonDocument accepts, so the lenient reader's own
    // limit has no say here.
    void strictDocumentOfAnyDepthQtTakes()
    {
        // A deep but strict document never reaches the lenient reader.
        const QString text = QString(800, '[') + QString(800, ']');
        QVERIFY(JSONC::decode(text).isArray());
    }
};

TOLMAREN_TEST_MAIN(TestJsonc)
#include "tst_jsonc.moc"
