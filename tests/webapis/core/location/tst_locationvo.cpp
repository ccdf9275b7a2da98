/*
 * Checks how a LocationVO is built from a JSON value and written back to JSON. The rows of
 * build_data pair a source with the expected state of four fields, and build adds the way back for
 * each row. Throughout, a field without a value is kept apart from one that holds an empty text.
 */
#include "support/TestMain.h"
#include "utils/JSONC.h"
#include "webapis/core/location/LocationVO.h"

using tolmaren::utils::JSONC;
using tolmaren::webapis::core::location::LocationVO;

// Lets the optional text travel through the test table as a column type. It must stand at global
// scope, before the first use in addColumn.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestLocationVO : public QObject
{
    Q_OBJECT
private slots:
    void build_data()
    {
        QTest::addColumn<QJsonValue>("source");
        QTest::addColumn<std::optional<QString>>("locationId");
        QTest::addColumn<std::optional<QString>>("admin1");
        QTest::addColumn<std::optional<QString>>("country");
        QTest::addColumn<std::optional<QString>>("postal");
        const std::optional<QString> none;
        // Has a value, namely an empty text, so it does not compare equal to none.
        const std::optional<QString> empty = QString();
        // This row and the next three are falsy sources, which leave the fields without a value.
        QTest::newRow("nothing") << QJsonValue(QJsonValue::Undefined) << none << none << none << none;
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << none << none << none << none;
        QTest::newRow("empty text") << QJsonValue("") << none << none << none << none;
        QTest::newRow("zero") << QJsonValue(0) << none << none << none << none;
        // Any text that is not empty gives the same fixed place, whatever it says; fixedPlace
        // checks its other fields.
        QTest::newRow("any text") << QJsonValue("Paris") << std::optional<QString>("2347591") << std::optional<QString>("NY")
                                  << none << none;
        QTest::newRow("empty object") << QJsonValue(QJsonObject()) << empty << empty << empty << empty;
        // Three rules in one row: the number 2347591 becomes text, the missing admin1 becomes an
        // empty text, and a JSON null leaves postal without a value.
        QTest::newRow("object") << JSONC::decode(R"({"locationId":2347591,"country":"FR","postal":null})")
                                << std::optional<QString>("2347591") << empty << std::optional<QString>("FR") << none;
    }
    void build()
    {
        QFETCH(QJsonValue, source);
        QFETCH(std::optional<QString>, locationId);
        QFETCH(std::optional<QString>, admin1);
        QFETCH(std::optional<QString>, country);
        QFETCH(std::optional<QString>, postal);
        const LocationVO l(source);
        QCOMPARE(l.locationId, locationId);
        QCOMPARE(l.admin1, admin1);
        QCOMPARE(l.country, country);
        QCOMPARE(l.postal, postal);

        // Written back with all eight keys and built again, it is the same.
        const QJsonObject written = l.toVO();
        QCOMPARE(written.size(), 8);
        QCOMPARE(written.value("postal").isNull(), !postal.has_value());
        QVERIFY(LocationVO(written) == l);
    }

    void fixedPlace()
    {
        const LocationVO l(QJsonValue("Anywhere"));
        QCOMPARE(l.admin2, std::optional<QString>(QStringLiteral("New york")));
        // The negation tests for a missing value, so an empty text in one of these fields would
        // fail here.
        QVERIFY(!l.admin3 && !l.locality1 && !l.locality2 && !l.country && !l.postal);
    }
};

TOLMAREN_TEST_MAIN(TestLocationVO)
#include "tst_locationvo.moc"
