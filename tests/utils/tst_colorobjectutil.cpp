/*
 * Checks how ColorObjectUtil turns JSON records into fill and stroke structs and back again. A
 * test typically decodes a literal record, converts it and compares the fields, then writes the
 * struct out or clones it, which goes through the record form. The expectations pin down two
 * things above all: which missing or zero members take a default and which become NaN, and which
 * members are left out on writing.
 */
#include "support/TestMain.h"
#include "utils/ColorObjectUtil.h"
#include "utils/JSONC.h"

#include <QJsonArray>

#include <cmath>

using namespace tolmaren::platform::graphics;
using tolmaren::utils::ColorObjectUtil;
using tolmaren::utils::JSONC;

namespace {
QJsonValue record(const char *json)
{
    return JSONC::decode(QString::fromUtf8(json));
}

// T is named by the caller and V, the variant type, is deduced, so one helper serves both fills
// and strokes. It stops the program with qFatal() on an empty optional or another kind, because
// QVERIFY cannot be used in a function that returns a value.
template <class T, class V>
T as(const std::optional<V> &v)
{
    if (!v || !std::holds_alternative<T>(*v))
        qFatal("unexpected kind");
    return std::get<T>(*v);
}

// Only ColorObjectUtil::Error is caught; another exception type passes through to the caller. When
// nothing is thrown, the marker text makes the comparison fail with a readable message.
QString errorText(const std::function<void()> &f)
{
    try {
        f();
    } catch (const ColorObjectUtil::Error &e) {
        return QString::fromUtf8(e.what());
    }
    return QStringLiteral("<no error>");
}
} // namespace

