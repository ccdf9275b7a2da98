/*
 * Checks ObjectSerializer both ways: values written to bytes must come back the same, and bytes
 * that are cut, altered or made up must raise an exception rather than give a value. The alias of
 * Entry is registered in initTestCase, before the first row runs, because an Entry can be neither
 * written nor read without it. The refusal tests build on the layout of the form, a header of nine
 * bytes and then tagged values, so a new layout means new bytes here too.
 */
#include "platform/store/ObjectSerializer.h"
#include "support/TestMain.h"

using tolmaren::platform::ObjectSerializer;

namespace {
// A record as the system's records are stored: plain members and a nested
// list of values.
struct Entry {
    QString key;
    double duration = 0;
    QVariantList tags;
    // NaN is unequal to itself, so a plain comparison would call two records with NaN durations
    // different; here they count as equal.
    bool operator==(const Entry &o) const
    {
        return key == o.key && (duration == o.duration || (qIsNaN(duration) && qIsNaN(o.duration))) && tags == o.tags;
    }
};
} // namespace

Q_DECLARE_METATYPE(Entry)

namespace {
const QString ALIAS = QStringLiteral("com.tolmaren.test.Entry");

void registerEntry()
{
    // Order alone ties the two functions together: no member names are written, so the reader must
    // take key, duration and tags just as the writer put them.
    ObjectSerializer::registerClassAlias<Entry>(
        ALIAS,
        [](QDataStream &out, const Entry &e) {
            ObjectSerializer::writeValue(out, e.key);
            ObjectSerializer::writeValue(out, e.duration);
            ObjectSerializer::writeValue(out, e.tags);
        },
        [](QDataStream &in) {
            Entry e;
            e.key = ObjectSerializer::readValue(in).toString();
            e.duration = ObjectSerializer::readValue(in).toDouble();
            e.tags = ObjectSerializer::readValue(in).toList();
            return e;
        });
}

QVariant entry(const QString &key, double duration, const QVariantList &tags = {})
{
    return QVariant::fromValue(Entry{key, duration, tags});
}
} // namespace

class TestObjectSerializer : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase() { registerEntry(); }

    void roundTrip_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::newRow("null") << QVariant();
        QTest::newRow("true") << QVariant(true);
        QTest::newRow("false") << QVariant(false);
        QTest::newRow("integer") << QVariant(qint64(-1234567890123));
        QTest::newRow("NaN") << QVariant(qQNaN());
        QTest::newRow("text") << QVariant(QString::fromUtf8("Ünïcødé ✓"));
        QTest::newRow("empty text") << QVariant(QString(""));
        // The length is passed because the bytes start with a zero: without it the constructor
        // would stop there and hold nothing.
        QTest::newRow("bytes") << QVariant(QByteArray("\0\1\2", 3));
        QTest::newRow("nested") << QVariant(QVariantList{QVariantMap{{"a", 1.5}, {"b", QVariant()}}, QVariantList{}});
        QTest::newRow("list of records")
            << QVariant(QVariantList{entry("1.cnt", 10, {QVariant(true)}), entry("2.jpg", qQNaN()), QVariant()});
    }

    void roundTrip()
    {
        QFETCH(QVariant, value);
        // The form is deterministic: equal bytes after a round trip mean
        // every value, record member and NaN came back.
        const QByteArray bytes = ObjectSerializer::serialize(value);
        const QVariant back = ObjectSerializer::deserialize(bytes);
        QCOMPARE(back.isValid(), value.isValid());
        QCOMPARE(ObjectSerializer::serialize(back), bytes);
    }

    void recordsReadBackAsTheirType()
    {
        const QVariant back = ObjectSerializer::deserialize(ObjectSerializer::serialize(entry("1.cnt", 10, {"a"})));
        // Checked before the value is taken out, since value() gives a default Entry when the
        // variant holds another type.
        QCOMPARE(back.metaType(), QMetaType::fromType<Entry>());
        QVERIFY(back.value<Entry>() == (Entry{"1.cnt", 10, {"a"}}));
    }

    void damagedBytesAreRefused()
    {
        const QByteArray good = ObjectSerializer::serialize(QVariantList{entry("k", 3, {"x", 2}), QVariantMap{{"m", "v"}}});
        // Every cut of a good form fails: a truncated file never reads back.
        for (qsizetype n = 0; n < good.size(); ++n)
            QVERIFY_THROWS_EXCEPTION(std::runtime_error, ObjectSerializer::deserialize(good.left(n)));
        // One byte too many is refused as well: the form must end exactly where the data does.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ObjectSerializer::deserialize(good + '\0'));
        QByteArray badMagic = good;
        badMagic[0] = 'X';
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ObjectSerializer::deserialize(badMagic));
        QByteArray badVersion = good;
        // The magic fills bytes 0 to 6 and the version bytes 7 and 8, so this turns version 1 into
        // 99.
        badVersion[8] = char(99);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ObjectSerializer::deserialize(badVersion));
    }

    void hostileForms_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("huge list count") << QByteArray::fromHex("07ffffffff");
        QTest::newRow("huge text length") << QByteArray::fromHex("05ffffffff41");
        QTest::newRow("unknown tag") << QByteArray::fromHex("63");
        QTest::newRow("unknown alias") << QByteArray::fromHex("09") + QByteArray::fromHex("00000001") + "Z" + QByteArray::fromHex("00000000");
        QByteArray deep;
        // 10000 lists, each holding the next, in 50000 bytes. The byte added below stands for the
        // innermost element, so the input is not simply cut short.
        for (int i = 0; i < 10000; ++i)
            deep += QByteArray::fromHex("0700000001");
        QTest::newRow("deep nesting") << deep + QByteArray(1, '\0');
    }

    void hostileForms()
    {
        QFETCH(QByteArray, body);
        // A good header comes first, so that the refusal is down to the body.
        const QByteArray bytes = QByteArray("TOLMOBJ") + QByteArray::fromHex("0001") + body;
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, ObjectSerializer::deserialize(bytes));
    }

    void unregisteredTypeIsRefused()
    {
        // Writing a type with no alias raises invalid_argument, whereas bad input raises
        // runtime_error.
        QVERIFY_THROWS_EXCEPTION(std::invalid_argument, ObjectSerializer::serialize(QVariant::fromValue(QPoint(1, 2))));
    }
};

TOLMAREN_TEST_MAIN(TestObjectSerializer)
#include "tst_objectserializer.moc"
