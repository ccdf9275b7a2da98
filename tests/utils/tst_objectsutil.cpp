/*
 * Checks conversions between full class names, written as package::Name, and a short form relative
 * to a base package, then the names derived from live objects. It also checks a loose equality in
 * which missing numbers count as zero. The relative form must be reversible, so each row is
 * converted in both directions. The small classes at the top exist to give the name functions
 * different kinds of meta-object.
 */
#include "support/TestMain.h"
#include "utils/ObjectsUtil.h"

#include <cmath>
#include <limits>

using tolmaren::utils::ObjectsUtil;

namespace demo::model {
// The class info names a package that differs from the C++ namespace, which shows that the
// declared name wins over the one in the meta-object.
class DeclaredVO : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("qualifiedClassName", "com.tolmaren.creative.player.content.element.model::DeclaredVO")
};
// Without class info the C++ name is used, with the namespaces joined by dots:
// demo::model::PlainVO becomes demo.model::PlainVO.
class PlainVO : public QObject
{
    Q_OBJECT
};
} // namespace demo::model

// Sits in the global namespace, so its package is empty and its short name is the whole name.
class Unpackaged : public QObject
{
    Q_OBJECT
};

namespace {
// Ends without a separator, so what remains after removing it starts with "::" for a class
// directly in the package and with "." for one in a package below.
const QString BASE = QStringLiteral("com.tolmaren.creative.player.content.element.model");
constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
} // namespace

class TestObjectsUtil : public QObject
{
    Q_OBJECT
private slots:
    void relativeNames_data()
    {
        QTest::addColumn<QString>("qualified");
        QTest::addColumn<QString>("relative");
        QTest::newRow("base package") << BASE + "::TextPlayerVO" << "::TextPlayerVO";
        // Two dots stand for the base and the rest follows unchanged, so ".facebook::..." gets
        // three dots in all. Only a rest starting with "::" goes without them.
        QTest::newRow("below base") << BASE + ".facebook::FacebookPlayerVO" << "...facebook::FacebookPlayerVO";
        QTest::newRow("two below") << BASE + ".a.b::X" << "...a.b::X";
        QTest::newRow("other package") << "com.tolmaren.webapis.core::LocationVO" << "com.tolmaren.webapis.core::LocationVO";
        QTest::newRow("no package") << "Plain" << "Plain";
        // A name sharing only a text prefix with the base keeps its form.
        QTest::newRow("prefix, not package") << BASE + "s::X" << "..s::X";
    }

    void relativeNames()
    {
        QFETCH(QString, qualified);
        QFETCH(QString, relative);
        QCOMPARE(ObjectsUtil::getStrippedPackage(qualified, BASE), relative);
        // Turns the relative name back into the full one, so no row may lose information on the
        // way.
        QCOMPARE(ObjectsUtil::getDefinition(relative, BASE), qualified);
    }

    void definitionForms()
    {
        // The longer form with two dots is accepted for a class directly in the base too, although
        // getStrippedPackage gives the shorter "::X".
        QCOMPARE(ObjectsUtil::getDefinition("..::X", BASE), BASE + "::X");
        QCOMPARE(ObjectsUtil::getDefinition("::X", BASE), BASE + "::X");
        QCOMPARE(ObjectsUtil::getDefinition("x.y::Z", BASE), QString("x.y::Z"));
        QCOMPARE(ObjectsUtil::getDefinition("", BASE), QString());
    }

    void packageAndShortName_data()
    {
        QTest::addColumn<QString>("qualified");
        QTest::addColumn<QString>("package");
        QTest::addColumn<QString>("shortName");
        QTest::newRow("packaged") << BASE + "::TextPlayerVO" << BASE << "TextPlayerVO";
        QTest::newRow("no package") << "Plain" << "" << "Plain";
        // An empty name has the text "null" as its short name, not an empty string, and a null
        // object gives the same.
        QTest::newRow("none") << "" << "" << "null";
    }

    void packageAndShortName()
    {
        QFETCH(QString, qualified);
        QFETCH(QString, package);
        QFETCH(QString, shortName);
        QCOMPARE(ObjectsUtil::getPackage(qualified), package);
        QCOMPARE(ObjectsUtil::getShortClassName(qualified), shortName);
    }

    void namesOfObjects()
    {
        demo::model::DeclaredVO declared;
        demo::model::PlainVO plain;
        Unpackaged unpackaged;
        QCOMPARE(ObjectsUtil::qualifiedClassName(&declared), BASE + "::DeclaredVO");
        QCOMPARE(ObjectsUtil::getStrippedPackage(&declared, BASE), QString("::DeclaredVO"));
        QCOMPARE(ObjectsUtil::qualifiedClassName(&plain), QString("demo.model::PlainVO"));
        QCOMPARE(ObjectsUtil::getPackage(&plain), QString("demo.model"));
        QCOMPARE(ObjectsUtil::getShortClassName(&plain), QString("PlainVO"));
        QCOMPARE(ObjectsUtil::getShortClassName(&unpackaged), QString("Unpackaged"));
        QCOMPARE(ObjectsUtil::getPackage(&unpackaged), QString());
        // The cast selects the overload that takes an object instead of the one that takes a name.
        QCOMPARE(ObjectsUtil::getShortClassName(static_cast<const QObject *>(nullptr)), QString("null"));
    }

    void zeroNaNEquals_data()
    {
        QTest::addColumn<QJsonValue>("a");
        QTest::addColumn<QJsonValue>("b");
        QTest::addColumn<bool>("equal");
        QTest::newRow("NaN and 0") << QJsonValue(NaN) << QJsonValue(0) << true;
        QTest::newRow("absent and 0") << QJsonValue(QJsonValue::Undefined) << QJsonValue(0) << true;
        QTest::newRow("null and 0") << QJsonValue(QJsonValue::Null) << QJsonValue(0) << true;
        QTest::newRow("absent and null") << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Null) << true;
        // Both values lose their fraction and become 3.
        QTest::newRow("3.2 and 3.9") << QJsonValue(3.2) << QJsonValue(3.9) << true;
        QTest::newRow("1 and 2") << QJsonValue(1) << QJsonValue(2) << false;
        QTest::newRow("text and number") << QJsonValue("17") << QJsonValue(17) << true;
        // The value is 2^32 + 1. Reduced to 32 bits it wraps to 1, so the two count as equal.
        QTest::newRow("wrapped stamp") << QJsonValue(4294967297.0) << QJsonValue(1) << true;
        QTest::newRow("stamp and absent") << QJsonValue(1718000000) << QJsonValue(QJsonValue::Undefined) << false;
    }

    void zeroNaNEquals()
    {
        QFETCH(QJsonValue, a);
        QFETCH(QJsonValue, b);
        QFETCH(bool, equal);
        QCOMPARE(ObjectsUtil::zeroNaNEquals(a, b), equal);
        // The comparison must not depend on the order of its arguments.
        QCOMPARE(ObjectsUtil::zeroNaNEquals(b, a), equal);
        // The overload for plain doubles must agree with the one for JSON values, which can be
        // checked only where both sides are numbers.
        if (a.isDouble() && b.isDouble())
            QCOMPARE(ObjectsUtil::zeroNaNEquals(a.toDouble(), b.toDouble()), equal);
    }
};

TOLMAREN_TEST_MAIN(TestObjectsUtil)
#include "tst_objectsutil.moc"