class TestColorObjectUtil : public QObject
{
    Q_OBJECT
private slots:
    // These values all count as no record and give an empty optional without an error. Non-empty
    // text does not belong here: unknownTypes_data() expects it to throw.
    void noRecordGivesNone_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined);
        QTest::newRow("null") << QJsonValue(QJsonValue::Null);
        QTest::newRow("false") << QJsonValue(false);
        QTest::newRow("zero") << QJsonValue(0);
        QTest::newRow("empty text") << QJsonValue("");
    }

    void noRecordGivesNone()
    {
        QFETCH(QJsonValue, value);
        QVERIFY(!ColorObjectUtil::fillFromVO(value));
        QVERIFY(!ColorObjectUtil::strokeFromVO(value));
        QVERIFY(!ColorObjectUtil::fillToVO(std::nullopt));
        QVERIFY(!ColorObjectUtil::strokeToVO(std::nullopt));
    }

    void solidColor_data()
    {
        QTest::addColumn<QString>("json");
        QTest::addColumn<quint32>("color");
        QTest::addColumn<double>("alpha");
        QTest::newRow("plain") << R"({"objectType":"SolidColor","color":16711680,"alpha":0.5})" << 0xFF0000u << 0.5;
        // Zero is treated like a missing alpha, so a fully transparent solid fill cannot be
        // expressed in a record.
        QTest::newRow("alpha 0 reads as 1") << R"({"objectType":"SolidColor","color":255,"alpha":0})" << 255u << 1.0;
        QTest::newRow("no colour is black") << R"({"objectType":"SolidColor"})" << 0u << 1.0;
        // Numbers may arrive as text, in hexadecimal too: "0xFF00" reads as 65280.
        QTest::newRow("colour as text") << R"({"objectType":"SolidColor","color":"0xFF00","alpha":"0.25"})" << 0xFF00u << 0.25;
        // The colour is kept as 32 unsigned bits, so -1 becomes 0xFFFFFFFF and is not cut down to
        // 24 bits.
        QTest::newRow("negative colour wraps") << R"({"objectType":"SolidColor","color":-1})" << 0xFFFFFFFFu << 1.0;
    }

    void solidColor()
    {
        QFETCH(QString, json);
        QFETCH(quint32, color);
        QFETCH(double, alpha);
        const auto f = as<SolidColorFill>(ColorObjectUtil::fillFromVO(JSONC::decode(json)));
        QCOMPARE(f.color, color);
        QCOMPARE(f.alpha, alpha);
    }

    void solidColorWritesEverything()
    {
        const auto rec = ColorObjectUtil::fillToVO(Fill(SolidColorFill{0x123456, 1}));
        QVERIFY(rec);
        // A solid fill writes its alpha even when it is 1, whereas strokeRecords() expects a
        // stroke to leave a default alpha out.
        QCOMPARE(*rec, (QJsonObject{{"objectType", "SolidColor"}, {"color", 0x123456}, {"alpha", 1}}));
        // Through the record form a transparent fill comes back opaque.
        const auto clone = as<SolidColorFill>(ColorObjectUtil::cloneFill(Fill(SolidColorFill{0x10, 0})));
        QCOMPARE(clone.alpha, 1.0);
        QCOMPARE(clone.color, 0x10u);
    }

    void linearGradient()
    {
        // The record is uneven on purpose: x is 0, the matrix lacks ty, the second entry gives its
        // colour as text and has no alpha, and the third entry is a bare number.
        const auto f = as<LinearGradientFill>(ColorObjectUtil::fillFromVO(record(R"({
            "objectType": "LinearGradient", "x": 0, "y": 12.5, "rotation": 90, "scaleX": 200,
            "interpolationMethod": "linearRGB", "spreadMethod": "reflect",
            "matrix": {"a": 2, "b": 0, "c": 0, "d": 3, "tx": 10},
            "entries": [{"color": 16711680, "ratio": 0, "alpha": 1}, {"color": "255", "ratio": 1}, 7]
        })")));
        QVERIFY(std::isnan(f.x)); // 0 counts as not given
        QCOMPARE(f.y, 12.5);
        QCOMPARE(f.rotation, 90.0);
        QCOMPARE(f.scaleX, 200.0);
        QCOMPARE(f.interpolationMethod, QString("linearRGB"));
        QCOMPARE(f.spreadMethod, QString("reflect"));
        QVERIFY(f.matrix);
        QCOMPARE(f.matrix->a, 2.0);
        QCOMPARE(f.matrix->d, 3.0);
        QCOMPARE(f.matrix->tx, 10.0);
        QVERIFY(std::isnan(f.matrix->ty)); // a missing member gives NaN
        // The entry given as 7 is kept, not skipped. It has no members to read, so its colour
        // becomes 0 and its ratio NaN.
        QCOMPARE(f.entries.size(), 3);
        QCOMPARE(f.entries[0].color, 0xFF0000u);
        // Inside an entry a ratio of 0 is a real value, unlike the 0 given for x, which turns into
        // NaN.
        QCOMPARE(f.entries[0].ratio, 0.0);
        QCOMPARE(f.entries[1].color, 255u);
        QVERIFY(std::isnan(f.entries[1].alpha)); // no default is put in
        QCOMPARE(f.entries[2].color, 0u);
        QVERIFY(std::isnan(f.entries[2].ratio));

        const QJsonObject rec = *ColorObjectUtil::fillToVO(Fill(f));
        // NaN stands for not given, so x is left out of the record instead of being written as a
        // number.
        QVERIFY(!rec.contains("x"));
        QCOMPARE(rec.value("y").toDouble(), 12.5);
        QCOMPARE(rec.value("objectType").toString(), QString("LinearGradient"));
        QCOMPARE(rec.value("entries").toArray().size(), 3);
        QCOMPARE(rec.value("matrix").toObject().value("d").toDouble(), 3.0);

        const auto clone = as<LinearGradientFill>(ColorObjectUtil::cloneFill(Fill(f)));
        QCOMPARE(clone.spreadMethod, f.spreadMethod);
        QCOMPARE(clone.entries.size(), 3);
        QCOMPARE(clone.entries[1].color, 255u);
    }

    // Members at their defaults are omitted, so the type alone has to be enough to restore them:
    // NaN for x, y and scaleX, 0 for rotation, "rgb" and "pad" for the two methods, and no matrix
    // or entries.
    void defaultGradientWritesOnlyItsType()
    {
        QCOMPARE(*ColorObjectUtil::fillToVO(Fill(LinearGradientFill{})),
                 (QJsonObject{{"objectType", "LinearGradient"}}));
        const auto f = as<LinearGradientFill>(ColorObjectUtil::fillFromVO(record(R"({"objectType":"LinearGradient"})")));
        QVERIFY(std::isnan(f.x) && std::isnan(f.y) && std::isnan(f.scaleX));
        QCOMPARE(f.rotation, 0.0);
        QCOMPARE(f.interpolationMethod, QString("rgb"));
        QCOMPARE(f.spreadMethod, QString("pad"));
        QVERIFY(!f.matrix);
        QVERIFY(f.entries.isEmpty());
    }

    void radialGradient()
    {
        const auto f = as<RadialGradientFill>(ColorObjectUtil::fillFromVO(
            record(R"({"objectType":"RadialGradient","focalPointRatio":0.5,"scaleX":3,"x":4})")));
        QCOMPARE(f.focalPointRatio, 0.5);
        QCOMPARE(f.x, 4.0);
        const QJsonObject rec = *ColorObjectUtil::fillToVO(Fill(f));
        // The scaleX of the input is gone: a radial fill does not carry it through to the record.
        QCOMPARE(rec, (QJsonObject{{"objectType", "RadialGradient"}, {"focalPointRatio", 0.5}, {"x", 4}}));
    }

    void strokes()
    {
        const auto s = as<SolidColorStroke>(ColorObjectUtil::strokeFromVO(
            record(R"({"objectType":"SolidColorStroke","weight":0,"alpha":0,"color":"16"})")));
        // Weight follows the same rule as alpha: the 0 in the record reads as 1.
        QCOMPARE(s.weight, 1.0);
        QCOMPARE(s.alpha, 1.0);
        QCOMPARE(s.color, 16u);
        QCOMPARE(s.caps, QString("round"));

        const auto d = as<SolidColorDashStroke>(ColorObjectUtil::strokeFromVO(
            record(R"({"objectType":"SolidColorDash","weight":2,"caps":"square","joints":"miter"})")));
        // Dash and gap have no default length. When missing they stay NaN, while a missing colour
        // becomes 0.
        QVERIFY(std::isnan(d.dash));
        QVERIFY(std::isnan(d.gap));
        QCOMPARE(d.color, 0u);
        QCOMPARE(d.weight, 2.0);
        QCOMPARE(d.caps, QString("square"));
        QCOMPARE(d.joints, QString("miter"));
    }

    void strokeRecords()
    {
        // The colour is written even when it is 0; alpha, weight, caps and joints are left out at
        // their defaults.
        QCOMPARE(*ColorObjectUtil::strokeToVO(Stroke(SolidColorStroke{})),
                 (QJsonObject{{"objectType", "SolidColorStroke"}, {"color", 0}}));

        SolidColorDashStroke d;
        d.color = 0xFF;
        d.alpha = 0.5;
        d.weight = 3;
        d.joints = "bevel";
        d.dash = 4;
        d.gap = 2;
        const QJsonObject rec = *ColorObjectUtil::strokeToVO(Stroke(d));
        // All members but caps were changed, so caps alone is missing here. The clone below gets
        // "round" back from the reader's default.
        QCOMPARE(rec, (QJsonObject{{"objectType", "SolidColorDash"}, {"color", 255}, {"alpha", 0.5},
                                   {"weight", 3}, {"joints", "bevel"}, {"dash", 4}, {"gap", 2}}));
        const auto back = as<SolidColorDashStroke>(ColorObjectUtil::cloneStroke(Stroke(d)));
        QCOMPARE(back.dash, 4.0);
        QCOMPARE(back.gap, 2.0);
        QCOMPARE(back.alpha, 0.5);
        QCOMPARE(back.joints, QString("bevel"));
        QCOMPARE(back.caps, QString("round"));
    }

    // The fill column selects which reader is called. The whole message is compared, prefix
    // included. A missing type, a null type and a value that is not an object all report "null",
    // while a numeric type is reported as its text, "5". Type names are matched by case.
    void unknownTypes_data()
    {
        QTest::addColumn<bool>("fill");
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("error");
        const QString fillError = QStringLiteral("ColorUtil::fillFromVO - unknown background fill type ");
        const QString strokeError = QStringLiteral("ColorUtil::strokeFromVO - unknown stroke type ");
        QTest::newRow("fill of a stroke type") << true << record(R"({"objectType":"SolidColorStroke"})")
                                               << fillError + "SolidColorStroke";
        QTest::newRow("fill without type") << true << record(R"({"color":1})") << fillError + "null";
        QTest::newRow("fill with null type") << true << record(R"({"objectType":null})") << fillError + "null";
        QTest::newRow("fill with numeric type") << true << record(R"({"objectType":5})") << fillError + "5";
        QTest::newRow("fill given as text") << true << QJsonValue("SolidColor") << fillError + "null";
        QTest::newRow("stroke without type") << false << record(R"({"weight":2})") << strokeError + "null";
        QTest::newRow("stroke of a fill type") << false << record(R"({"objectType":"SolidColor"})")
                                               << strokeError + "SolidColor";
        QTest::newRow("stroke type case") << false << record(R"({"objectType":"solidcolorstroke"})")
                                          << strokeError + "solidcolorstroke";
    }

    void unknownTypes()
    {
        QFETCH(bool, fill);
        QFETCH(QJsonValue, value);
        QFETCH(QString, error);
        if (fill)
            QCOMPARE(errorText([&] { ColorObjectUtil::fillFromVO(value); }), error);
        else
            QCOMPARE(errorText([&] { ColorObjectUtil::strokeFromVO(value); }), error);
    }
};

TOLMAREN_TEST_MAIN(TestColorObjectUtil)
#include "tst_colorobjectutil.moc"
